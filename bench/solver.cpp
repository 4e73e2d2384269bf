// Per-step cost of the boundary system solve: the literal elimination of the augmented matrix,
// restored from its copy at every step, against the factor-once solve, side by side on the same
// systems and right-hand sides. Checks that both give identical solutions and prints the ratio.
//
// Usage: bench_solver [steps]   (default 20 right-hand sides per size)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/Matrix.h"
#include "core/Solver.h"
#include "core/Threads.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// A dense system with the room system's shape: N rows of kernel-like values plus a column of
/// ones, a last row of ones, and the right-hand side in a further column.
TRealMatr MakeSystem(int n, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> value(-1, 1);
    TRealMatr a;
    CreateRealMatr(a, n, n + 1);
    for (int i = 0; i < n - 1; ++i) {
        for (int j = 0; j < n - 1; ++j)
            a[i][j] = value(rng) / (1 + std::abs(i - j));
        a[i][n - 1] = 1;
    }
    for (int j = 0; j < n - 1; ++j)
        a[n - 1][j] = 1;
    return a;
}

void NewRightSide(TRealMatr& a, TRealArray& b, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> value(-0.02, 0.02);
    const int n = static_cast<int>(a.size());
    for (int i = 0; i < n; ++i)
        a[i][n] = b[i] = value(rng);
}

bool Run(int n, int steps) {
    std::mt19937_64 rng(n);
    TRealMatr matrix = MakeSystem(n, rng);
    TRealMatr pristine;
    CreateRealMatr(pristine, n, n + 1);
    CopyRealMatr(matrix, pristine, n, n + 1);
    TRealArray b(n), literal(n), fast(n);

    Clock::duration literalTime{}, fastTime{};
    const auto f0 = Clock::now();
    GaussFactorization factorization;
    if (!factorization.Factor(pristine, n)) return false;
    const auto factorTime = Clock::now() - f0;

    bool identical = true;
    for (int s = 0; s < steps; ++s) {
        NewRightSide(matrix, b, rng);

        auto t0 = Clock::now();
        SolveGauss(matrix, n, literal);
        CopyRealMatr(pristine, matrix, n, n + 1);
        literalTime += Clock::now() - t0;

        t0 = Clock::now();
        factorization.Solve(b, fast);
        fastTime += Clock::now() - t0;

        for (int i = 0; i < n; ++i)
            identical = identical && literal[i] == fast[i];
    }
    const double perLiteral = Seconds(literalTime) / steps;
    const double perFast = Seconds(fastTime) / steps;
    std::printf(
        "N = %4d  steps %3d  literal %10.3f ms/step  factor-once %8.4f ms/step"
        "  (factor %.1f ms once)  ratio %7.1f  solutions %s\n",
        n, steps, perLiteral * 1e3, perFast * 1e3, Seconds(factorTime) * 1e3, perLiteral / perFast,
        identical ? "identical" : "DIFFER");
    return identical;
}

}  // namespace

int main(int argc, char** argv) {
    UsePassiveWaitPolicy(argv);  // as the programs run
    const int steps = argc > 1 ? std::atoi(argv[1]) : 20;
    bool ok = Run(351, steps);
    ok = Run(1000, steps / 4 > 0 ? steps / 4 : 1) && ok;
    return ok ? 0 : 1;
}
