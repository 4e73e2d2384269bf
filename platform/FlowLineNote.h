#pragma once
/// What the window says about a flow line that shows nothing of the flow, and where it proposes
/// to start one instead.

#include <optional>
#include <string>

#include "core/Records.h"
#include "platform/ResultExport.h"

/// The node of a coarse grid over the area's box that lies in the flow nearest the box's centre
/// (the centre itself when it does); nothing when no node does.
std::optional<TRealPoint> StartInsideFlow(const FieldExportRegion& region);

/// Why `line`, traced with `step` up to `maxLen`, takes no step inside the flow, or "" when it
/// does: its start lies outside the flow; the air stands still at its start, as everywhere while
/// no run has computed the flow (`flowComputed` false); or it ended within its first few steps
/// although the length allowed more (it met the boundary at once, as beside a suction opening
/// where the air leaves). The text says what to do: start a run, or start the line inside the
/// flow at the point it proposes.
std::string FlowLineWithoutStepNote(const TRealPointArray& line, double step, double maxLen,
                                    bool flowComputed, const FieldExportRegion& region);
