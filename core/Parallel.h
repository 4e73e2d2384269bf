#pragma once
/// Loops over independent items spread over threads, with the floating-point fault flags of the
/// worker threads carried back to the calling thread (each thread has flags of its own).

#include <cfenv>

#include "core/FaultFlags.h"

/// Calls body(i) for i = 0 .. count-1 on up to `threads` threads, handing out small chunks as
/// threads become free (the items' costs vary). Each body must only write to what belongs to its
/// own i, and must not throw.
template <class Body>
void ParallelFor(int count, int threads, const Body& body) {
    if (threads <= 1 || count < 2) {
        for (int i = 0; i < count; ++i)
            body(i);
        return;
    }
    std::fexcept_t before;
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
    int raised = 0;
#pragma omp parallel num_threads(threads) reduction(| : raised)
    {
        std::feclearexcept(FE_ALL_EXCEPT);
#pragma omp for schedule(dynamic, 8)
        for (int i = 0; i < count; ++i)
            body(i);
        raised |= std::fetestexcept(kCheckedFaults);
    }
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
    if (raised) std::feraiseexcept(raised);
}
