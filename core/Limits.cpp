/*
 * Refuses oversized or malformed requests by throwing InvalidInput with a message for the user;
 * acceptable values simply return.
 */
#include "core/Limits.h"

#include <cmath>
#include <string>

#include "core/Numeric.h"
#include "core/RunControl.h"

void CheckUnknownCount(int64_t unknowns) {
    if (unknowns > kMaxUnknowns)
        throw InvalidInput(
            "Слишком много неизвестных в системе уравнений: " + std::to_string(unknowns) +
            " (не более " + std::to_string(kMaxUnknowns) + "); увеличьте расстояние между вихрями");
}

void CheckFlowLineInput(double X, double Y, double Step, double MaxLen) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(Step > 0) || !std::isfinite(Step))
        throw InvalidInput("Шаг построения линии тока должен быть больше нуля");
    if (!std::isfinite(X) || !std::isfinite(Y) || std::isnan(MaxLen))
        throw InvalidInput("Координаты начала линии тока заданы некорректно");
    // A negative MaxLen skips this bound, while an infinite one fails it. With Step 0.5, 49999
    // gives exactly 100000 and passes; 49999.5 is refused.
    if (MaxLen >= 0 && !(static_cast<Extended>(MaxLen) / Step + 2 <= kMaxFlowLinePoints))
        throw InvalidInput("Линия тока слишком длинная: не более " +
                           std::to_string(kMaxFlowLinePoints) +
                           " точек; увеличьте шаг или уменьшите длину");
}
