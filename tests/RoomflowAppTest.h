#pragma once
/// Qt Test of the room flow's windows: the main window, the configuration dialog, the pulsation
/// dialogs and the about box, driven through their controls; the main window's cases that both
/// programs share come from WindowCasesTest. Run with QT_QPA_PLATFORM=offscreen.

#include "WindowCasesTest.h"

class RoomflowAppTest : public WindowCasesTest {
    Q_OBJECT
  private slots:
    // Main window
    void mainWindowInitialState();
    void failedCommandShowsErrorAndGoesOn_data();
    void failedCommandShowsErrorAndGoesOn();
    void noSecondRunInsideARun();
    void pictureGrowsWithTheWindow();
    void flowLinesAndDrawingOptions();
    void fileErrorsNameTheUsersFile();
    void fileOnTheCommandLineOpens();
    void informationReportInAMessageBox();
    void pulsationCommandsRecordAndChart();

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
