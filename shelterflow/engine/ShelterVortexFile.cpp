// The vortex structure file of the shelter: its parameters, the cylinder with its present
// rotation, the separation flags, the time reached and all attached and free vortices, so that a
// computation can be shown later, continued or used for a dust run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/BinaryIO.h"
#include "core/FaultFlags.h"
#include "core/RecordIO.h"
#include "core/Vectors.h"
#include "core/VortexFileHeaders.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterParameters.h"

namespace {

constexpr std::string_view kHeader = kShelterVortexFileHeader;
constexpr int32_t kVersion = 1;

/// Offsets and sizes of the layout.
constexpr size_t kFixedPartSize = 728;
constexpr size_t kVortexRecordSize = shelter::kStoredVortexSize;
static_assert(kVortexRecordSize == 40);

/// The longest file the program can write: the most unknowns and free vortices it allows.
constexpr size_t kLongestFile =
    kFixedPartSize + kVortexRecordSize * (kMaxUnknowns + size_t{kMaxShelterFreeVortexes});

/// Free vortices leave through the openings or stay within H/2 of the walls; anything this many
/// shelter sizes away from it was not written by a run.
constexpr Extended kReach = 1;

/// A circulation beyond this (m^2/s) is no solution of a shelter's system.
constexpr Extended kLargestCirculation = 1e9L;

const std::string kDamaged = "Файл вихревой структуры поврежден: ";

[[noreturn]] void Refuse(const std::string& why) {
    throw VortexFileError(kDamaged + why);
}

/// Reads the file's fields, refusing any Extended that is not a finite number and naming it.
class FieldReader {
  public:
    explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes), r_(bytes) {}

    Extended Real(const std::string& name) {
        if (r_.Remaining() >= 10 && !IsFiniteExtendedBytes(bytes_.data() + r_.Position()))
            Refuse("недопустимое число в поле " + name);
        return r_.ReadExtended();
    }
    TRealPoint Point(const std::string& name) {
        TRealPoint p;
        p.X = Real(name + ".X");
        p.Y = Real(name + ".Y");
        r_.Skip(4);
        return p;
    }
    shelter::TRib Rib(const std::string& name) {
        shelter::TRib rib;
        rib.P1 = Point(name + ".P1");
        rib.P2 = Point(name + ".P2");
        rib.Speed = Real(name + ".Speed");
        r_.Skip(6);
        return rib;
    }
    shelter::TVortex Vortex(const std::string& name) {
        shelter::TVortex v;
        v.P = Point(name);
        v.Gamma = Real(name + ".Gamma");
        r_.Skip(6);
        return v;
    }
    BinaryReader& Raw() { return r_; }

  private:
    std::span<const uint8_t> bytes_;
    BinaryReader r_;
};

const char* const kSegmentNames[kShelterWallRibCount] = {"AB", "BC", "CD", "DE",
                                                         "EF", "FG", "GH", "HA"};

/// Whether the eight segments lie as the configuration command places them: the top from A at
/// (0, height) through B and C, DE on x = width, the bottom from E at (width, 0) through F and G,
/// HA up from H at (0, 0); the far ends of the top and bottom and the sides' lengths within the
/// dialog's tolerance of the width and height.
bool LaidOutAsConfigured(const ShelterEngine& e) {
    const auto& r = e.WallRibs;
    const Extended W = e.RoomWidth, Ht = e.RoomHeight, tolerance = 1e-4L + 1e-12L;
    auto same = [](TRealPoint a, TRealPoint b) { return a.X == b.X && a.Y == b.Y; };
    auto near = [&](Extended a, Extended b) { return std::fabs(a - b) <= tolerance; };
    return same(r[kAB].P1, {0, Ht}) && r[kAB].P2.Y == Ht && same(r[kBC].P1, r[kAB].P2) &&
           r[kBC].P2.Y == Ht && same(r[kCD].P1, r[kBC].P2) && r[kCD].P2.Y == Ht &&
           near(r[kCD].P2.X, W) && r[kDE].P1.X == W && near(r[kDE].P1.Y, Ht) &&
           same(r[kDE].P2, {W, 0}) && same(r[kEF].P1, {W, 0}) && r[kEF].P2.Y == 0 &&
           same(r[kFG].P1, r[kEF].P2) && r[kFG].P2.Y == 0 && same(r[kGH].P1, r[kFG].P2) &&
           r[kGH].P2.Y == 0 && near(r[kGH].P2.X, 0) && same(r[kHA].P1, {0, 0}) &&
           r[kHA].P2.X == 0 && near(r[kHA].P2.Y, Ht);
}

}  // namespace

std::vector<uint8_t> ShelterEngine::VortexFileBytes() const {
    BinaryWriter w;
    w.WriteBytes({reinterpret_cast<const uint8_t*>(kHeader.data()), kHeader.size()});
    w.WriteInt32(kVersion);
    for (Extended v : {H, RoomHeight, RoomWidth})
        w.WriteExtended(v);
    for (const shelter::TRib& rib : WallRibs)
        WriteRecord(w, rib);
    w.WriteByte(AreaWithCylinder ? 1 : 0);
    for (Extended v :
         {CylinderX, CylinderY, CylinderR, CylinderSpeed, CylExhaustWidth, CylExhaustSpeed})
        w.WriteExtended(v);
    for (const shelter::TBreakPoint& b : BreakPoints)
        w.WriteByte(b.Enabled ? 1 : 0);
    w.WriteExtended(CylinderAngle);
    w.WriteInt32(FreeVortexCount);
    w.WriteExtended(CurTime);
    w.WriteExtended(Dt);
    w.WriteInt32(MaxFreeVortex);
    w.WriteInt32(FixedVortexCount);
    for (int i = 0; i < FixedVortexCount + FreeVortexCount; ++i)
        WriteRecord(w, Vortexes[i]);
    return w.Data();
}

void ShelterEngine::SaveVortexFile(const std::filesystem::path& fileName) const {
    WriteFileAtomically(fileName, VortexFileBytes());
}

void ShelterEngine::LoadVortexFile(const std::filesystem::path& fileName) {
    if (running_) throw std::logic_error("a vortex file cannot be loaded during a run");
    const ByteBuffer bytes = ReadWholeFile(fileName, kLongestFile);
    try {
        LoadVortexBytes(bytes);
    } catch (const VortexFileError& e) {
        // The user sees which of their files was refused.
        throw VortexFileError(fileName.string() + ": " + e.what());
    }
}

void ShelterEngine::LoadVortexBytes(std::span<const uint8_t> bytes) {
    if (running_) throw std::logic_error("a vortex file cannot be loaded during a run");
    if (StartsWithHeader(bytes, kRoomVortexFileHeader))
        throw VortexFileError(std::string(kRoomFileInShelterText));
    if (bytes.size() < kFixedPartSize) Refuse("он короче, чем требуют его поля");
    FieldReader f(bytes);
    BinaryReader& raw = f.Raw();
    raw.Skip(kHeader.size());
    const int32_t version = raw.ReadInt32();
    if (version != kVersion)
        throw VortexFileError("Неизвестная версия файла вихревой структуры: " +
                              std::to_string(version));

    // Everything is read into a scratch engine first and only taken over once it all fits. What
    // the file does not hold stays as it is here.
    ShelterEngine loaded;
    loaded.HPrevious = HPrevious;
    loaded.LiteralPath = LiteralPath;
    loaded.ClassicModel = ClassicModel;
    loaded.H = f.Real("H");
    loaded.RoomHeight = f.Real("RoomHeight");
    loaded.RoomWidth = f.Real("RoomWidth");
    for (int s = 0; s < kShelterWallRibCount; ++s)
        loaded.WallRibs[s] = f.Rib(kSegmentNames[s]);
    loaded.AreaWithCylinder = raw.ReadByte() != 0;
    loaded.CylinderX = f.Real("CylinderX");
    loaded.CylinderY = f.Real("CylinderY");
    loaded.CylinderR = f.Real("CylinderR");
    loaded.CylinderSpeed = f.Real("CylinderSpeed");
    loaded.CylExhaustWidth = f.Real("CylExhaustWidth");
    loaded.CylExhaustSpeed = f.Real("CylExhaustSpeed");
    for (shelter::TBreakPoint& b : loaded.BreakPoints)
        b.Enabled = raw.ReadByte() != 0;
    loaded.CylinderAngle = f.Real("CylinderAngle");
    const int32_t M = raw.ReadInt32();
    loaded.CurTime = f.Real("CurTime");
    loaded.Dt = f.Real("Dt");
    const int32_t maxFree = raw.ReadInt32();
    const int32_t N = raw.ReadInt32();

    // Counts against each other, the limits and the length, before anything is allocated.
    if (N < 1 || N > kMaxUnknowns)
        Refuse("количество присоединенных вихрей N = " + std::to_string(N) + " вне пределов 1 … " +
               std::to_string(kMaxUnknowns));
    if (maxFree < 0 || maxFree > kMaxShelterFreeVortexes)
        Refuse("максимальное количество свободных вихрей " + std::to_string(maxFree) +
               " вне пределов 0 … " + std::to_string(kMaxShelterFreeVortexes));
    if (M < 0 || M > maxFree)
        Refuse("количество свободных вихрей M = " + std::to_string(M) + " больше максимального " +
               std::to_string(maxFree) + " или отрицательно");
    const uint64_t expected = kFixedPartSize + kVortexRecordSize * (uint64_t{uint32_t(N)} + M);
    if (bytes.size() != expected)
        Refuse("его длина " + std::to_string(bytes.size()) +
               " байт не равна 728 + 40·(N + M) = " + std::to_string(expected));

    // Parameters that the configuration dialog accepts, laid out as it places them.
    const ShelterParameters params = ShelterParameters::From(loaded);
    const std::string outOfRange = params.FieldOutOfRange();
    if (!outOfRange.empty()) Refuse("значение поля " + outOfRange + " вне допустимых пределов");
    const std::string unrounded = params.FieldNotAsStored();
    if (!unrounded.empty())
        Refuse("значение поля " + unrounded + " не округлено до " +
               std::to_string(kShelterParameterDecimals) + " знаков, как его хранит программа");
    const std::string refusal = params.Refusal();
    if (!refusal.empty()) Refuse("параметры укрытия недопустимы: " + refusal);
    if (!LaidOutAsConfigured(loaded)) Refuse("отрезки границы не образуют укрытие");
    // A clockwise run of the classic model turns the angle below -pi without bound; the sound
    // model keeps it in -pi … pi and takes any other angle as the same direction.
    if (!std::isfinite(loaded.CylinderAngle))
        Refuse("угол поворота цилиндра CylinderAngle не является числом");
    if (!ClassicModel && std::fabs(loaded.CylinderAngle) > kTwoPi / 2)
        loaded.CylinderAngle = std::remainder(loaded.CylinderAngle, kTwoPi);
    // A time and a step that runs can reach, as a run takes them: any finite step above zero
    // that still moves the time on (runs may change the step from one Continue to the next).
    if (!(loaded.Dt > 0) || !std::isfinite(loaded.Dt)) Refuse("шаг по времени Dt вне пределов");
    if (!(loaded.CurTime >= 0) || !std::isfinite(loaded.CurTime) ||
        !(loaded.CurTime + loaded.Dt > loaded.CurTime) || (M > 0 && loaded.CurTime == 0))
        Refuse("время CurTime недостижимо с шагом Dt");

    // The shelter as BuildArea makes it from the stored parameters.
    loaded.MaxFreeVortex = maxFree;
    try {
        loaded.BuildArea();
    } catch (const InvalidInput& e) {
        Refuse(std::string("параметры укрытия недопустимы: ") + e.what());
    }
    if (loaded.FixedVortexCount != N)
        Refuse("количество присоединенных вихрей N = " + std::to_string(N) +
               " не равно построенному для этого укрытия (" +
               std::to_string(loaded.FixedVortexCount) + ")");

    const Extended W = loaded.RoomWidth, Ht = loaded.RoomHeight;
    for (int i = 0; i < N + M; ++i) {
        const std::string name = "вихря " + std::to_string(i);
        const shelter::TVortex v = f.Vortex(name);
        if (i < N) {
            const TRealPoint built = loaded.Vortexes[i].P;
            if (v.P.X != built.X || v.P.Y != built.Y)
                Refuse("присоединенный вихрь " + std::to_string(i) +
                       " стоит не там, где его строит граница укрытия");
        } else if (!(v.P.X >= -kReach * W && v.P.X <= (1 + kReach) * W && v.P.Y >= -kReach * Ht &&
                     v.P.Y <= (1 + kReach) * Ht)) {
            Refuse("свободный вихрь " + std::to_string(i) + " лежит далеко за пределами укрытия");
        }
        if (!(std::fabs(v.Gamma) <= kLargestCirculation))
            Refuse("циркуляция вихря " + std::to_string(i) + " недопустимо велика");
        loaded.Vortexes[i] = v;
    }
    loaded.FreeVortexCount = M;
    if (!ClassicModel) loaded.FindNewestShed();

    // The cylinder's source densities are not in the file: they are solved for the loaded
    // structure. The sound model takes the circulations of that solve too, so that the field
    // keeps the boundary condition; a file it wrote holds these very circulations, so saving
    // again gives the same bytes. The classic model puts the stored circulations back.
    if (loaded.AreaWithCylinder) {
        loaded.Reporter = Reporter;
        std::vector<Extended> stored;
        if (ClassicModel)
            for (int i = 0; i < N; ++i)
                stored.push_back(loaded.Vortexes[i].Gamma);
        ClearFaults();
        loaded.SysSize = loaded.FixedVortexCount + loaded.EdgeElementCount + 1;
        loaded.SysSolution.assign(loaded.SysSize, 0);
        loaded.FillSysMatr();
        loaded.FillRightSide();
        loaded.SolveSystem();
        loaded.ReleaseRunStorage();
        loaded.FlushMessages();
        if (std::fetestexcept(kCheckedFaults)) {
            ClearFaults();
            Refuse("система уравнений для загруженной структуры не решается");
        }
        if (ClassicModel)
            for (int i = 0; i < N; ++i)
                loaded.Vortexes[i].Gamma = stored[i];
    }

    // Take the loaded state over as a whole.
    H = loaded.H;
    RoomHeight = loaded.RoomHeight;
    RoomWidth = loaded.RoomWidth;
    WallRibs = loaded.WallRibs;
    AreaWithCylinder = loaded.AreaWithCylinder;
    CylinderX = loaded.CylinderX;
    CylinderY = loaded.CylinderY;
    CylinderR = loaded.CylinderR;
    CylinderSpeed = loaded.CylinderSpeed;
    CylExhaustWidth = loaded.CylExhaustWidth;
    CylExhaustSpeed = loaded.CylExhaustSpeed;
    CylExhaustAngle = loaded.CylExhaustAngle;
    CylinderAngle = loaded.CylinderAngle;
    FixedVortexCount = loaded.FixedVortexCount;
    CalcPointCount = loaded.CalcPointCount;
    EdgeElementCount = loaded.EdgeElementCount;
    Vortexes = std::move(loaded.Vortexes);
    CalcPoints = std::move(loaded.CalcPoints);
    // Without the cylinder the elements keep their old content, which nothing reads.
    if (AreaWithCylinder) EdgeElements = std::move(loaded.EdgeElements);
    Ribs = std::move(loaded.Ribs);
    RibCount = loaded.RibCount;
    InnerRibs = std::move(loaded.InnerRibs);
    InnerRibCount = loaded.InnerRibCount;
    BreakPoints = loaded.BreakPoints;
    StatusText = loaded.StatusText;
    segmentStart_ = loaded.segmentStart_;
    MaxFreeVortex = maxFree;
    FreeVortexCount = M;
    CurTime = loaded.CurTime;
    Dt = loaded.Dt;
}

void ShelterEngine::FindNewestShed() {
    // The file does not say which free vortex each separation choice shed last. A fixed point's
    // newest vortex, when it was born in the last step, still sits exactly where it was born; when
    // the last step withdrew a new one instead, its newest vortex lay within HPrevious of that
    // place, where it still is. A moving point's place is not known before its next search.
    const int F = FixedVortexCount, M = FreeVortexCount;
    for (shelter::TBreakPoint& b : BreakPoints) {
        b.LastShed = -1;
        if (!b.Enabled || b.Kind != 0 || M == 0) continue;
        const shelter::TVortex& at = Vortexes[b.Index];
        const TRealPoint birth{at.P.X + b.Offset.X, at.P.Y + b.Offset.Y};
        for (int i = F + M - 1; i >= F && b.LastShed < 0; --i)
            if (Vortexes[i].P.X == birth.X && Vortexes[i].P.Y == birth.Y) b.LastShed = i;
        for (int i = F + M - 1; i >= F && b.LastShed < 0; --i)
            if (DistPointAndPoint(Vortexes[i].P, birth) < HPrevious) b.LastShed = i;
    }
}

ShelterEngine::LoadProposals ShelterEngine::ProposalsAfterLoad() const {
    // In Extended and clamped before any integer conversion: a time or a step count beyond the
    // integers gives a proposal, not an overflow.
    const Extended endTime = std::trunc(CurTime) + 1;
    const Extended steps = std::nearbyint(endTime / Dt) * 2;
    Extended proposed = steps;
    if (!ClassicModel) {
        // Room for every separation choice to shed at every step to the end time: the classic
        // proposal (two per step) would stop the shedding of four choices half-way.
        int choices = 0;
        for (const shelter::TBreakPoint& b : BreakPoints)
            choices += b.Enabled;
        const Extended births = (std::ceil((endTime - CurTime) / Dt) + 1) * choices;
        proposed = std::max(proposed, FreeVortexCount + births);
    }
    const Extended bounded =
        std::isnan(proposed) ? 0 : std::clamp<Extended>(proposed, 0, kMaxShelterFreeVortexes);
    return {static_cast<int64_t>(std::clamp<Extended>(endTime, INT64_MIN, INT64_MAX)),
            std::max<int64_t>(static_cast<int64_t>(bounded), FreeVortexCount)};
}
