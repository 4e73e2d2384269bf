#include "roomflow/engine/RoomTexts.h"

std::string ElapsedTimeText(double curTime) {
    return ElapsedTimeLabel(curTime, 15);
}
