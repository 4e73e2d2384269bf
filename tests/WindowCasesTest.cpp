// The shared main-window cases, run for the program that this test executable is built for.

#include "WindowCasesTest.h"

#include WINDOW_PROGRAM_HEADER

using Program = WINDOW_PROGRAM;
using namespace window_cases;

// Runs the shared case templates for the one program chosen at build time, each slot handing over
// to its template. A failed QVERIFY or QCOMPARE returns only from the function it stands in, so
// code added after such a call would still run.
void WindowCasesTest::runUpdatesLabelsAndButtons() {
    RunUpdatesLabelsAndButtons<Program>();
}

void WindowCasesTest::stopThenContinueMatchesOneRun() {
    StopThenContinueMatchesOneRun<Program>();
}

void WindowCasesTest::flagsRaisedBetweenStepsDoNotEndTheRun() {
    FlagsRaisedBetweenStepsDoNotEndTheRun<Program>();
}

void WindowCasesTest::fileDialogCancelledDuringARun() {
    FileDialogCancelledDuringARun<Program>();
}

void WindowCasesTest::continueWithASmallerMaximumAsksFirst() {
    ContinueWithASmallerMaximumAsksFirst<Program>();
}

// Qt Test pairs this slot with the test by its _data suffix, calls it first and then runs the test
// once per row.
void WindowCasesTest::refusedRunChangesNothing_data() {
    AddRefusedRunRows<Program>();
}

void WindowCasesTest::refusedRunChangesNothing() {
    RefusedRunChangesNothing<Program>();
}

void WindowCasesTest::startWhileAStoppedRunFinishes_data() {
    AddFinishingClickRows();
}

void WindowCasesTest::startWhileAStoppedRunFinishes() {
    // The variable's name and type must match the int column "delivery", because QFETCH looks the
    // column up by both.
    QFETCH(int, delivery);
    StartWhileAStoppedRunFinishes<Program>(FinishingClick(delivery));
}

void WindowCasesTest::closingDuringARunClosesAfterItsStep() {
    ClosingDuringARunClosesAfterItsStep<Program>();
}

void WindowCasesTest::configurationCommandResetsTheRun() {
    ConfigurationCommandResetsTheRun<Program>();
}

void WindowCasesTest::zoomPanAndRestoreTheView() {
    ZoomPanAndRestoreTheView<Program>();
}

void WindowCasesTest::saveAndLoadThroughTheWindow() {
    SaveAndLoadThroughTheWindow<Program>();
}

// The case queues one file name for two loads, so the second load meets the cancelled dialog.
void WindowCasesTest::refusedOrCancelledLoadChangesNothing() {
    RefusedOrCancelledLoadChangesNothing<Program>();
}

void WindowCasesTest::loadProposesTheNextRun_data() {
    // Columns must exist before a row is added, and the program's rows must give their values in
    // this column order.
    AddLoadProposalColumns();
    Program::AddLoadProposalRows();
}

// The template fetches the row itself. With freeCount 30 the file is saved with a maximum of 100,
// with 250 it is 250.
void WindowCasesTest::loadProposesTheNextRun() {
    LoadProposesTheNextRun<Program>();
}

void WindowCasesTest::savedPictureEqualsTheWindowsPicture() {
    SavedPictureEqualsTheWindowsPicture<Program>();
}

void WindowCasesTest::flowLinesSavedAsATable() {
    FlowLinesSavedAsATable<Program>();
}

void WindowCasesTest::fieldExportWritesTheChosenGrid() {
    FieldExportWritesTheChosenGrid<Program>();
}

void WindowCasesTest::speedMapUnderThePicture() {
    SpeedMapUnderThePicture<Program>();
}

void WindowCasesTest::averagesEqualTheToolsRunAverage_data() {
    // Takes no program, so both executables get the same rows.
    AddAverageWindowRows();
}

void WindowCasesTest::averagesEqualTheToolsRunAverage() {
    AveragesEqualTheToolsRunAverage<Program>();
}

void WindowCasesTest::averagesLiveUntilTheFlowIsReplaced() {
    AveragesLiveUntilTheFlowIsReplaced<Program>();
}

void WindowCasesTest::speedLayerChoiceShowsTheAverages() {
    SpeedLayerChoiceShowsTheAverages<Program>();
}
