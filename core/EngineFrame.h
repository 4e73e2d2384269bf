#pragma once
/// What every vortex engine is around its physics: a run that is BeginRun, steps until the end
/// time or the stop flag, then EndRun; an observer told after every step; floating-point faults
/// checked around each step, which put back the state from before it; the messages of worker
/// threads shown once a step is over; and the flow lines traced through the present field.
///
/// An engine derives from EngineFrame<itself> and keeps its physics and its own names: it
/// declares BeginRun, Step, EndRun, TakeSnapshot, RestoreSnapshot and LiteralPath, and lets the
/// frame call the private ones (`friend class EngineFrame<Engine>`).

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <utility>

#include "core/FaultFlags.h"
#include "core/Limits.h"
#include "core/Records.h"
#include "core/Reporter.h"
#include "core/RunControl.h"
#include "core/Threads.h"
#include "core/Vectors.h"

template <class Engine>
class EngineFrame {
  public:
    // --- Run control ---
    /// Ends the run after the present step; the observer sets it (Stop, Ctrl-C).
    bool StopFlag = false;
    bool Running() const { return running_; }
    /// How many free vortices a Continue with this maximum drops (the newest ones).
    int32_t VortexesDroppedBy(int MaxFree) const {
        return std::max(0, Self().FreeVortexCount - std::max(MaxFree, 0));
    }

    // --- Collaborators (not owned; may be null) ---
    RunObserver* Observer = nullptr;
    MessageReporter* Reporter = nullptr;

    // --- Flow lines ---
    TRealPointMatr FlowLines;
    int32_t FlowLineCount = 0;
    void EraseFlowLines() {
        FlowLines.clear();
        FlowLineCount = 0;
    }

  protected:
    explicit EngineFrame(DistanceMessageForm form) : distanceFault_{&queuedMessages_, form} {}
    EngineFrame(const EngineFrame&) = delete;
    EngineFrame& operator=(const EngineFrame&) = delete;
    ~EngineFrame() = default;

    /// The loop of Run after BeginRun: Step until it says the run is over, then EndRun. A failure
    /// of the observer still ends the run cleanly (a failed step has ended it already).
    void StepToTheEnd() {
        try {
            while (Self().Step()) {
            }
        } catch (...) {
            Self().EndRun();
            throw;
        }
        Self().EndRun();
    }

    /// The frame of one step around `work`, which computes it: the state is kept and the flags
    /// are the engine's own from here to the check after `work` (whatever the observer's event
    /// processing raised since the last step, a file dialog or a repaint, is not the step's
    /// fault). A fault puts the kept state back; any failure ends the run and is passed on. After
    /// the step the queued messages are shown and the observer is told.
    template <class Work>
    void FramedStep(Work&& work) {
        Self().TakeSnapshot();
        ClearFaults();
        try {
            work();
            CheckFaults();
        } catch (...) {
            try {
                Self().EndRun();
            } catch (...) {
            }
            throw;
        }
        FlushMessages();
        if (Observer) Observer->AfterStep();
    }

    /// Ends the command when a floating-point fault was raised since the last check, putting back
    /// the state from before the step.
    void CheckFaults() {
        if (!std::fetestexcept(kCheckedFaults)) return;
        FlushMessages();
        Self().RestoreSnapshot();
        ThrowIfFaulted();
    }

    /// Traces a flow line with `trace` (which returns its points) from a checked start, and keeps
    /// it unless the arithmetic faulted: a line through undefined velocities is not kept.
    template <class Trace>
    void KeepFlowLine(double X, double Y, double Step, double MaxLen, Trace&& trace) {
        CheckFlowLineInput(X, Y, Step, MaxLen);
        ClearFaults();
        TRealPointArray line = trace();
        FlushMessages();
        ThrowIfFaulted();
        FlowLines.push_back(std::move(line));
        FlowLineCount = static_cast<int32_t>(FlowLines.size());
    }

    /// The threads of the engine's loops: one on the literal path, otherwise as many as the
    /// machine has free now.
    int Threads() const { return Self().LiteralPath ? 1 : ThreadsForNow(); }

    /// Shows what the worker threads reported, in order, repeats collapsed.
    void FlushMessages() const { queuedMessages_.FlushCollapsingRepeats(Reporter); }

    bool running_ = false;
    mutable QueuedReporter queuedMessages_;  // messages from worker threads, shown after a step
    DistanceFaultReport distanceFault_;

  private:
    const Engine& Self() const { return static_cast<const Engine&>(*this); }
    Engine& Self() { return static_cast<Engine&>(*this); }
};
