#include "platform/FlowLineNote.h"

#include <cstdlib>

#include "core/NumberText.h"

namespace {

/// Nodes along each side of the grid the proposal is chosen from; odd, so that one node is the
/// box's centre.
constexpr int kProposalNodes = 9;
/// A line that ends within this many steps of its start shows nothing of the flow: a speck of a
/// few pixels at the boundary.
constexpr size_t kFewestSteps = 3;

/// A coordinate as the proposal writes it: to the millimetre, with the decimal comma.
std::string Coordinate(Extended metres) {
    return numtext::FormatGeneral(static_cast<Extended>(RoundHalfEven(metres * 1000)) / 1000);
}

}  // namespace

std::optional<TRealPoint> StartInsideFlow(const FieldExportRegion& region) {
    const GridSpec grid = region.GridByCounts(kProposalNodes, kProposalNodes);
    constexpr int kCentre = kProposalNodes / 2;
    std::optional<TRealPoint> best;
    int bestDistance = 0;
    // The box's edges are left out: a start on the boundary leaves at once.
    for (int j = 1; j < kProposalNodes - 1; ++j)
        for (int i = 1; i < kProposalNodes - 1; ++i) {
            const TRealPoint node = grid.Node(i, j);
            const int distance = std::abs(i - kCentre) + std::abs(j - kCentre);
            if ((!best || distance < bestDistance) && region.Probe.InFlow(node)) {
                best = node;
                bestDistance = distance;
            }
        }
    return best;
}

std::string FlowLineWithoutStepNote(const TRealPointArray& line, double step, double maxLen,
                                    bool flowComputed, const FieldExportRegion& region) {
    std::string note;
    const size_t steps = line.empty() ? 0 : line.size() - 1;
    if (line.empty() || !region.Probe.InFlow(line.front()))
        note = "Начало линии тока лежит вне области течения";
    else if (steps == 0 && !flowComputed)
        // The attached vortices get their strengths when a run starts: until then no air moves.
        return "Поле скоростей еще не рассчитано, воздух неподвижен: нажмите «Начать», затем "
               "постройте линию тока";
    else if (steps == 0)
        note = "В начале линии тока воздух неподвижен";
    else if (steps < kFewestSteps && static_cast<double>(steps) * step <= maxLen)
        // The length allowed another step: the line met the boundary, or found still air.
        note = "Линия тока сразу вышла на границу области";
    else
        return {};
    if (const std::optional<TRealPoint> start = StartInsideFlow(region))
        note += ": начните ее внутри потока, например X = " + Coordinate(start->X) +
                "; Y = " + Coordinate(start->Y);
    return note;
}
