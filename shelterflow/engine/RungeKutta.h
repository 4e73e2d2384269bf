#pragma once
/// One step of the classical fourth-order Runge-Kutta method with a fixed step, for a system
/// dY/dt = F(Y, t) of N equations. The stages are carried in Extended; only the right-hand sides'
/// results and the time passed to them go through doubles.

#include <functional>
#include <vector>

#include "core/Matrix.h"
#include "core/Records.h"

/// The right-hand side of one equation: the derivative of its own component, from the state Y,
/// the number of equations and the time.
using TRightSide = std::function<double(const TRealArray& Y, int N, double T)>;
using TFunctionArray = std::vector<TRightSide>;

/// The work storage of the stepper: the four stage increments of each component and the
/// intermediate state. Allocate it for at least N equations before a batch of steps.
struct TRKWork {
    TRealMatr RKCoefs;  ///< N rows of the increments K1..K4
    TRealArray RKTemp;  ///< N elements

    void AllocRKWork(int N);
    void FreeRKWork(int N);
};

/// Advances Y and T by one step Tau. `f(i, Y, N, T)` returns the derivative of component i; it is
/// called for i = 0..N-1 in order at each of the four stages.
template <class RightSides>
void RungeKuttaStepWith(TRKWork& work, Extended& T, TRealArray& Y, RightSides&& f, double Tau,
                        int N) {
    TRealMatr& K = work.RKCoefs;
    TRealArray& temp = work.RKTemp;
    const Extended tau = Tau;
    const double halfTime = static_cast<double>(T + tau / 2);
    const double fullTime = static_cast<double>(T + tau);
    for (int i = 0; i < N; ++i)
        K[i][0] = tau * f(i, Y, N, static_cast<double>(T));
    for (int j = 0; j < N; ++j)
        temp[j] = Y[j] + K[j][0] / 2;
    for (int i = 0; i < N; ++i)
        K[i][1] = tau * f(i, temp, N, halfTime);
    for (int j = 0; j < N; ++j)
        temp[j] = Y[j] + K[j][1] / 2;
    for (int i = 0; i < N; ++i)
        K[i][2] = tau * f(i, temp, N, halfTime);
    for (int j = 0; j < N; ++j)
        temp[j] = Y[j] + K[j][2];
    for (int i = 0; i < N; ++i)
        K[i][3] = tau * f(i, temp, N, fullTime);
    for (int i = 0; i < N; ++i)
        Y[i] = ((K[i][1] + K[i][2]) * 2 + K[i][0] + K[i][3]) / 6 + Y[i];
    T = T + tau;
}

/// The same step with one function per equation.
void RungeKuttaStep(TRKWork& work, Extended& T, TRealArray& Y, const TFunctionArray& F, double Tau,
                    int N);
