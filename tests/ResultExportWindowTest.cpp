// Results that leave the room flow's window: the picture, the flow lines, the velocity field and
// the speed picture under the flow, as both programs' windows give them.

#include "RoomWindowProgram.h"
#include "RoomflowAppTest.h"

void RoomflowAppTest::savedPictureEqualsTheWindowsPicture() {
    window_cases::SavedPictureEqualsTheWindowsPicture<RoomProgram>();
}

void RoomflowAppTest::flowLinesSavedAsATable() {
    window_cases::FlowLinesSavedAsATable<RoomProgram>();
}

void RoomflowAppTest::fieldExportWritesTheChosenGrid() {
    window_cases::FieldExportWritesTheChosenGrid<RoomProgram>();
}

void RoomflowAppTest::speedMapUnderThePicture() {
    window_cases::SpeedMapUnderThePicture<RoomProgram>();
}
