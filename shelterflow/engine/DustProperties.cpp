/*
 * Turns typed composition rows into size fractions, and checks a full set of dust properties
 * before a run uses them. Both paths finish in the same test of share sum and bound order. The
 * scalar properties sit in one table, which serves the range check and the lookup by name alike. A
 * returned string is the message for the user; nullopt means success.
 */
#include "shelterflow/engine/DustProperties.h"

#include <cmath>

#include "core/NumberText.h"

namespace shelter {
namespace {

const char* const kNotANumber = "Ошибка при вводе параметров дисперсного состава";
const char* const kNotPositive = "Диаметры частиц и доли фракций должны быть положительными";
const char* const kSharesSum = "Сумма долей фракций должна равняться 1";
const char* const kBoundsOrder = "Нижние границы фракций должны быть меньше верхних";

/// The composition checks that follow reading: shares adding up to 1, bounds in order.
std::optional<std::string> CheckFractionSums(const TFractionArray& fractions) {
    Extended sum = 0;
    for (const TFraction& f : fractions)
        sum += f.Share;
    // Rounded shares pass: three of 0.3333333 miss 1 by 1e-7, while three of 0.333 miss by 0.001
    // and are refused. An empty list sums to 0 and fails here.
    if (std::fabs(sum - 1) > 1e-6L) return kSharesSum;
    // Equal bounds are refused too, as RunConcentration divides each share by Upper - Lower.
    for (const TFraction& f : fractions)
        if (!(f.Lower < f.Upper)) return kBoundsOrder;
    return std::nullopt;
}

bool PositiveFinite(Extended v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

std::optional<std::string> ReadComposition(const std::vector<TCompositionRowTexts>& rows,
                                           TFractionArray& fractions) {
    // Filled apart from the output, so a failure at any row leaves the caller's fractions as they
    // were.
    TFractionArray read(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        Extended cells[3];
        for (int c = 0; c < 3; ++c) {
            if (!numtext::TryReadReal(rows[r][c], cells[c])) return kNotANumber;
            if (!(cells[c] > 0)) return kNotPositive;
        }
        // Bounds are scaled down a million times, so a typed 5 is stored as 5e-6; the share is
        // kept as typed.
        read[r] = {cells[0] / 1e6L, cells[1] / 1e6L, cells[2]};
    }
    if (auto failed = CheckFractionSums(read)) return failed;
    fractions = std::move(read);
    return std::nullopt;
}

const std::array<DustParameterField, 6>& DustParameterFields() {
    using D = TDustProperties;
    // Static storage keeps the pointers handed out by FindDustParameterField valid after the call.
    static const std::array<DustParameterField, 6> fields = {{
        {"InputConcentration", &D::InputConcentration, 7, "kg/m3", false,
         "Концентрация пыли в приточном воздухе должна быть положительным числом"},
        {"ParticleDensity", &D::ParticleDensity, 2, "kg/m3", false,
         "Плотность пылевых частиц должна быть положительным числом"},
        {"Mu", &D::Mu, 8, "Pa*s", false,
         "Коэффициент динамической вязкости воздуха должен быть положительным числом"},
        {"Hi", &D::Hi, 2, "", false,
         "Коэффициент динамической формы частицы должен быть положительным числом"},
        {"KoefF", &D::KoefF, 2, "", true,
         "Коэффициент трения скольжения не может быть отрицательным"},
        {"KoefK", &D::KoefK, 2, "", true,
         "Коэффициент восстановления при ударе не может быть отрицательным"},
    }};
    return fields;
}

const DustParameterField* FindDustParameterField(std::string_view name) {
    for (const DustParameterField& f : DustParameterFields())
        if (name == f.Name) return &f;
    return nullptr;
}

std::optional<std::string> CheckDustProperties(const TDustProperties& dust) {
    for (const DustParameterField& f : DustParameterFields()) {
        const Extended value = dust.*(f.Member);
        // The finiteness test is needed for NaN, which would pass both comparisons. A zero KoefF
        // is accepted, a zero Mu is not.
        if (!std::isfinite(value) || value < 0 || (value == 0 && !f.ZeroAllowed))
            return f.OutOfRange;
    }
    const size_t count = dust.Fractions.size();
    if (count < 1 || count > static_cast<size_t>(kMaxFractionCount))
        return "Количество фракций должно быть от 1 до 100";
    // Must precede the sum check, where a NaN share would compare false and slip through.
    for (const TFraction& f : dust.Fractions)
        if (!PositiveFinite(f.Lower) || !PositiveFinite(f.Upper) || !PositiveFinite(f.Share))
            return kNotPositive;
    return CheckFractionSums(dust.Fractions);
}

}  // namespace shelter
