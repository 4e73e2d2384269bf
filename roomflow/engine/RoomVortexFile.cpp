// The vortex structure file: room parameters, time, calculation points, attached and free
// vortices and the separation flags, so that a run can be inspected or continued later.

#include <cmath>
#include <string_view>

#include "core/NumberText.h"
#include "core/RecordIO.h"
#include "core/VortexFileHeaders.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomParameters.h"
#include "roomflow/engine/RoomTexts.h"

namespace {

constexpr std::string_view kHeader = kRoomVortexFileHeader;
constexpr int32_t kVersion = 1;

/// The longest file a room can give, bytes: the dialog's largest walls (some 70 m) at its
/// smallest spacing (0.0001 m) carry about 700,000 attached vortices, 88 bytes each with their
/// calculation points, and kMaxFreeVortexLimit free vortices take 32 bytes each.
constexpr uint64_t kMaxVortexFileBytes = uint64_t{128} << 20;

[[noreturn]] void Refuse(const std::string& why) {
    throw VortexFileError(why);
}

/// Equal coordinates, bit for bit as the build makes them (a NaN equals nothing).
bool SamePoint(TRealPoint a, TRealPoint b) {
    return a.X == b.X && a.Y == b.Y;
}

/// No circulation a flow of the room could give comes near this, m²/s: the dialog's largest
/// speed (100 m/s) over its largest room (15 m by 10 m) gives circulations of some 10^3.
constexpr Extended kCirculationBound = 1e6L;

/// Roughly how many attached vortices the walls of this room get: max(1, round(L / H)) per wall,
/// from the wall lengths. Only used to refuse absurd parameters before building anything.
Extended EstimatedAttachedVortexCount(const RoomEngine& room) {
    const Extended W = room.RoomWidth, RH = room.RoomHeight;
    const Extended walls = 2 * W + 2 * RH + 2 * static_cast<Extended>(room.LedgeHeight);
    return walls / room.H + kRoomRibCount;
}

}  // namespace

std::vector<uint8_t> RoomEngine::VortexFileBytes() const {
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
        WriteRecord(w, CalcPoints[i]);
    for (int i = 0; i < N + M; ++i)
        WriteRecord(w, Vortexes[i]);
    w.WriteInt32(kBreakPointCount);
    for (const TBreakPoint& b : BreakPoints)
        w.WriteByte(b.Enabled ? 1 : 0);
    return w.Data();
}

void RoomEngine::SaveVortexFile(const std::filesystem::path& fileName) const {
    WriteFileAtomically(fileName, VortexFileBytes());
}

void RoomEngine::LoadVortexFile(const std::filesystem::path& fileName) {
    if (running_) throw std::logic_error("a vortex file cannot be loaded during a run");
    const ByteBuffer bytes = ReadWholeFile(fileName, kMaxVortexFileBytes);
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
    if (StartsWithHeader(bytes, kShelterVortexFileHeader))
        Refuse(std::string(kShelterFileInRoomText));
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

    // Only what the program itself could have written is taken; each refusal names the field.
    auto refuseField = [](const std::string& field, Extended value) {
        Refuse("Файл вихревой структуры поврежден: недопустимое значение поля " + field + " (" +
               numtext::FormatGeneral(value) + ")");
    };
    if (N < 1) refuseField("FixedVortexCount", N);
    if (M < 0) refuseField("FreeVortexCount", M);
    if (maxFree < 0) refuseField("MaxFreeVortex", maxFree);
    // The same bound as a run's: a larger maximum is refused before anything is sized by it.
    if (maxFree > kMaxFreeVortexLimit)
        Refuse("Файл вихревой структуры поврежден: " + MaxFreeVortexTooLargeText(maxFree));
    if (M > maxFree)
        Refuse("Файл вихревой структуры поврежден: свободных вихрей (FreeVortexCount = " +
               std::to_string(M) +
               ") больше их максимума (MaxFreeVortex = " + std::to_string(maxFree) + ")");
    const uint64_t withoutFlags =
        199 + 88 * static_cast<uint64_t>(N) + 32 * static_cast<uint64_t>(M);
    if (bytes.size() < withoutFlags) Refuse(tooShort);

    // The room parameters as the configuration dialog passes them on.
    const RoomParameters params = RoomParameters::From(loaded);
    if (const RoomParameterField* f = FirstFieldOutOfRange(RoomParameterFields(), params))
        refuseField(f->Name, f->ValueIn(params));
    if (!params.Valid())
        Refuse(
            "Файл вихревой структуры содержит некорректные параметры области: выступ или "
            "отверстия выходят за стены комнаты");
    // Written as the configuration derives it (or as the initial state has it, which agrees to
    // the last digits).
    const Extended derivedInflow = params.InflowSpeed();
    if (!(std::fabs(loaded.InflowSpeed - derivedInflow) <= 1e-9L * derivedInflow))
        refuseField("InflowSpeed", loaded.InflowSpeed);
    if (!(loaded.Dt > 0) || !std::isfinite(loaded.Dt)) refuseField("Dt", loaded.Dt);
    // A time a run reaches: from 0 on, and one at which a step still advances it (else a
    // continued run would never end).
    if (!(loaded.CurTime >= 0) || !std::isfinite(loaded.CurTime) ||
        !(static_cast<double>(static_cast<Extended>(loaded.CurTime) + loaded.Dt) > loaded.CurTime))
        refuseField("CurTime", loaded.CurTime);

    const std::string wrongCount =
        "Файл вихревой структуры поврежден: количество присоединенных вихрей (FixedVortexCount) "
        "не соответствует размерам области";
    if (EstimatedAttachedVortexCount(loaded) > 2 * static_cast<Extended>(N) + 100)
        Refuse(wrongCount);
    RoomEngine walls;
    params.ApplyTo(walls);
    walls.InflowSpeed = loaded.InflowSpeed;
    walls.MaxFreeVortex = 0;
    walls.BuildArea();
    if (walls.FixedVortexCount != N) Refuse(wrongCount);

    // Calculation points and attached vortices lie where the geometry build puts them; free
    // vortices within reach of the room; circulations of a size a flow of the room could give.
    loaded.CalcPoints.resize(N);
    for (int i = 0; i < N; ++i) {
        const room::TCalcPoint c = ReadRecord<room::TCalcPoint>(r);
        const room::TCalcPoint& built = walls.CalcPoints[i];
        if (!SamePoint(c.P, built.P) || !SamePoint(c.N, built.N) || !(c.Vn == built.Vn))
            Refuse("Файл вихревой структуры поврежден: расчетная точка CalcPoints[" +
                   std::to_string(i) + "] не совпадает с построенной по параметрам области");
        loaded.CalcPoints[i] = c;
    }
    // Within reach: inside the room grown by its larger side all round.
    const Extended reach = std::max(params.RoomWidth, params.RoomHeight);
    auto within = [reach](Extended v, double side) { return v >= -reach && v <= side + reach; };
    loaded.Vortexes.assign(static_cast<size_t>(N) + maxFree, room::TVortex{});
    for (int i = 0; i < N + M; ++i) {
        const room::TVortex v = ReadRecord<room::TVortex>(r);
        const std::string field = "Vortexes[" + std::to_string(i) + "]";
        if (i < N && !SamePoint(v.P, walls.Vortexes[i].P))
            Refuse("Файл вихревой структуры поврежден: присоединенный вихрь " + field +
                   " не совпадает с построенным по параметрам области");
        if (!within(v.P.X, params.RoomWidth)) refuseField(field + ".P.X", v.P.X);
        if (!within(v.P.Y, params.RoomHeight)) refuseField(field + ".P.Y", v.P.Y);
        if (!(std::fabs(v.Gamma) <= kCirculationBound)) refuseField(field + ".Gamma", v.Gamma);
        loaded.Vortexes[i] = v;
    }

    const int32_t flagCount = r.ReadInt32();
    std::array<bool, kBreakPointCount> flags{};
    for (int k = 0; k < kBreakPointCount; ++k)
        flags[k] = BreakPoints[k].Enabled;
    if (flagCount == kBreakPointCount) {
        if (r.Remaining() < kBreakPointCount) Refuse(tooShort);
        for (int k = 0; k < kBreakPointCount; ++k) {
            const uint8_t flag = r.ReadByte();
            if (flag > 1) refuseField("Enabled[" + std::to_string(k) + "]", flag);
            flags[k] = flag != 0;
        }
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
