#pragma once
/// Qt Test of faults a new user met in the shelter flow's windows: a text that is not a number in
/// the configuration, flow lines that show nothing, the picture on a larger window, runs held by
/// a dialog, the picture after a stopped run and the dust table's headings. Run with
/// QT_QPA_PLATFORM=offscreen.

#include <QObject>

class ShelterWindowFaultsTest : public QObject {
    Q_OBJECT
  private slots:
    // Configuration dialog
    void textThatIsNotANumberIsMarkedAndPreviewed_data();
    void textThatIsNotANumberIsMarkedAndPreviewed();

    // Flow lines
    void flowLineThatShowsNothingSaysWhy_data();
    void flowLineThatShowsNothingSaysWhy();
    void flowLineTracedDuringARunStaysVisible();
    void aMaximumThatWithholdsBirthsSaysSo();
    void flowLinesGoWithTheReplacedArea();

    // Picture
    void fitShowsTheWholeShelterOnALargerWindow();
    void stoppedRunsPictureIsDrawnWhole_data();
    void stoppedRunsPictureIsDrawnWhole();

    // Runs and dialogs
    void dialogOpenedBetweenStepsIsNotedAsAPause();

    // Tables
    void compositionHeadingsFitTheirColumns();
};
