/*
 * Builds the whole table in one string; with no lines, only the header is returned.
 */
#include "core/FlowLineTable.h"

#include "core/VelocityGrid.h"

std::string FlowLinesCsv(const TRealPointMatr& lines) {
    std::string out = "line,point,x,y\n";
    for (size_t k = 0; k < lines.size(); ++k)
        for (size_t i = 0; i < lines[k].size(); ++i) {
            // The second line's first point gives a row starting "2,0,".
            out += std::to_string(k + 1) + ',' + std::to_string(i) + ',' +
                   ExactDecimal(lines[k][i].X) + ',' + ExactDecimal(lines[k][i].Y) + '\n';
        }
    return out;
}
