#pragma once
/// Qt Test of the shelter flow's main window, driven through its pages, buttons, menu and picture;
/// the cases that both programs' windows share come from WindowCasesTest. Run with
/// QT_QPA_PLATFORM=offscreen.

#include "WindowCasesTest.h"

class ShelterflowAppTest : public WindowCasesTest {
    Q_OBJECT
  private slots:
    // Start-up
    void startUpTextsAndInitialState();
    void pictureIsTheSceneOnACanvasOfItsSize();

    // Modes and the concentration run
    void pageSwitchRefusedDuringRuns();
    void concentrationRunShowsItsResults();
    void currentConcentrationOnRequest();
    void stoppedOrRefusedConcentrationRun();
    void concentrationOnAnUncomputedFlowAsksFirst_data();
    void concentrationOnAnUncomputedFlowAsksFirst();
    void replicasShowTheirSpreadAndOneRunAsBefore();

    // Picture
    void originZoomsAboutTheCentre();
    void flowLinesAndDrawingToggles();

    // Files and dialogs
    void aLoadedFileRemovesTheParticles();
    void dustCommandAppliesOnlyOnOk();
};
