#pragma once
/// Floating-point faults are not masked in the computations' semantics: an invalid operation, a
/// division by zero or an overflow ends the command that raised it. The flags are cleared before
/// the engine's own work (a command, a step of a run) and tested right after it, never across the
/// processing of window events, where the toolkit raises flags of its own.

#include <cfenv>
#include <stdexcept>
#include <string>

inline constexpr int kCheckedFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

/// A floating-point fault during a command.
class ArithmeticFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The message of an error box for the raised flags.
inline std::string FaultText(int flags) {
    if (flags & FE_DIVBYZERO) return "Деление на ноль при вычислениях";
    if (flags & FE_OVERFLOW) return "Переполнение при вычислениях";
    return "Недопустимая операция при вычислениях";
}

/// Forgets the flags raised before a command.
inline void ClearFaults() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

/// Ends the command with ArithmeticFault when a checked flag was raised since ClearFaults.
inline void ThrowIfFaulted() {
    const int raised = std::fetestexcept(kCheckedFaults);
    if (!raised) return;
    std::feclearexcept(FE_ALL_EXCEPT);
    throw ArithmeticFault(FaultText(raised));
}

/// Watches for an overflow during a fast sum alone: the flag is cleared when the watch starts, and
/// Raised() tells whether the sum raised it, putting the flag back as it was before.
class OverflowWatch {
  public:
    OverflowWatch() {
        std::fegetexceptflag(&before_, FE_OVERFLOW);
        std::feclearexcept(FE_OVERFLOW);
    }
    bool Raised() {
        const bool raised = std::fetestexcept(FE_OVERFLOW) != 0;
        std::fesetexceptflag(&before_, FE_OVERFLOW);
        return raised;
    }

  private:
    std::fexcept_t before_;
};
