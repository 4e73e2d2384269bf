#pragma once
/// The shelter flow engine: the air flow in an aspiration shelter with eight wall segments that
/// each carry their own air speed, optionally with a rotating cylinder that has a suction opening
/// of its own, by the discrete vortex method. No GUI: the window, the command-line tool, the tests
/// and the benchmarks each own one engine and read and write its members directly.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/EngineFrame.h"
#include "core/Kernels.h"
#include "core/Limits.h"
#include "core/ReachBox.h"
#include "core/Records.h"
#include "core/Reporter.h"
#include "core/RunControl.h"
#include "core/Solver.h"
#include "core/SplitPoint.h"
#include "shelterflow/engine/DustTransport.h"

namespace shelter {

/// One separation choice of the shelter.
struct TBreakPoint {
    uint8_t Kind = 0;       ///< 0: a fixed separation point, 1: a point that moves along a segment
    int32_t Index = 0;      ///< attached vortex at which free vortices are born
    int32_t RangeFrom = 0;  ///< Kind 1: first calculation point searched ...
    int32_t RangeTo = 0;    ///< ... and the last one (never examined itself)
    TRealPoint Offset;      ///< from the attached vortex to the birth place, into the flow
    TRealPoint Tangent;     ///< Kind 1: the segment's direction, (1, 0) or (0, 1)
    bool Enabled = false;   ///< the choice is used
    int32_t LastShed = -1;  ///< newest free vortex born here and still tracked; -1 or -2: none
};

}  // namespace shelter

inline constexpr int kShelterBreakPointCount = 16;

/// The maximum of free vortices a fresh run takes unless told otherwise. The classic model's 400
/// stops all shedding of the default run at 0.5 s (4 choices shed every step): the rest of its
/// second is the 0.5 s vortex set carried along. The sound model's maximum leaves the default
/// run (781 free vortices at 1 s) and its continuation to 2 s (1470) unbounded.
inline constexpr int kClassicDefaultMaxFree = 400;
inline constexpr int kSoundDefaultMaxFree = 2000;
inline constexpr int kShelterWallRibCount = 8;

/// The wall segments in the order AB, BC, CD, DE, EF, FG, GH, HA.
enum ShelterSegment { kAB, kBC, kCD, kDE, kEF, kFG, kGH, kHA };

/// More free vortices than this would take more memory than a run can use in reasonable time
/// (every step is quadratic in their number).
inline constexpr int kMaxShelterFreeVortexes = 1'000'000;

/// The shelter's physics under the names of its routines; the run's frame (StopFlag, Observer,
/// Reporter, the fault checks around a step, FlowLines) is EngineFrame's.
class ShelterEngine : public EngineFrame<ShelterEngine> {
  public:
    ShelterEngine();

    // --- Shelter parameters (m, m/s), as the configuration dialog sets them ---
    Extended H = 0.02L;           ///< spacing of the attached vortices along the walls
    Extended HPrevious = 0.002L;  ///< distance a newest free vortex must have gone before the next
    int32_t MaxFreeVortex = 100;
    Extended RoomHeight = 0.7L;
    Extended RoomWidth = 1.0L;
    std::array<shelter::TRib, kShelterWallRibCount> WallRibs;
    bool AreaWithCylinder = false;
    Extended CylinderX = 0.7L;
    Extended CylinderY = 0.5L;
    Extended CylinderR = 0.1L;
    Extended CylinderSpeed = 0.1L;  ///< surface speed, counter-clockwise positive
    Extended CylExhaustWidth = 0.1L;
    Extended CylExhaustSpeed = 1.0L;

    // --- The boundary built by BuildArea ---
    Extended CylExhaustAngle = 0;  ///< angle at the centre subtended by the suction opening
    Extended CylinderAngle = 0;    ///< where the opening begins; turned by the run
    int32_t FixedVortexCount = 0;
    int32_t CalcPointCount = 0;
    int32_t EdgeElementCount = 0;
    shelter::TVortexArray Vortexes;  ///< attached, then free; FixedVortexCount + MaxFreeVortex long
    shelter::TCalcPointArray CalcPoints;
    shelter::TEdgeElementArray EdgeElements;
    shelter::TRibArray Ribs;  ///< drawn boundary: walls, opening chord, cylinder polygon
    int32_t RibCount = 0;
    int32_t WallRibCount = kShelterWallRibCount;
    shelter::TRibArray InnerRibs;  ///< the boundary H/2 into the flow
    int32_t InnerRibCount = 0;
    int32_t InnerWallRibCount = kShelterWallRibCount;
    int32_t InnerExhaustRib = kShelterWallRibCount;
    std::array<shelter::TBreakPoint, kShelterBreakPointCount> BreakPoints{};
    std::string StatusText;  ///< the status bar's text, set by BuildArea

    // --- Run state ---
    Extended Dt = 0.005L;
    Extended MaxTime = 1.0L;
    Extended CurTime = 0;
    int32_t FreeVortexCount = 0;
    int32_t SysSize = 0;
    TRealMatr SysMatr;
    TRealMatr SysMatrCopy;
    TRealArray SysSolution;
    shelter::TVortexArray NewVortexes;

    // --- How runs are computed (results are identical either way) ---
    /// Literal path: SolveGauss on the restored matrix at every solve, one velocity call per
    /// component, one thread. Otherwise the matrix is factored once when it is filled, both
    /// components come from one pass, the free vortices' velocities from pairwise sums, and the
    /// loops over moved points run in parallel.
    bool LiteralPath = false;

    // --- Which model is computed ---
    /// The classic model, kept for comparison with results computed that way: the boundary
    /// matrix of the run's start stays in use while the cylinder turns (so the turned cylinder's
    /// boundary condition no longer holds), a loaded cylinder structure keeps its stored
    /// circulations beside freshly solved source densities, a segment with a single vortex is
    /// searched downwards into the next segment, the separation records follow removals by
    /// sequential decrements of their pre-pass indices, the cylinder's angle wraps at +pi only,
    /// a loaded structure knows no newest shed vortex, an impact always takes the friction term's
    /// rolling limit as written for approach from the left, and every birth takes the whole
    /// circulation of the attached vortex it is born at (so a shorter step sheds more per
    /// second). The sound model (the default) keeps the boundary condition at every step and
    /// mends the rest; a birth there takes the piece of the wall's vortex sheet drawn out since
    /// the last one (ShedCirculation).
    bool ClassicModel = false;
    /// Births the maximum of free vortices withheld since the run began (a separation choice
    /// that would have shed in a step when the maximum was reached counts once).
    int64_t BlockedBirths = 0;
    /// The sound model with the processor's elementary functions instead of its own, whose
    /// results then differ between processor makers: only for measuring what its own cost.
    bool ProcessorFunctions = false;
    /// The model's elementary functions: the classic model keeps the processor's.
    Elementary Functions() const { return ElementaryFor(ClassicModel || ProcessorFunctions); }

    // --- Geometry ---
    /// Builds the attached vortices, calculation points, cylinder elements, both boundary
    /// polygons and the separation records from the parameters. Throws InvalidInput, changing
    /// nothing, for parameters the build cannot work with (see CheckBuildable).
    void BuildArea();
    /// Throws InvalidInput when the parameters break what BuildArea needs: finite positive
    /// spacing and segment lengths, a cylinder opening and spacing that fit its diameter, counts
    /// within the limits above.
    void CheckBuildable() const;

    // --- The time loop ---
    /// Solves the boundary system for the structure as it stands: the attached circulations and
    /// the cylinder's source densities that the free vortices present (none: the potential flow)
    /// call for. A fresh structure has not been solved (its air stands still); a dust run on it
    /// needs this first. On a floating-point fault the structure stays as it was.
    void SolveStructure();

    /// Runs from StartTime while CurTime < AMaxTime, or until StopFlag is set after a step.
    void Run(int MaxFree, int FreeCount, Extended ADt, Extended AMaxTime, Extended StartTime);
    void BeginRun(int MaxFree, int FreeCount, Extended ADt, Extended AMaxTime, Extended StartTime);
    /// The checks of BeginRun: throws InvalidInput for what a run cannot start with (a time step
    /// not above 0, a maximum below 0 or above kMaxShelterFreeVortexes ...), changing nothing.
    void CheckRunInput(int MaxFree, int FreeCount, Extended ADt, Extended AMaxTime,
                       Extended StartTime) const;
    /// One time step and the cylinder's turn; false when the loop is over.
    bool Step();
    /// Releases the matrices.
    void EndRun();

    /// Assembles SysMatr and its copy for the present geometry (SysSize must be set); on the fast
    /// path also factors it.
    void FillSysMatr();
    void FillRightSide();
    void SolveSystem();
    int FindBreakIndex(int RangeFrom, int RangeTo, TRealPoint Tangent);
    void MoveFreeVortexes();
    /// One step but the cylinder's turn. When the cylinder turns in the sound model the solve is
    /// left to RotateCylinder, which must follow.
    void DoTimeStep(int32_t& FreeCount, int MaxFree);
    void RotateCylinder();

    /// How well the state as it stands keeps the boundary condition, m/s: with the influences the
    /// boundary system is built from (plain kernels), the normal velocity minus the prescribed
    /// speed at every calculation point. The system adds one free constant to all of them; the
    /// residual is the largest departure from the constant that fits them best.
    struct BoundaryCheck {
        Extended Residual = 0;  ///< max |normal velocity - prescribed - Constant|
        Extended Constant = 0;  ///< the common offset, (max + min) / 2
    };
    BoundaryCheck BoundaryResidual() const;

    // --- Velocity of the whole flow ---
    /// Component along D at P of all vortices and, with the cylinder, its elements and rotation.
    Extended VelocityAt(TRealPoint P, TRealPoint D) const;
    /// Both components at P, identical to two VelocityAt calls.
    shelter::Velocity VelocityXYAt(TRealPoint P) const;
    /// Both components at each point, identical to VelocityXYAt point by point; on the fast path
    /// the points are shared between up to `threads` threads (all there are when 0). out must hold
    /// one entry per point.
    void VelocitiesAt(std::span<const TRealPoint> points, std::span<shelter::Velocity> out,
                      int threads = 0) const;

    // --- Flow lines ---
    /// Traces a flow line of the present field from (X, Y) in steps of length Step until MaxLen
    /// is passed or a rib of the drawn boundary is met, stores it and passes its points to
    /// `sink`. Throws InvalidInput for a line of more than kMaxFlowLinePoints points.
    void BuildFlowLine(double X, double Y, double Step, double MaxLen,
                       FlowLineSink* sink = nullptr);

    // --- Dust ---
    /// The dust model: its properties, the particles in flight and the last run's results.
    shelter::DustTransport Dust;
    /// The concentration run on the present vortex structure, with the vortices frozen or moving
    /// (then with a vortex step of the particle time step after every particle step). False when
    /// it refused to start (with a message to the reporter); throws ArithmeticFault on a
    /// floating-point fault, the vortex structure as it was before the faulty step.
    bool RunConcentration(int32_t NumParticle, int32_t NumIteration, bool MoveVortexes,
                          shelter::ConcentrationObserver* observer = nullptr);
    /// The shelter and its air as a dust particle meets them now.
    shelter::ParticleSurroundings ParticleWorld() const;

    // --- Files ---
    /// Writes the vortex structure file (replacing the file as a whole, never half-written).
    void SaveVortexFile(const std::filesystem::path& fileName) const;
    /// The file's bytes, as SaveVortexFile writes them.
    std::vector<uint8_t> VortexFileBytes() const;
    /// Replaces the state with the file's content and rebuilds the geometry for it; the loaded
    /// structure's source densities are solved for, its circulations kept. A damaged file throws
    /// VortexFileError, whose text begins with the file's name, and changes nothing.
    void LoadVortexFile(const std::filesystem::path& fileName);
    void LoadVortexBytes(std::span<const uint8_t> bytes);

    /// What the load command proposes for the next Continue: the end time trunc(CurTime) + 1 and
    /// the maximum of free vortices round(that end time / Dt) * 2 (the sound model: at least the
    /// free vortices present and one birth of every enabled choice at every step to the end
    /// time), but never fewer than the free vortices present (a Continue would drop the rest) nor
    /// more than kMaxShelterFreeVortexes.
    struct LoadProposals {
        int64_t MaxTime = 0;
        int64_t MaxFreeVortex = 0;
    };
    LoadProposals ProposalsAfterLoad() const;

    /// Index of the first vortex of each wall segment, and one past the last, after BuildArea.
    std::array<int32_t, kShelterWallRibCount + 1> SegmentStarts() const { return segmentStart_; }

  private:
    friend class EngineFrame<ShelterEngine>;

    /// The counts BuildArea makes: vortices per wall segment, cylinder elements and ribs.
    struct BuildCounts {
        std::array<int, kShelterWallRibCount> perSegment{};
        int attached = 0, opening = 0, surface = 0, polygon = 0;
        Extended alpha = 0, polygonStep = 0;
    };
    BuildCounts CountElements() const;
    void BuildCylinder(const BuildCounts& counts);
    /// After a load: which free vortex each separation choice shed last, as far as the loaded
    /// vortices tell it.
    void FindNewestShed();

    /// The cylinder as the velocity sums see it, over the present elements.
    shelter::CylinderField CylinderNow() const;
    std::span<const shelter::TVortex> AllVortexes() const {
        return {Vortexes.data(), static_cast<size_t>(FixedVortexCount + FreeVortexCount)};
    }
    bool InOpening(TRealPoint d) const;
    void ComputeFreeVelocities();
    /// The circulation of a free vortex born at `birth` for separation choice b from the attached
    /// vortex `at`, in the sound model.
    Extended ShedCirculation(const shelter::TBreakPoint& b, const shelter::TVortex& at,
                             TRealPoint birth) const;
    /// Whether P lies within the core radius H/2 of a calculation point.
    bool WithinCalcPointCore(TRealPoint P) const;
    /// The classic model's bookkeeping of the separation records after a convection pass.
    /// The sound model's rule for a free vortex whose step left the inner boundary (past a
    /// corner, where the walls' lines meet): beyond a suction opening it is gone (false);
    /// beyond any other wall it is put back inside, kWallSetBack from the inner line it crossed.
    bool PutBackInside(TRealPoint& P) const;
    /// Sizes, fills and solves the boundary system for the structure as it stands; the matrix
    /// stays for the steps that follow.
    void SolvePresentStructure();
    void FollowRemovalsClassically();
    /// The first `rows` rows of SysMatr as FillSysMatr makes them; the walls' rows from column
    /// wallRowsFrom on, the cylinder's whole (the constant's column and the right-hand side
    /// always).
    void FillSysMatrRows(int rows, int wallRowsFrom);
    /// The right-hand side of the assembled system, kept for the factored solves.
    void KeepRightSide();
    /// Whether the cylinder turns in this model, so that every step builds the system anew.
    bool TurnRebuildsSystem() const;
    /// The system after a turn: the cylinder's rows and the elements' columns filled anew and
    /// the walls' part of the elimination reused.
    void RefillTurnedCylinder();

    void TakeSnapshot();
    void RestoreSnapshot();
    void ReleaseRunStorage();
    void ShowSolverFailure(int column);

    std::array<int32_t, kShelterWallRibCount + 1> segmentStart_{};
    GaussFactorization factorization_;
    std::vector<uint8_t> turnedRows_;  // the cylinder's rows of the system, which a turn changes
    std::vector<shelter::ElementAxes> elementAxes_;  // scratch of FillSysMatrRows
    TRealArray rightSide_;

    // Scratch of MoveFreeVortexes, kept between steps.
    std::vector<shelter::Velocity> moveVelocity_;
    std::vector<TRealPoint> moveTarget_;
    std::vector<uint8_t> moveRemoved_;
    std::vector<int32_t> moveNewIndex_;
    std::vector<ReachBox> ribReach_;
    struct SplitVortex {
        SplitPoint P;
        SplitCoordinate Gamma;
    };
    std::vector<SplitVortex> freeSplit_;  // the free vortices as FillRightSide reads them

    // The state before the current step, put back when the step faults.
    struct StepSnapshot {
        shelter::TVortexArray vortexes;
        int32_t freeCount = 0;
        Extended time = 0, angle = 0;
        std::array<shelter::TBreakPoint, kShelterBreakPointCount> breakPoints{};
        shelter::TCalcPointArray calcPoints;
        shelter::TEdgeElementArray edgeElements;
        shelter::TRibArray ribs, innerRibs;
    } snapshot_;
};
