#pragma once
/// Helpers shared by the tests: a message recorder and exact comparisons of Extended values.

#include <cstring>
#include <string>
#include <vector>

#include "core/Numeric.h"
#include "core/Reporter.h"

/// Records the messages that an engine routine shows instead of putting up a box.
class RecordingReporter : public MessageReporter {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

/// The 10 significant bytes of an Extended, for bit-for-bit comparisons (NaN-safe, tells -0 from
/// 0).
inline std::string ExtendedBits(Extended v) {
    unsigned char b[10];
    std::memcpy(b, &v, 10);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 9; i >= 0; --i) {
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    return s;
}

inline bool SameBits(Extended a, Extended b) {
    return ExtendedBits(a) == ExtendedBits(b);
}
inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
