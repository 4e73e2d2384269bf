#pragma once
/// Random numbers of the dust model: a uniform generator of the program's own and a generator that
/// draws from a piecewise-constant probability density (the particle diameters).

#include <cstdint>

#include "core/Philox.h"
#include "core/Records.h"

/// A source of random values. `Ready` tells whether it may deliver them.
class TRandom {
  public:
    virtual ~TRandom() = default;
    virtual double NextValue() = 0;
    /// Makes the generator ready; false when its parameters are rejected.
    virtual bool Prepare() = 0;
    /// Starts the sequence from the clock instead of the fixed initial state.
    virtual void Randomize() = 0;

    bool Ready = false;
};

/// Additive lagged sequence modulo 4: every new generator gives the same values, in (0, 1]. Or,
/// once StartStream is called, one stream of the counter-based generator Philox4x32-10: the
/// lagged sum is the classic model's, and poor for statistics (of the six orderings of three
/// successive values only four ever occur).
class TUniformRandom : public TRandom {
  public:
    TUniformRandom();
    double NextValue() override;
    bool Prepare() override { return true; }
    void Randomize() override;
    /// Starts the sequence of replica k of a repeated experiment: replica 0 from the fixed
    /// initial state, every other from a state derived from k alone (the same on every machine),
    /// so that replicas are independent draws and each can be repeated.
    void StartReplica(uint64_t k);
    /// Starts replica k's own stream of the counter-based generator (the sound model): values in
    /// (0, 1), every replica's stream independent of every other's and the same on every machine,
    /// whichever replicas run beside it. StartReplica goes back to the lagged sum.
    void StartStream(uint64_t k);

    double XPrev;  ///< the two latest members of the sequence, both in [0, 4]
    double XCur;

  private:
    bool streaming_ = false;
    philox::UniformStream stream_;
};

/// Draws values whose probability density is `Heights[i]` on the bar [`Edges[i]`, `Edges[i+1]`]:
/// the inverse of the piecewise-linear distribution function.
class TBarRandom : public TRandom {
  public:
    /// Two bars, [0, 0.5] with density 0.5 and [0.5, 1] with density 1.5; not ready.
    TBarRandom();
    double NextValue() override;
    bool Prepare() override;
    void Randomize() override { Uniform.Randomize(); }

    /// Each of these makes the generator not ready when it changes anything.
    void SetBarCount(int32_t N);
    void SetEdge(int32_t I, double Value);
    void SetHeight(int32_t I, double Value);

    /// Edges strictly increasing, no negative density, total probability within 1e-6 of 1.
    bool CheckParams() const;

    TRealArray Heights;  ///< probability density on each bar, per unit of the variable
    TRealArray Edges;    ///< BarCount + 1 bar boundaries
    int32_t BarCount = 0;
    TRealArray Cumul;  ///< the distribution function at each edge, filled by Prepare
    TUniformRandom Uniform;
};
