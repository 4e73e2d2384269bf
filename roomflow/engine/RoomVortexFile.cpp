// The vortex structure file: room parameters, time, calculation points, attached and free
// vortices and the separation flags, so that a run can be inspected or continued later.

#include <cmath>
#include <string_view>

#include "core/RecordIO.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomParameters.h"
#include "roomflow/engine/RoomTexts.h"

namespace {

/// The text at the start of every file; readers skip it without comparing.
constexpr std::string_view kHeader =
    "Room flow vortex structure: attached and free vortices.          \r\n";
static_assert(kHeader.size() == 67);
constexpr int32_t kVersion = 1;

[[noreturn]] void Refuse(const std::string& why) {
    throw VortexFileError(why);
}

bool Finite(TRealPoint p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

/// Roughly how many attached vortices the walls of this room get: max(1, round(L / H)) per wall,
/// from the wall lengths. Only used to refuse absurd parameters before building anything.
Extended EstimatedAttachedVortexCount(const RoomEngine& room) {
    const Extended W = room.RoomWidth, RH = room.RoomHeight;
    const Extended walls = 2 * W + 2 * RH + 2 * static_cast<Extended>(room.LedgeHeight);
    return walls / room.H + kRoomRibCount;
}

}  // namespace

void RoomEngine::SaveVortexFile(const std::filesystem::path& fileName) const {
    const int N = FixedVortexCount, M = FreeVortexCount;
    BinaryWriter w;
    w.WriteBytes({reinterpret_cast<const uint8_t*>(kHeader.data()), kHeader.size()});
    w.WriteInt32(kVersion);
    for (double v : {RoomHeight, RoomWidth, ExhaustWidth, ExhaustHeight, InflowWidth, InflowHeight,
                     LedgeWidth, LedgeHeight, LedgeDistance})
        w.WriteDouble(v);
    w.WriteInt32(M);
    w.WriteDouble(CurTime);
    w.WriteDouble(Dt);
    w.WriteInt32(MaxFreeVortex);
    w.WriteInt32(N);
    w.WriteDouble(ExhaustSpeed);
    w.WriteDouble(InflowSpeed);
    w.WriteDouble(H);
    for (int i = 0; i < N; ++i)
        room::WriteCalcPoint(w, CalcPoints[i]);
    for (int i = 0; i < N + M; ++i)
        room::WriteVortex(w, Vortexes[i]);
    w.WriteInt32(kBreakPointCount);
    for (const TBreakPoint& b : BreakPoints)
        w.WriteByte(b.Enabled ? 1 : 0);
    WriteFileAtomically(fileName, w.Data());
}

void RoomEngine::LoadVortexFile(const std::filesystem::path& fileName) {
    if (running_) throw std::logic_error("a vortex file cannot be loaded during a run");
    const ByteBuffer bytes = ReadWholeFile(fileName);
    // Every refusal names the file the user chose.
    try {
        LoadVortexData(bytes);
    } catch (const VortexFileError& e) {
        throw VortexFileError(fileName.string() + ": " + e.what());
    } catch (const BinaryIOError& e) {
        throw VortexFileError(fileName.string() +
                              ": Файл вихревой структуры поврежден: " + e.what());
    }
}

void RoomEngine::LoadVortexData(std::span<const uint8_t> bytes) {
    const std::string tooShort =
        "Файл вихревой структуры поврежден: он короче, чем требуют его поля";
    if (bytes.size() < 199) Refuse(tooShort);
    BinaryReader r(bytes);
    r.Skip(kHeader.size());
    const int32_t version = r.ReadInt32();
    if (version != kVersion)
        Refuse("Неизвестная версия файла вихревой структуры: " + std::to_string(version));

    // Everything is read into a scratch engine first and only taken over once it all fits.
    RoomEngine loaded;
    for (double* v : {&loaded.RoomHeight, &loaded.RoomWidth, &loaded.ExhaustWidth,
                      &loaded.ExhaustHeight, &loaded.InflowWidth, &loaded.InflowHeight,
                      &loaded.LedgeWidth, &loaded.LedgeHeight, &loaded.LedgeDistance})
        *v = r.ReadDouble();
    const int32_t M = r.ReadInt32();
    loaded.CurTime = r.ReadDouble();
    loaded.Dt = r.ReadDouble();
    const int32_t maxFree = r.ReadInt32();
    const int32_t N = r.ReadInt32();
    loaded.ExhaustSpeed = r.ReadDouble();
    loaded.InflowSpeed = r.ReadDouble();
    loaded.H = r.ReadDouble();

    if (N < 1 || M < 0 || maxFree < 0)
        Refuse("Файл вихревой структуры поврежден: количество вихрей задано некорректно");
    // The same bound as a run's: a larger maximum is refused before anything is sized by it.
    if (maxFree > kMaxFreeVortexLimit)
        Refuse("Файл вихревой структуры поврежден: " + MaxFreeVortexTooLargeText(maxFree));
    if (M > maxFree)
        Refuse("Файл вихревой структуры поврежден: свободных вихрей больше допустимого максимума");
    const uint64_t withoutFlags =
        199 + 88 * static_cast<uint64_t>(N) + 32 * static_cast<uint64_t>(M);
    if (bytes.size() < withoutFlags) Refuse(tooShort);
    const RoomParameters params = RoomParameters::From(loaded);
    if (!params.Valid() || !std::isfinite(loaded.InflowSpeed) || !std::isfinite(loaded.CurTime) ||
        !(loaded.Dt > 0) || !std::isfinite(loaded.Dt) || !std::isfinite(params.ExhaustSpeed) ||
        !std::isfinite(params.H))
        Refuse("Файл вихревой структуры содержит некорректные параметры области");
    const std::string wrongCount =
        "Файл вихревой структуры поврежден: количество присоединенных вихрей не соответствует "
        "размерам области";
    if (EstimatedAttachedVortexCount(loaded) > 2 * static_cast<Extended>(N) + 100)
        Refuse(wrongCount);
    RoomEngine walls;
    RoomParameters::From(loaded).ApplyTo(walls);
    walls.MaxFreeVortex = 0;
    walls.BuildArea();
    if (walls.FixedVortexCount != N) Refuse(wrongCount);

    loaded.CalcPoints.resize(N);
    for (room::TCalcPoint& c : loaded.CalcPoints)
        c = room::ReadCalcPoint(r);
    loaded.Vortexes.assign(static_cast<size_t>(N) + maxFree, room::TVortex{});
    for (int i = 0; i < N + M; ++i)
        loaded.Vortexes[i] = room::ReadVortex(r);
    for (const room::TCalcPoint& c : loaded.CalcPoints)
        if (!Finite(c.P) || !Finite(c.N) || !std::isfinite(c.Vn))
            Refuse("Файл вихревой структуры поврежден: недопустимые числа в расчетных точках");
    for (int i = 0; i < N + M; ++i)
        if (!Finite(loaded.Vortexes[i].P) || !std::isfinite(loaded.Vortexes[i].Gamma))
            Refuse("Файл вихревой структуры поврежден: недопустимые числа в вихрях");

    const int32_t flagCount = r.ReadInt32();
    std::array<bool, kBreakPointCount> flags{};
    for (int k = 0; k < kBreakPointCount; ++k)
        flags[k] = BreakPoints[k].Enabled;
    if (flagCount == kBreakPointCount) {
        if (r.Remaining() < kBreakPointCount) Refuse(tooShort);
        for (bool& f : flags)
            f = r.ReadByte() != 0;
    }
    if (r.Remaining() != 0)
        Refuse("Файл вихревой структуры поврежден: его длина не соответствует количеству вихрей");

    // The walls, bands and separation records come from the loaded room (built above), so that
    // they describe the room that the loaded vortices live in.
    RoomParameters::From(loaded).ApplyTo(*this);
    InflowSpeed = loaded.InflowSpeed;
    FreeVortexCount = M;
    CurTime = loaded.CurTime;
    Dt = loaded.Dt;
    MaxFreeVortex = maxFree;
    FixedVortexCount = N;
    CalcPoints = std::move(loaded.CalcPoints);
    Vortexes = std::move(loaded.Vortexes);
    RibCount = walls.RibCount;
    Ribs = std::move(walls.Ribs);
    RibBands = std::move(walls.RibBands);
    ExhaustRib = walls.ExhaustRib;
    InflowRib = walls.InflowRib;
    for (int k = 0; k < kBreakPointCount; ++k) {
        BreakPoints[k] = walls.BreakPoints[k];
        BreakPoints[k].Enabled = flags[k];
    }
    StatusText = AttachedVortexCountText(N);
}
