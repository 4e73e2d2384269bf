#pragma once
/// The bounds on what a run or a command may be asked for, checked before anything is
/// allocated, so that an absurd input is refused with a message instead of exhausting memory or
/// running without end. Both programs use the same bounds.

#include <cstdint>

/// Most unknowns of the boundary system: each matrix of the system takes 16 bytes per element
/// and a run keeps four of them (about 1 GB at this bound).
inline constexpr int kMaxUnknowns = 4000;

/// Most points a flow line may be asked for.
inline constexpr int kMaxFlowLinePoints = 100'000;

/// Refuses (InvalidInput) a boundary system of more than kMaxUnknowns unknowns.
void CheckUnknownCount(int64_t unknowns);

/// Refuses (InvalidInput) a flow line that cannot be traced: a step that is not positive and
/// finite, a start that is not finite, a length that is not a number, or more points than
/// kMaxFlowLinePoints (the line takes one step more than MaxLen holds).
void CheckFlowLineInput(double X, double Y, double Step, double MaxLen);
