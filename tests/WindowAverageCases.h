#pragma once
/// The time averages of the field in both programs' main windows: sampled during the runs as
/// the tools' run --average-out samples them, kept over Continue and dropped with the flow, shown
/// as the speed layer's mean speed or intensity and exported as the tool writes them. Each case
/// takes a program's traits (see WindowCases.h).

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "WindowControls.h"
#include "WindowResultCases.h"
#include "platform/ResultExport.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/SpinField.h"
#include "platform/WindowAveraging.h"

namespace window_cases {

/// Exports the window's averages as CSV through the field export dialog.
template <class Program>
void ExportAverages(typename Program::Window& window, const QString& csv) {
    QVERIFY(AnswerModal([&] { Action(window, "miExportField")->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<FieldExportDialog*>(modal);
                            QVERIFY(dialog);
                            auto* averaged = Child<QCheckBox>(*dialog, "cbAveraged");
                            QVERIFY(averaged->isEnabled());
                            averaged->setChecked(true);
                            QVERIFY(!Child<SpinField>(*dialog, "edNX")->isEnabled());
                            Child<QLineEdit>(*dialog, "edCsvFile")->setText(csv);
                            Child<QLineEdit>(*dialog, "edVtkFile")->setText("");
                            Child<QPushButton>(*dialog, "btnOk")->click();
                        }));
}

/// What the program's tool writes for `run --max-time T --average-out F` and more arguments.
inline QByteArray ToolAverages(const char* tool, const QString& file, const QStringList& more) {
    QProcess process;
    process.start(tool, QStringList{"run", "--quiet", "--average-out", file} + more);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << process.readAllStandardError();
        return {};
    }
    return ReadAll(file);
}

inline int64_t Samples(const WindowAveraging& averaging) {
    return averaging.Result().Samples;
}

/// Rows of AveragesEqualTheToolsRunAverage: the window's start field and the tool's options.
inline void AddAverageWindowRows() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("toolFrom");
    QTest::newRow("half-way through the run") << QString() << QStringList{};
    QTest::newRow("from a given time") << QString("0,02") << QStringList{"--average-from", "0.02"};
}

/// A Start with the field averaged, exported from the window, is the tool's run --average-out of
/// the same run byte for byte; the same averages with the box left clear are none.
template <class Program>
void AveragesEqualTheToolsRunAverage() {
    QFETCH(QString, from);
    QFETCH(QStringList, toolFrom);
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    QTemporaryDir dir;
    SetText(window, "edMaxTime", Program::kAverageRun);
    SetText(window, "edAverageFrom", from);
    SetToggle(window, "cbAverageField", true);
    Button(window, "btnStart")->click();
    QVERIFY(dialogs.Texts(ScriptedUserDialogs::Kind::Error).isEmpty());
    QVERIFY(Samples(window.Averaging()) >= 3);
    const QString shown = dir.filePath("window.csv"), tool = dir.filePath("tool.csv");
    ExportAverages<Program>(window, shown);
    const QByteArray expected = ToolAverages(
        Program::kTool, tool,
        QStringList{"--max-time", QString(Program::kAverageRun).replace(',', '.')} + toolFrom);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(ReadAll(shown), expected);
    // The grid is the tool's default, every node with its row.
    QCOMPARE(CsvRows(expected).size(), 1 + Program::kAverageGridNodes);
}

/// The averages live over the runs of one flow: a Continue adds to them (as one run to its end
/// would have summed them), a run with the box clear adds nothing, and a Start, a loaded file or
/// a window start after the run's end (refused, changing nothing) say what happens to them.
template <class Program>
void AveragesLiveUntilTheFlowIsReplaced() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    const WindowAveraging& averaging = window.Averaging();
    SetToggle(window, "cbAverageField", true);
    SetText(window, "edAverageFrom", "0");
    SetText(window, "edMaxTime", "0,05");
    Button(window, "btnStart")->click();
    const int64_t first = Samples(averaging);
    QVERIFY(first >= 2);  // every fifth step from the first
    SetText(window, "edMaxTime", "0,1");
    Button(window, "btnContinue")->click();
    const AveragedField continued = averaging.Result();
    QVERIFY(continued.Samples > first);

    // One run to the same end, with the same window: the same sums to the bit.
    typename Program::Window single(dialogs);
    SetToggle(single, "cbAverageField", true);
    SetText(single, "edAverageFrom", "0");
    SetText(single, "edMaxTime", "0,1");
    Button(single, "btnStart")->click();
    const AveragedField whole = single.Averaging().Result();
    QCOMPARE(whole.Samples, continued.Samples);
    for (size_t k = 0; k < whole.Nodes.size(); ++k) {
        QCOMPARE(continued.Nodes[k].MeanU, whole.Nodes[k].MeanU);
        QCOMPARE(continued.Nodes[k].RmsV, whole.Nodes[k].RmsV);
    }

    // Clear: a Continue adds nothing and keeps what there is.
    SetToggle(window, "cbAverageField", false);
    SetText(window, "edMaxTime", "0,15");
    Button(window, "btnContinue")->click();
    QCOMPARE(Samples(averaging), continued.Samples);

    // A window that would begin after the run's end is refused before anything changes.
    SetToggle(window, "cbAverageField", true);
    SetText(window, "edAverageFrom", "5");
    const double timeBefore = window.Engine().CurTime;
    Button(window, "btnStart")->click();
    QCOMPARE(dialogs.Texts(ScriptedUserDialogs::Kind::Error),
             QStringList{"Осреднение поля: окно осреднения начинается после конца расчета "
                         "(0,15 с)"});
    QCOMPARE(double(window.Engine().CurTime), timeBefore);
    QCOMPARE(Samples(averaging), continued.Samples);

    // A load replaces the flow: no averages.
    QTemporaryDir dir;
    const QString saved = dir.filePath("saved.evt");
    dialogs.QueueFileName(saved);
    Action(window, "miSave")->trigger();
    dialogs.QueueFileName(saved);
    Action(window, "miLoad")->trigger();
    QVERIFY(!averaging.HasSamples());

    // A Start begins anew; with the box clear it has none.
    SetText(window, "edAverageFrom", "");
    SetText(window, "edMaxTime", "0,05");
    Button(window, "btnStart")->click();
    QVERIFY(averaging.HasSamples());
    SetToggle(window, "cbAverageField", false);
    Button(window, "btnStart")->click();
    QVERIFY(!averaging.HasSamples());
}

/// The speed layer's choice: the mean speed and the intensity are the averages' layers under the
/// scene, each with its caption under the colour bar; without averages the layer is empty and the
/// status bar says why.
template <class Program>
void SpeedLayerChoiceShowsTheAverages() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    window.show();
    auto* layer = Child<QComboBox>(window, "cbSpeedLayer");
    QCOMPARE(layer->count(), 3);
    SetText(window, "edMaxTime", Program::kAverageRun);
    SetToggle(window, Program::kSpeedMapToggle, true);

    // No averages yet: the mean layer shows nothing under the scene.
    layer->setCurrentIndex(int(SpeedLayerKind::MeanSpeed));
    QCOMPARE(window.Picture().Image(), Program::ScenePicture(window, false));
    QVERIFY(Text(window, "StatusPanel").startsWith("Осредненного поля нет"));

    SetToggle(window, "cbAverageField", true);
    SetText(window, "edAverageFrom", "0");
    Button(window, "btnStart")->click();
    const QImage instant = [&] {
        layer->setCurrentIndex(int(SpeedLayerKind::Instantaneous));
        return window.Picture().Image().copy();
    }();
    QCOMPARE(instant, Program::ScenePicture(window, true));
    QList<QImage> pictures{instant};
    for (const SpeedLayerKind kind : {SpeedLayerKind::MeanSpeed, SpeedLayerKind::Intensity}) {
        layer->setCurrentIndex(int(kind));
        const QImage shown = window.Picture().Image().copy();
        const PictureView view = window.ViewOfPicture();
        const SpeedMapLayer expected = AveragedMapLayer(window.Averaging().Result(), kind,
                                                        view.Scale, view.OriginX, view.OriginY);
        QCOMPARE(shown, Program::ScenePictureOver(window, &expected));
        QVERIFY(!Text(window, "StatusPanel").startsWith("Осредненного поля нет"));
        pictures << shown;
    }
    // Three different pictures, and three different captions under the bar.
    const QRect caption(window.Picture().Width() - 200, 20 + 150 + 14, 200, 14);
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            QVERIFY(pictures[a] != pictures[b]);
            QVERIFY(pictures[a].copy(caption) != pictures[b].copy(caption));
        }
}

}  // namespace window_cases
