#pragma once
/// The properties of the dust carried in with the inflowing air, and the checks that keep the
/// particle motion meaningful.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Records.h"

namespace shelter {

/// Dust parameters, with the values a fresh program starts from.
struct TDustProperties {
    Extended InputConcentration = 3e-5L;  ///< dust in the inflowing air, kg/m3
    Extended ParticleDensity = 3500;      ///< particle material, kg/m3
    Extended Mu = 1.78e-5L;               ///< dynamic viscosity of air, Pa*s
    Extended Hi = 1;                      ///< dynamic shape coefficient of a particle
    Extended KoefF = 0.5L;  ///< sliding friction of a wall impact (0: the wall does not grip)
    Extended KoefK = 0.5L;  ///< restitution of a wall impact (0: no bounce, 1: perfect bounce)
    /// The dispersed composition, contiguous: each Upper is the next fraction's Lower.
    TFractionArray Fractions = {{3e-5L, 5e-5L, 0.4L}, {5e-5L, 7e-5L, 0.6L}};
};

/// One dust parameter: the name the command-line tool's --set takes, its member, the decimals of
/// the dust dialog's field, its unit, and the range CheckDustProperties holds it to (above zero,
/// or for the impact coefficients zero and above) with the message of a value outside it.
struct DustParameterField {
    const char* Name;
    Extended TDustProperties::*Member;
    int Decimals;
    const char* Unit;  ///< "" for a pure number
    bool ZeroAllowed;
    const char* OutOfRange;
};

/// The parameters in the order the dialog shows and checks them.
const std::array<DustParameterField, 6>& DustParameterFields();
const DustParameterField* FindDustParameterField(std::string_view name);

/// The most fractions a composition may have.
inline constexpr int kMaxFractionCount = 100;

/// One row of the composition as the user types it: lower and upper bound in micrometres, share.
using TCompositionRowTexts = std::array<std::string, 3>;

/// Reads the composition table as typed, row by row and cell by cell: every cell a number greater
/// than zero, the shares adding up to 1 within 1e-6, each lower bound below its upper bound.
/// Returns the message of the first failed check, or nothing and the fractions (bounds in metres)
/// in `fractions`, which is left alone on failure.
std::optional<std::string> ReadComposition(const std::vector<TCompositionRowTexts>& rows,
                                           TFractionArray& fractions);

/// Checks the dust properties before a concentration run changes anything: the concentration,
/// density, viscosity and shape coefficient finite and positive, the impact coefficients finite
/// and not negative, and the composition as ReadComposition checks it (1 to 100 fractions).
/// Returns the message of the first failed check.
std::optional<std::string> CheckDustProperties(const TDustProperties& dust);

}  // namespace shelter
