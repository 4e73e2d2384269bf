#include "shelterflow/engine/DustRandom.h"

#include <chrono>
#include <cmath>
#include <random>

TUniformRandom::TUniformRandom() : XPrev(3.14159265), XCur(0.54210887) {
    Ready = true;
}

double TUniformRandom::NextValue() {
    if (streaming_) return stream_.Next();
    // The sum of two doubles is exact in Extended; it is rounded only where it is stored, so the
    // wrap below subtracts 4 from the exact sum.
    Extended s = static_cast<Extended>(XPrev) + XCur;
    if (s > 4) s = s - 4;
    XPrev = XCur;
    XCur = static_cast<double>(s);
    return static_cast<double>(s / 4);
}

void TUniformRandom::Randomize() {
    streaming_ = false;
    const auto seed = std::chrono::system_clock::now().time_since_epoch().count();
    std::mt19937_64 source(static_cast<uint64_t>(seed));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    XPrev = 4 * unit(source);
    XCur = unit(source);
}

void TUniformRandom::StartStream(uint64_t k) {
    stream_.Start(k);
    streaming_ = true;
}

void TUniformRandom::StartReplica(uint64_t k) {
    streaming_ = false;
    if (k == 0) {
        *this = TUniformRandom();
        return;
    }
    // splitmix64: consecutive replica numbers give unrelated 64-bit words.
    uint64_t state = k * 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // 53 random bits a value, in (0, 1): exact in a double, the same everywhere.
    auto unit = [&next] { return (static_cast<double>(next() >> 11) + 0.5) * 0x1p-53; };
    XPrev = 4 * unit();
    XCur = unit();
}

TBarRandom::TBarRandom() {
    SetBarCount(2);
    Edges = {0.0L, 0.5L, 1.0L};
    Heights = {0.5L, 1.5L};
    Ready = false;
}

void TBarRandom::SetBarCount(int32_t N) {
    if (N == BarCount) return;
    BarCount = N;
    Edges.resize(N + 1);
    Cumul.resize(N + 1);
    Heights.resize(N);
    Ready = false;
}

void TBarRandom::SetEdge(int32_t I, double Value) {
    if (Edges[I] != Value) {
        Edges[I] = Value;
        Ready = false;
    }
}

void TBarRandom::SetHeight(int32_t I, double Value) {
    if (Heights[I] != Value) {
        Heights[I] = Value;
        Ready = false;
    }
}

bool TBarRandom::CheckParams() const {
    double sum = 0;  // accumulated as a double, each bar's area taken in Extended
    for (int32_t i = 1; i <= BarCount; ++i) {
        if (!(Edges[i] > Edges[i - 1]) || Heights[i - 1] < 0) return false;
        sum = static_cast<double>(sum + (Edges[i] - Edges[i - 1]) * Heights[i - 1]);
    }
    return std::fabs(static_cast<Extended>(sum) - 1) <= 1e-6L;
}

bool TBarRandom::Prepare() {
    if (!CheckParams()) {
        Ready = false;
        return false;
    }
    Cumul[0] = 0;
    for (int32_t i = 1; i <= BarCount; ++i)
        Cumul[i] = (Edges[i] - Edges[i - 1]) * Heights[i - 1] + Cumul[i - 1];
    Ready = true;
    return true;
}

double TBarRandom::NextValue() {
    if (!Ready) return 0;
    const Extended u = Uniform.NextValue();
    // The last bar takes every u beyond the second-to-last edge, rounding excess included.
    int32_t i = 1;
    while (i < BarCount && Cumul[i] < u)
        ++i;
    return static_cast<double>((u - Cumul[i - 1]) / Heights[i - 1] + Edges[i - 1]);
}
