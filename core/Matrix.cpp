#include "core/Matrix.h"

#include <algorithm>
#include <cstddef>

void CreateRealMatr(TRealMatr& M, int Rows, int Cols) {
    M.resize(static_cast<size_t>(Rows));
    for (auto& row : M)
        row.resize(static_cast<size_t>(Cols));
}

void FreeRealMatr(TRealMatr& M, int Rows) {
    for (int i = 0; i < Rows; ++i)
        TRealArray().swap(M[static_cast<size_t>(i)]);
    TRealMatr().swap(M);
}

bool CopyRealMatr(const TRealMatr& Src, TRealMatr& Dst, int Rows, int Cols) {
    const auto rows = static_cast<size_t>(Rows);
    const auto cols = static_cast<size_t>(Cols);
    if (Src.size() != rows) return false;
    if (Rows > 0 && Src[0].size() != cols) return false;
    if (Dst.size() != rows) return false;
    if (Rows > 0 && Dst[0].size() != cols) return false;
    // Only row 0 is part of the shape check; a shorter later row would be written or read past
    // its end, so it fails the copy as well.
    for (size_t i = 1; i < rows; ++i)
        if (Src[i].size() < cols || Dst[i].size() < cols) return false;
    for (size_t i = 0; i < rows; ++i)
        std::copy_n(Src[i].begin(), cols, Dst[i].begin());
    return true;
}
