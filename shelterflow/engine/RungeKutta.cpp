/*
 * Sizes the stepper's work storage and adapts a list of per-equation functions to the templated
 * step, which only indexes that storage, so AllocRKWork must come first.
 */
#include "shelterflow/engine/RungeKutta.h"

void TRKWork::AllocRKWork(int N) {
    CreateRealMatr(RKCoefs, N, 4);
    RKTemp.resize(N);
}

void TRKWork::FreeRKWork(int N) {
    RKTemp.clear();
    FreeRealMatr(RKCoefs, N);
}

void RungeKuttaStep(TRKWork& work, Extended& T, TRealArray& Y, const TFunctionArray& F, double Tau,
                    int N) {
    RungeKuttaStepWith(
        work, T, Y, [&F](int i, const TRealArray& y, int n, double t) { return F[i](y, n, t); },
        Tau, N);
}
