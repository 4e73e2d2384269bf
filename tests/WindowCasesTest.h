#pragma once
/// The main-window cases that both programs share, as the slots of a Qt Test base class: each
/// program's window test class derives from it, and WindowCasesTest.cpp, built into each
/// program's test executable, runs every case for that executable's program (WINDOW_PROGRAM, from
/// WINDOW_PROGRAM_HEADER). Run with QT_QPA_PLATFORM=offscreen.

#include <QObject>

class WindowCasesTest : public QObject {
    Q_OBJECT
  private slots:
    // Vortex runs
    void runUpdatesLabelsAndButtons();
    void stopThenContinueMatchesOneRun();
    void flagsRaisedBetweenStepsDoNotEndTheRun();
    void fileDialogCancelledDuringARun();
    void continueWithASmallerMaximumAsksFirst();
    void refusedRunChangesNothing_data();
    void refusedRunChangesNothing();
    void startWhileAStoppedRunFinishes_data();
    void startWhileAStoppedRunFinishes();
    void closingDuringARunClosesAfterItsStep();
    void configurationCommandResetsTheRun();

    // Picture
    void zoomPanAndRestoreTheView();

    // Files
    void saveAndLoadThroughTheWindow();
    void refusedOrCancelledLoadChangesNothing();
    void loadProposesTheNextRun_data();
    void loadProposesTheNextRun();

    // Results that leave the window
    void savedPictureEqualsTheWindowsPicture();
    void flowLinesSavedAsATable();
    void fieldExportWritesTheChosenGrid();
    void speedMapUnderThePicture();

    // Time averages of the field
    void averagesEqualTheToolsRunAverage_data();
    void averagesEqualTheToolsRunAverage();
    void averagesLiveUntilTheFlowIsReplaced();
    void speedLayerChoiceShowsTheAverages();
};
