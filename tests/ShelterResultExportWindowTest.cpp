// Results that leave the shelter's window: the picture, the speed picture under the flow, the
// flow lines and the velocity field.

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "RoomflowAppTestSupport.h"
#include "ShelterflowAppTest.h"
#include "TestSupport.h"
#include "platform/QtCanvas.h"
#include "platform/ResultExport.h"
#include "platform/ScriptedUserDialogs.h"
#include "shelterflow/app/MainWindow.h"
#include "shelterflow/engine/ShelterField.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;

/// A window after a short vortex run, with one flow line.
void RunAndTraceALine(ShelterMainWindow& window) {
    Child<QLineEdit>(window, "edMaxTime")->setText("0,1");
    Child<QPushButton>(window, "btnStart")->click();
    Child<QLineEdit>(window, "edX")->setText("0,5");
    Child<QLineEdit>(window, "edY")->setText("0,3");
    Child<QPushButton>(window, "btnBuildFlowLine")->click();
}

void Trigger(const ShelterMainWindow& window, const char* action) {
    window.findChild<QAction*>(QString::fromUtf8(action))->trigger();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void ShelterflowAppTest::resultsLeaveTheWindow() {
    ScriptedUserDialogs dialogs;
    ShelterMainWindow window(dialogs);
    window.show();
    RunAndTraceALine(window);
    const ShelterEngine& engine = window.Engine();
    QCOMPARE(engine.FlowLineCount, 1);
    QTemporaryDir dir;

    // The picture as shown, pixel for pixel.
    dialogs.QueueFileName(dir.filePath("shelter"));
    Trigger(window, "miSavePicture");
    QCOMPARE(QImage(dir.filePath("shelter.png")).convertToFormat(QImage::Format_RGB32),
             window.Picture().Image().convertToFormat(QImage::Format_RGB32));

    // The flow line as a table that starts at its start.
    dialogs.QueueFileName(dir.filePath("lines.csv"));
    Trigger(window, "miSaveFlowLines");
    const QList<QByteArray> rows = ReadAll(dir.filePath("lines.csv")).trimmed().split('\n');
    QCOMPARE(rows.value(0), QByteArray("line,point,x,y"));
    QCOMPARE(rows.size(), 1 + int(engine.FlowLines[0].size()));
    const QList<QByteArray> first = rows.value(1).split(',');
    QCOMPARE(first.size(), 4);
    QCOMPARE(first[0] + "," + first[1], QByteArray("1,0"));
    QVERIFY(SameBits(std::strtold(first[2].constData(), nullptr), engine.FlowLines[0][0].X));
    QVERIFY(SameBits(std::strtold(first[3].constData(), nullptr), engine.FlowLines[0][0].Y));

    // The velocity field of the shelter on a 6 x 5 grid, as the engine's flow gives it.
    const QString csv = dir.filePath("field.csv");
    QVERIFY(AnswerModal([&] { Trigger(window, "miExportField"); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<FieldExportDialog*>(modal);
                            QVERIFY(dialog);
                            Child<QLineEdit>(*dialog, "edCsvFile")->setText(csv);
                            Child<SpinField>(*dialog, "edNX")->SetValue(6);
                            Child<SpinField>(*dialog, "edNY")->SetValue(5);
                            Child<QPushButton>(*dialog, "btnOk")->click();
                        }));
    const VelocityGridField field =
        SampleVelocityGrid(ShelterGridByCounts(engine, 6, 5), ShelterFlowProbe(engine), 1);
    QCOMPARE(ReadAll(csv), QByteArray::fromStdString(VelocityGridCsv(field)));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
}

void ShelterflowAppTest::speedMapUnderThePicture() {
    ScriptedUserDialogs dialogs;
    ShelterMainWindow window(dialogs);
    window.show();
    RunAndTraceALine(window);
    const QImage plain = window.Picture().Image().copy();
    QAction* toggle = window.findChild<QAction*>("tbDrawSpeedMap");
    QVERIFY(!toggle->isChecked());
    toggle->trigger();  // down, and the picture redrawn

    // The window's picture is the scene over the speed layer of its view.
    const QtCanvas& shown = window.Picture();
    QtCanvas expected(shown.Width(), shown.Height());
    ShelterScene scene(window.Engine());
    const SpeedMapLayer layer =
        SampleShelterSpeedMap(window.Engine(), window.View(), shown.Width(), shown.Height());
    QVERIFY(layer.Top > 0);
    scene.Underlay = [&](Canvas& c) { layer.Draw(c); };
    scene.DrawArea(expected, window.View(), true, false, true);
    scene.DrawParticles(expected);
    QCOMPARE(shown.Image(), expected.Image());
    // The air is coloured; the left wall stays black over it.
    const PixelPoint middle = scene.ToPixel({0.5, 0.35}), wall = scene.ToPixel({0, 0.35});
    QVERIFY(!(shown.PixelAt(middle.X, middle.Y) == kWhite));
    QVERIFY(shown.PixelAt(wall.X, wall.Y) == kBlack);

    // A run's repaints leave the interior white; the run's end shows the map of its flow.
    Child<QLineEdit>(window, "edMaxTime")->setText("0,2");
    Child<QPushButton>(window, "btnContinue")->click();
    QVERIFY(window.Picture().Image() != expected.Image());
    QVERIFY(!(window.Picture().PixelAt(middle.X, middle.Y) == kWhite));

    // Up again: the plain picture of the flow reached.
    toggle->trigger();
    QtCanvas plainNow(shown.Width(), shown.Height());
    ShelterScene plainScene(window.Engine());
    plainScene.DrawArea(plainNow, window.View(), true, false, true);
    plainScene.DrawParticles(plainNow);
    QCOMPARE(window.Picture().Image(), plainNow.Image());
    QVERIFY(plain != plainNow.Image());  // the flow has moved on since the first picture
}
