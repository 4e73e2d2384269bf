#pragma once
/// The stored flow lines as a table for spreadsheets and plotting tools.

#include <string>

#include "core/Records.h"

/// A header row "line,point,x,y", then one row per point of every line: the line's number from
/// 1 in the order the lines were built, the point's number from 0 along the line, and its
/// coordinates in metres, in full precision with decimal points.
std::string FlowLinesCsv(const TRealPointMatr& lines);
