#pragma once
/// Qt Test of the shelter flow's dialogs: the configuration dialog with its preview, the dust
/// properties dialog and the result window, driven through their controls. Run with
/// QT_QPA_PLATFORM=offscreen.

#include <QObject>

class ShelterDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    // Configuration dialog
    void areaParamsChecks_data();
    void areaParamsChecks();
    void areaParamsDerivedLengths();
    void areaParamsConfirmsBeforeAccepting();
    void areaParamsCancelRunsNoCheck();
    void areaParamsLoadFollowsCommandOrder();
    void areaParamsLoadStoreRoundTrip();
    void areaParamsEqualTheToolsSettings();
    void areaParamsStoreKeepsCylinderWhenOff();
    void areaParamsPreviewPicture();
    void areaParamsPreviewCylinder();
    void areaParamsPreviewZoomByClicks();
    void areaParamsPreviewKeepsLastValidPicture();

    // Dust properties dialog
    void dustInitialTexts();
    void dustLowerBoundCopiedIntoUpper();
    void dustFollowingCellsGreyAndLocked();
    void dustUpArrowNumbersAndFillsNewRow();
    void dustEnterMovesToTheNextCell_data();
    void dustEnterMovesToTheNextCell();
    void dustChecks_data();
    void dustChecks();
    void dustRoundsThroughTheDialog();

    // Result window
    void resultWindowShowsLatestResults();
};
