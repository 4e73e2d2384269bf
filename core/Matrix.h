#pragma once
/// Allocation and copying of real matrices that reuse the storage already there.

#include "core/Records.h"

/// Gives M `Rows` rows of `Cols` elements; values inside the new bounds stay, new ones are zero.
void CreateRealMatr(TRealMatr& M, int Rows, int Cols);

/// Empties rows 0..Rows-1 and then the matrix. Rows must not exceed the current row count.
void FreeRealMatr(TRealMatr& M, int Rows);

/// Copies the Rows x Cols elements of Src into the existing rows of Dst. Checks, in order, the row
/// count of Src, the length of its row 0, the row count of Dst and the length of its row 0; on any
/// mismatch returns false and leaves Dst untouched. Later rows
/// may be longer than Cols (their tail is left alone); a shorter one also fails the copy.
bool CopyRealMatr(const TRealMatr& Src, TRealMatr& Dst, int Rows, int Cols);
