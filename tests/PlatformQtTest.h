/*
 * Declares the test slots that Qt Test finds through the meta-object and runs in the order of
 * declaration. A slot whose name ends in _data runs before its namesake and supplies the rows, and
 * the namesake then runs once for each row. The object has no fields of its own, so the tests pass
 * nothing to each other through it.
 */
#pragma once
/// Qt Test of the platform layer: the drawing surface, the number field and the dialog
/// services. Run with QT_QPA_PLATFORM=offscreen.

#include <QObject>

// Q_OBJECT and the private slots section are what make a function a test: one declared elsewhere
// in the class would compile but not run. A _data slot must match its test's name exactly,
// otherwise it is run as a test itself.
class PlatformQtTest : public QObject {
    Q_OBJECT
  private slots:
    // The files a desktop program is asked to open
    void filesOnTheCommandLine_data();
    // Runs once per row of the _data slot above; both bodies are in ProgramStartTest.cpp.
    void filesOnTheCommandLine();

    // QtCanvas: lines
    void lineExcludesEndPixel_data();
    void lineExcludesEndPixel();
    void zeroLengthLineDrawsNothing();
    void polylineJoinsWithoutGapsOrRepeats();
    void penPatterns_data();
    void penPatterns();
    void penPatternCarriesAcrossLineToAndRestartsAtMoveTo();

    // QtCanvas: shapes
    void rectangleEdgesAndFill_data();
    void rectangleEdgesAndFill();
    void ellipseOccupiesExactlyItsBox_data();
    void ellipseOccupiesExactlyItsBox();
    void polygonFillsByEvenOddRule();
    void polygonConvexFillAndOutline();
    void arcRunsCounterClockwise();
    void arcWithEqualRaysIsTheWholeOutline();

    // QtCanvas: pixels, text, clipping, image
    void setPixelInsideAndOutside();
    void clippedDrawingMatchesUnclippedPicture();
    void farOffPictureDrawingIsIgnored();
    void textHasOpaqueBackgroundInPenColour();
    void resizeAndSavePng();

    // SpinField
    void spinRoundsToDecimals_data();
    void spinRoundsToDecimals();
    void spinClampsWhenSet_data();
    void spinClampsWhenSet();
    void spinTypingIsUnboundedUntilLeft_data();
    void spinTypingIsUnboundedUntilLeft();
    void spinNonNumberReadsAsMinimum_data();
    void spinNonNumberReadsAsMinimum();
    void spinArrowsStepAndClamp_data();
    void spinArrowsStepAndClamp();
    void spinSignalsFollowValueChanges();
    void spinReadOnlyTextAllowsOnlyArrows();
    void spinDecimalsAndTypeRewriteTheText();

    // Dialog services
    void fileFiltersConvertToQtForm_data();
    void fileFiltersConvertToQtForm();
    void defaultExtension_data();
    void defaultExtension();
    void runCommandShowsFieldErrors_data();
    void runCommandShowsFieldErrors();
    void runCommandShowsAnyStdException();
    void extendedFieldIsReadWithoutDoubleRounding();
    void scriptedDialogsAnswerFromQueuesAndRecord();
    void dialogsReporterShowsMessages();
    void fileNameEditBrowses();
    void qtConfirmBox_data();
    void qtConfirmBox();
    void qtErrorAndMessageBoxes();
    void qtSaveFileDialog();
    void toolkitTextsInRussian();
};
