#pragma once
/// The room flow engine: separated flow near a slot exhaust in a room with an inflow opening and
/// a floor ledge, by the discrete vortex method. No GUI: the window, the command-line tool, the
/// tests and the benchmarks each own one engine and read and write its members directly.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EngineFrame.h"
#include "core/FaultFlags.h"
#include "core/Kernels.h"
#include "core/ReachBox.h"
#include "core/Records.h"
#include "core/Reporter.h"
#include "core/RunControl.h"
#include "core/Solver.h"
#include "core/SplitPoint.h"

/// One possible separation point of the room.
struct TBreakPoint {
    uint8_t Kind = 0;       ///< 0: fixed point at an attached vortex, 1: moving point on a wall
    int32_t Index = 0;      ///< attached vortex (and calculation point) where vortices are shed
    int32_t RangeFrom = 0;  ///< calculation points searched for a moving point, from ...
    int32_t RangeTo = 0;    ///< ... towards this one (never examined itself)
    bool Enabled = false;   ///< the point takes part in the simulation
};

inline constexpr int kBreakPointCount = 7;
inline constexpr int kRoomRibCount = 12;

using RoomRunObserver = RunObserver;

/// The largest maximum of free vortices that a run, the command-line tool or a vortex file may
/// ask for. The arrays sized by the maximum (the vortex list and the move's scratch list, 48 bytes
/// a place each) and those sized by the vortices present (the step's snapshot, targets,
/// velocities, split positions) take about 240 bytes per free vortex: some 240 MB at this bound,
/// which a desktop holds beside everything else, while ten times more (2.4 GB) cannot reasonably
/// be had. A step with this many vortices already sums 5·10^11 pair terms.
inline constexpr int32_t kMaxFreeVortexLimit = 1'000'000;

/// What the window proposes for the next run after loading a vortex file, and what the
/// command-line tool takes when a run continuing a file leaves them out.
struct RunProposal {
    double MaxTime = 1;   ///< the whole seconds of the time reached, plus one
    int32_t MaxFree = 0;  ///< the steps to MaxTime, at least the free vortices present
    double Dt = 0.005;    ///< the time step of the file
};

/// The room's physics under the names of its routines; the run's frame (StopFlag, Observer,
/// Reporter, the fault checks around a step, FlowLines) is EngineFrame's.
class RoomEngine : public EngineFrame<RoomEngine> {
  public:
    RoomEngine();

    // --- Room parameters (m, m/s), as the configuration dialog sets them ---
    double RoomHeight = 3.0;
    double RoomWidth = 5.0;
    double ExhaustWidth = 0.2;
    double ExhaustHeight = 2.0;
    double InflowWidth = 2.0;
    double InflowHeight = 0.7;
    double LedgeWidth = 0.8;
    double LedgeHeight = 0.75;
    double LedgeDistance = 1.4;
    double H = 0.05;  ///< spacing of the attached vortices along the walls
    double ExhaustSpeed = 0.015;
    double InflowSpeed = 0.0015;  ///< ExhaustSpeed / InflowWidth * ExhaustWidth

    // --- The boundary built by BuildArea ---
    int32_t RibCount = 0;
    room::TRibArray Ribs;
    int32_t ExhaustRib = 2;
    int32_t InflowRib = 10;
    int32_t FixedVortexCount = 0;  ///< N: attached vortices = calculation points
    room::TVortexArray Vortexes;   ///< N attached, then the free vortices; N + MaxFreeVortex long
    room::TCalcPointArray CalcPoints;
    std::vector<room::TRibBand> RibBands;
    std::array<TBreakPoint, kBreakPointCount> BreakPoints{};
    std::string StatusText;  ///< the status bar's text, set by BuildArea

    // --- Run state ---
    int32_t FreeVortexCount = 0;
    int32_t MaxFreeVortex = 100;
    room::TVortexArray NewVortexes;
    double CurTime = 0;
    double Dt = 0.005;
    double MaxTime = 1.0;
    double CoreRadius = 0;
    TRealMatr SysMatr;
    TRealMatr SysMatrCopy;
    TRealArray SysSolution;

    // --- Pulsation recording ---
    bool UsePulsation = false;
    int32_t PulsePointCnt = 0;
    TRealPointArray PulsePoints;
    std::string PulseFileName = "pulsate.pls";

    // --- How runs are computed (results are identical either way) ---
    /// Literal path: SolveGauss on the restored matrix at every step, one velocity call per
    /// component, one thread. Otherwise the matrix is factored once per run and the loops over
    /// moved points run in parallel.
    bool LiteralPath = false;

    // --- Geometry ---
    /// Builds the walls, attached vortices, calculation points, bands and separation records from
    /// the room parameters; the free vortex count must be 0.
    void BuildArea();
    /// The number of attached vortices that BuildArea makes from the present parameters.
    int64_t AttachedVortexCountToBuild() const;

    // --- The time loop ---
    /// Runs from StartTime while CurTime <= AMaxTime, or until StopFlag is set after a step.
    void Run(int MaxFree, int FreeCount, double ADt, double AMaxTime, double StartTime);
    /// The checks of BeginRun: throws InvalidInput for what a run cannot start with (a time step
    /// not above 0, a maximum below 0 or above kMaxFreeVortexLimit ...), changing nothing.
    void CheckRunInput(int MaxFree, int FreeCount, double ADt, double AMaxTime,
                       double StartTime) const;
    /// The next run's end time, maximum and step after a load: the integer part of CurTime plus
    /// one; the steps of Dt to that time, rounded, but never fewer than the free vortices present
    /// (a Continue would drop the rest) nor more than kMaxFreeVortexLimit; and Dt.
    RunProposal ProposeRun() const;
    /// Bytes held by the run's working arrays (matrices, factors, scratch lists, snapshot); they
    /// are released when a run ends.
    size_t RunStorageBytes() const;
    void BeginRun(int MaxFree, int FreeCount, double ADt, double AMaxTime, double StartTime);
    /// One time step; false when the loop is over (end time passed or stop requested).
    bool Step();
    /// Releases the matrices and writes the pulsation file when recording.
    void EndRun();

    void FillSysMatr();
    void FillRightSide();
    void SolveSystem();
    int FindBreakIndex(int RangeFrom, int RangeTo);
    void MoveFreeVortexes();
    /// Sheds new free vortices at the enabled separation points.
    void ShedVortexes();

    // --- Velocity of the whole flow ---
    /// Component along D at P of all N + M vortices except Skip (-1: none).
    double VelocityAt(TRealPoint P, TRealPoint D, int Skip) const;
    VelocityXY VelocityXYAt(TRealPoint P, int Skip) const;

    // --- Flow lines and statistics ---
    /// Traces a flow line of the present velocity field from (X, Y) with steps of length Step
    /// until MaxLen is passed or a wall is met, stores it and passes its points to `sink`.
    void BuildFlowLine(double X, double Y, double Step, double MaxLen,
                       FlowLineSink* sink = nullptr);
    /// The numbers of the information report: the mean x-velocity over ten vertical profiles
    /// (100 points each, from the floor or the ledge to the ceiling) and the circulation sums.
    struct FlowStatistics {
        struct Profile {
            Extended X = 0;      ///< m
            Extended MeanU = 0;  ///< m/s
        };
        std::vector<Profile> Profiles;
        Extended AttachedCirculation = 0;  ///< m^2/s
        Extended FreeCirculation = 0;      ///< m^2/s
    };
    FlowStatistics Statistics() const;
    /// The information report: mean velocities over ten vertical profiles and the circulation
    /// sums; lines are separated by a carriage return.
    std::string InformationReport() const;

    // --- Files ---
    /// Writes the vortex structure file (replacing the file as a whole, never half-written).
    void SaveVortexFile(const std::filesystem::path& fileName) const;
    /// The file's bytes, as SaveVortexFile writes them.
    std::vector<uint8_t> VortexFileBytes() const;
    /// Replaces the state with the file's content; a damaged file throws VortexFileError and
    /// changes nothing.
    void LoadVortexFile(const std::filesystem::path& fileName);
    /// LoadVortexFile on the file's bytes; refusals throw VortexFileError without the file name.
    void LoadVortexData(std::span<const uint8_t> bytes);

    /// The separation record that a wall segment fills, or -1.
    static int BreakRecordOfRib(int rib);

  private:
    friend class EngineFrame<RoomEngine>;

    /// The room's corners in the order of the clockwise walk, the first repeated at the end.
    std::array<TRealPoint, kRoomRibCount + 1> Corners() const;
    /// Attached vortices on a wall segment of this length: length / H rounded, at least one.
    int64_t SegmentVortexCount(Extended length) const;

    void TakePulsationSample();
    void WritePulsationFile() const;
    void TakeSnapshot();
    void RestoreSnapshot();
    void ReleaseRunStorage();
    std::span<const room::TVortex> AllVortexes() const {
        return {Vortexes.data(), static_cast<size_t>(FixedVortexCount + FreeVortexCount)};
    }

    /// The box within which a step can meet a wall's band or come near its ends.
    using WallReach = ReachBox;
    std::array<WallReach, kRoomRibCount> WallReaches() const;

    GaussFactorization factorization_;
    TRealArray rightSide_;

    // Scratch of MoveFreeVortexes, kept between steps.
    std::vector<TRealPoint> moveTarget_;
    std::vector<VelocityXY> moveVelocity_;
    std::vector<SplitPoint> freeSplit_;
    std::vector<uint8_t> moveRemoved_;

    // Pulsation tables of the current run: P rows of samples, grown together.
    TRealMatr pulseU_, pulseV_;
    int32_t pulseSamples_ = 0;
    double pulseStart_ = 0;

    // The state before the current step, put back when the step faults.
    struct StepSnapshot {
        room::TVortexArray vortexes;  ///< the places in use
        size_t size = 0;              ///< the length of the whole list
        int32_t freeCount = 0;
        double time = 0;
        std::array<TBreakPoint, kBreakPointCount> breakPoints{};
    } snapshot_;
};
