#pragma once
/// Qt Test of the shelter flow's main window, driven through its pages, buttons, menu and picture.
/// Run with QT_QPA_PLATFORM=offscreen.

#include <QObject>

class ShelterflowAppTest : public QObject {
    Q_OBJECT
  private slots:
    // Start-up
    void startUpTextsAndInitialState();
    void pictureIsTheSceneOnACanvasOfItsSize();

    // Vortex runs
    void runUpdatesLabelsAndButtons();
    void stopThenContinueMatchesOneRun();
    void flagsRaisedBetweenStepsDoNotEndTheRun();
    void fileDialogCancelledDuringARun();
    void refusedRunChangesNothing_data();
    void refusedRunChangesNothing();
    void continueWithASmallerMaximumAsksFirst();
    void closingDuringARunClosesAfterItsStep();
    void startWhileAStoppedRunFinishes_data();
    void startWhileAStoppedRunFinishes();

    // Modes and the concentration run
    void pageSwitchRefusedDuringRuns();
    void concentrationRunShowsItsResults();
    void currentConcentrationOnRequest();
    void stoppedOrRefusedConcentrationRun();
    void concentrationOnAnUncomputedFlowAsksFirst_data();
    void concentrationOnAnUncomputedFlowAsksFirst();

    // Picture
    void zoomPanAndRestoreTheView();
    void flowLinesAndDrawingToggles();

    // Files and dialogs
    void saveAndLoadThroughTheWindow();
    void loadProposesTheNextRun_data();
    void loadProposesTheNextRun();
    void refusedOrCancelledLoadChangesNothing();
    void aLoadedFileRemovesTheParticles();
    void configurationCommandResetsTheRun();
    void dustCommandAppliesOnlyOnOk();

    // Results that leave the window
    void savedPictureEqualsTheWindowsPicture();
    void flowLinesSavedAsATable();
    void fieldExportWritesTheChosenGrid();
    void speedMapUnderThePicture();
};
