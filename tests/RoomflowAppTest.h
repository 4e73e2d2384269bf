#pragma once
/// Qt Test of the room flow's windows: the main window, the configuration dialog, the pulsation
/// dialogs and the about box, driven through their controls. Run with QT_QPA_PLATFORM=offscreen.

#include <QObject>

class RoomflowAppTest : public QObject {
    Q_OBJECT
  private slots:
    // Main window
    void mainWindowInitialState();
    void runUpdatesLabelsAndButtons();
    void stopThenContinueMatchesOneRun();
    void flagsRaisedBetweenStepsDoNotEndTheRun();
    void fileDialogCancelledDuringARun();
    void continueWithASmallerMaximumAsksFirst();
    void refusedRunChangesNothing_data();
    void refusedRunChangesNothing();
    void failedCommandShowsErrorAndGoesOn_data();
    void failedCommandShowsErrorAndGoesOn();
    void noSecondRunInsideARun();
    void startWhileAStoppedRunFinishes_data();
    void startWhileAStoppedRunFinishes();
    void closingDuringARunClosesAfterItsStep();
    void zoomPanAndRestoreTheView();
    void pictureGrowsWithTheWindow();
    void flowLinesAndDrawingOptions();
    void saveAndLoadThroughTheWindow();
    void fileErrorsNameTheUsersFile();
    void loadFillsRunFields_data();
    void loadFillsRunFields();
    void refusedOrCancelledLoadChangesNothing();
    void informationReportInAMessageBox();
    void configurationCommandAppliesOnlyOnOk();
    void pulsationCommandsRecordAndChart();

    // Results that leave the window
    void savedPictureEqualsTheWindowsPicture();
    void flowLinesSavedAsATable();
    void fieldExportWritesTheChosenGrid();
    void speedMapUnderThePicture();

    // Configuration dialog
    void areaParamsChecks_data();
    void areaParamsChecks();
    void areaParamsConfirmsBeforeAccepting();
    void areaParamsCancelRunsNoCheck();
    void areaParamsInflowSpeedFollowsValidInput();
    void areaParamsPreviewShowsRoomAndMarkers();
    void areaParamsPreviewZoomByClicks();
    void areaParamsPreviewKeepsLastValidPicture();

    // Pulsation set-up dialog
    void pulsationSetupRefusesMissingCoordinates();
    void pulsationSetupUncheckedAcceptsAnything();
    void pulsationSetupShowsEngineSettings();
    void pulsationSetupBrowsesForFile();

    // Pulsation viewer
    void viewerShowsMeansAndFluctuations();
    void viewerSwitchesPoints();
    void viewerShowsTinyFluctuations();
    void viewerRefusesUnusableFiles_data();
    void viewerRefusesUnusableFiles();
    void axisValueTexts_data();
    void axisValueTexts();
    void axisScalesCoverTheData_data();
    void axisScalesCoverTheData();
    void axisUnits_data();
    void axisUnits();

    // About box
    void aboutBoxTexts();
};
