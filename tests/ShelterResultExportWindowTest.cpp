// Results that leave the shelter's window: the picture, the flow lines, the velocity field and
// the speed picture under the flow, as both programs' windows give them.

#include "ShelterWindowProgram.h"
#include "ShelterflowAppTest.h"

void ShelterflowAppTest::savedPictureEqualsTheWindowsPicture() {
    window_cases::SavedPictureEqualsTheWindowsPicture<ShelterProgram>();
}

void ShelterflowAppTest::flowLinesSavedAsATable() {
    window_cases::FlowLinesSavedAsATable<ShelterProgram>();
}

void ShelterflowAppTest::fieldExportWritesTheChosenGrid() {
    window_cases::FieldExportWritesTheChosenGrid<ShelterProgram>();
}

void ShelterflowAppTest::speedMapUnderThePicture() {
    window_cases::SpeedMapUnderThePicture<ShelterProgram>();
}
