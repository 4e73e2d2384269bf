#pragma once
/// The cases that both programs' main windows share, written once and run for each program: a
/// program describes its window in a small traits struct (RoomWindowProgram.h,
/// ShelterWindowProgram.h), and WindowCasesTest runs every case for the program of its test
/// executable; the program's own tests call the shared checks (CheckStartUp, …) where they need
/// them. (The two programs' windows cannot share one executable: their engines define record
/// types of the same names.)
///
/// A program's traits give:
///   using Window, Engine, View, Real;      the main window, its engine, picture view and time
///   kTitle, kLeastWidth, kMaxFreeDefault, kTimeAtStart, kCountAtStart, Menu()
///                                          the texts and sizes at start
///   kBuildFlowLine, kEraseFlowLines, kConfigure
///                                          the controls that differ in name or caption
///   kShortRun, kFirstStepTime, LockedDuringRuns(), FreeDuringRuns(), kLinesTracedDuringRun,
///   kSmallerMaximum, kNegativeMaximumError, kAbsurdMaximumError
///                                          the vortex run: its end time, what a run locks,
///                                          whether a flow line may be traced during it, the
///                                          refusals' texts
///   EndedAsAnUndisturbedRun(Window&, Real maxTime), CheckRunEnded(Window&, maxTime text),
///   CheckStoppedAtSecondStep(Real), CheckFirstStep(const Engine&)
///                                          where a run ends
///   ConfigurationDialog, TypeAChange(Dialog&), KeepsTheFirstConfiguration(const Engine&),
///   ShownValue(const Dialog&), kFirstShownValue, ChangeConfiguration(Dialog&, dialogs),
///   CheckNewConfiguration(Window&, dialogs, attached before)
///                                          the configuration command
///   kStartScale, kStartOriginX, kStartOriginAboveBottom, ZoomInCommands(), ZoomOutCommands(),
///   RestoreCommands(), ZoomedIn(View, QSize), ZoomedOut(View, QSize),
///   CheckPicture(Window&, ViewMoment), Redraw(Window&)
///                                          the picture's view and what it shows
///   SameState(const Engine&, const Engine&), SaveFilters(), kSaveSelectedFilter, kStartFolder,
///   VortexFileSize(const Engine&), ProposalAfterShortRun(), AddOwnState(Window&),
///   CheckOwnStateKept(Window&), AddLoadProposalRows(), SavedVortexAt(k),
///   ProposedMaximum(const Engine&)
///                                          the vortex files
///   kExportRun, kLaterExportRun, FlowLineStarts(), kFreeVortexInSvg, kExportCounts,
///   SampleField(Engine, nx, ny),
///   kExportSpacing, kNodesAtExportSpacing, kSpeedMapToggle, SpeedMapShown(Window),
///   kPointInTheAir, kPointOnAWall, ScenePicture(Window&, bool speedMap)
///                                          the results that leave the window
///   ScenePictureOver(Window&, const SpeedMapLayer*), kAverageRun, kAverageGridNodes, kTool
///                                          the time averages: the scene over a given layer, a
///                                          short run, the averages' grid, the program's tool

#include "WindowAverageCases.h"
#include "WindowControls.h"
#include "WindowFileCases.h"
#include "WindowResultCases.h"
#include "WindowRunCases.h"
#include "WindowViewCases.h"
