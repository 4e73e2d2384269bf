#pragma once
/// The table of a dust composition that the dust dialog edits and the result window shows: the
/// fraction's number, its lower and upper bound in micrometres and its share.

class QTableWidget;

namespace composition {

enum Column { kNumberColumn, kLowerColumn, kUpperColumn, kShareColumn, kColumnCount };

/// An empty table named sgDispersedComposition with the headings and the column widths, one row
/// per fraction.
QTableWidget* NewTable();

}  // namespace composition
