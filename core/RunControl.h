#pragma once
/// What the engines of both programs share around a run and a command: the observer that a run
/// calls after every step, the sink of a flow line being traced, and the kinds of failure a
/// command ends with.

#include <stdexcept>

#include "core/Records.h"

/// What an engine tells the outside world during a run.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    /// After every step: redraw the moving part, write the labels, process pending events.
    /// May set the engine's StopFlag.
    virtual void AfterStep() {}
};

/// Stops a run after a given number of steps, as a user pressing Stop would.
class StopAfterSteps : public RunObserver {
  public:
    StopAfterSteps(bool& stopFlag, int steps) : stopFlag_(stopFlag), left_(steps) {}
    void AfterStep() override {
        if (--left_ == 0) stopFlag_ = true;
    }

  private:
    bool& stopFlag_;
    int left_;
};

/// Receives the points of a flow line as it is traced, to draw it at once.
class FlowLineSink {
  public:
    virtual ~FlowLineSink() = default;
    virtual void MoveTo(TRealPoint p) = 0;
    virtual void LineTo(TRealPoint p) = 0;
};

/// Input that a command cannot work with (a time step <= 0, a flow line step <= 0 ...).
class InvalidInput : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

/// A vortex structure file that cannot be loaded; the engine is left as it was.
class VortexFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
