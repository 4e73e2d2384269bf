#pragma once
/// The counter-based random generator Philox4x32-10 (Salmon, Moraes, Dror and Shaw, "Parallel
/// random numbers: as easy as 1, 2, 3", SC'11): ten rounds of a Feistel-like network of 32-bit
/// multiplications turn a 128-bit counter and a 64-bit key into 128 random bits. It passes the
/// BigCrush battery, and since each block is a pure function of counter and key, every key is an
/// independent stream that can be started anywhere: integer arithmetic only, the same bits on
/// every machine.

#include <array>
#include <cstdint>

namespace philox {

using Counter = std::array<uint32_t, 4>;
using Key = std::array<uint32_t, 2>;

/// The block of 128 bits for counter c under key k.
constexpr Counter Block(Counter c, Key k) {
    constexpr uint32_t kMultiplier0 = 0xD2511F53u, kMultiplier1 = 0xCD9E8D57u;
    constexpr uint32_t kWeyl0 = 0x9E3779B9u, kWeyl1 = 0xBB67AE85u;
    for (int round = 0; round < 10; ++round) {
        if (round > 0) {
            k[0] += kWeyl0;
            k[1] += kWeyl1;
        }
        const uint64_t p0 = static_cast<uint64_t>(kMultiplier0) * c[0];
        const uint64_t p1 = static_cast<uint64_t>(kMultiplier1) * c[2];
        c = {static_cast<uint32_t>(p1 >> 32) ^ c[1] ^ k[0], static_cast<uint32_t>(p1),
             static_cast<uint32_t>(p0 >> 32) ^ c[3] ^ k[1], static_cast<uint32_t>(p0)};
    }
    return c;
}

/// Uniform doubles in (0, 1) from the stream of one 64-bit key: two values a block, each from
/// 53 random bits, so that every value is exact in a double.
class UniformStream {
  public:
    explicit UniformStream(uint64_t stream = 0) { Start(stream); }

    /// Back to the first value of the given stream.
    void Start(uint64_t stream) {
        key_ = {static_cast<uint32_t>(stream), static_cast<uint32_t>(stream >> 32)};
        block_ = 0;
        next_ = 2;
    }

    double Next() {
        if (next_ == 2) {
            const Counter out = Block(
                {static_cast<uint32_t>(block_), static_cast<uint32_t>(block_ >> 32), 0, 0}, key_);
            ++block_;
            words_[0] = (static_cast<uint64_t>(out[1]) << 32) | out[0];
            words_[1] = (static_cast<uint64_t>(out[3]) << 32) | out[2];
            next_ = 0;
        }
        return (static_cast<double>(words_[next_++] >> 11) + 0.5) * 0x1p-53;
    }

  private:
    Key key_{};
    uint64_t block_ = 0;
    uint64_t words_[2] = {};
    int next_ = 2;
};

}  // namespace philox
