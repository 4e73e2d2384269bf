// Results that leave the room flow's window: the picture, the flow lines, the velocity field and
// the speed picture under the flow.

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cstdlib>

#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"
#include "TestSupport.h"
#include "core/FlowLineTable.h"
#include "platform/QtCanvas.h"
#include "platform/ResultExport.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/MainWindow.h"
#include "roomflow/engine/RoomField.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;

void RunTo(MainWindow& window, const char* maxTime) {
    Child<QLineEdit>(window, "edMaxTime")->setText(QString::fromUtf8(maxTime));
    Child<QPushButton>(window, "btnStart")->click();
}

void Trigger(const MainWindow& window, const char* action) {
    window.findChild<QAction*>(QString::fromUtf8(action))->trigger();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The rows of a CSV text, split into their cells.
QList<QStringList> CsvRows(const QByteArray& text) {
    QList<QStringList> rows;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty()) rows.append(QString::fromUtf8(line).split(','));
    return rows;
}

}  // namespace

void RoomflowAppTest::savedPictureEqualsTheWindowsPicture() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    RunTo(window, "0,05");
    Child<QPushButton>(window, "Button2")->click();  // a flow line in the picture too
    QTemporaryDir dir;
    dialogs.QueueFileName(dir.filePath("picture"));
    Trigger(window, "miSavePicture");
    QCOMPARE(dialogs.FileRequests().last().Title, QString("Сохранить рисунок"));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    // The extension is added to a name typed without one.
    const QImage saved(dir.filePath("picture.png"));
    const QImage& shown = window.Picture().Image();
    QCOMPARE(saved.size(), shown.size());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));

    // A name ending in .svg writes the picture in vector form: a well-formed SVG document of the
    // picture's size with the free vortices (red) and the flow line (blue) in it.
    dialogs.QueueFileName(dir.filePath("picture.svg"));
    Trigger(window, "miSavePicture");
    const QByteArray svg = ReadAll(dir.filePath("picture.svg"));
    QXmlStreamReader xml(svg);
    int elements = 0;
    QString rootSize;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && elements++ == 0)
            rootSize = xml.attributes().value("width").toString() + "x" +
                       xml.attributes().value("height").toString();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(rootSize, QString("%1x%2").arg(shown.width()).arg(shown.height()));
    QVERIFY(elements > 100);
    QVERIFY(svg.contains("fill=\"#ff0000\""));
    QVERIFY(svg.contains("stroke=\"#0000ff\""));

    // A place where no file can be written is an error that names the file.
    dialogs.QueueFileName(dir.filePath("no/such/folder/picture.png"));
    Trigger(window, "miSavePicture");
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QVERIFY(dialogs.Texts(Kind::Error)[0].contains("picture.png"));
}

void RoomflowAppTest::flowLinesSavedAsATable() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    RunTo(window, "0,05");
    QTemporaryDir dir;
    // Nothing to save yet: said so, and no file dialog.
    Trigger(window, "miSaveFlowLines");
    QCOMPARE(dialogs.Texts(Kind::Message), QStringList{"Линии тока не построены"});
    QVERIFY(dialogs.FileRequests().isEmpty());

    Child<QPushButton>(window, "Button2")->click();
    Child<QLineEdit>(window, "edY")->setText("1,5");
    Child<QPushButton>(window, "Button2")->click();
    const RoomEngine& engine = window.Engine();
    QCOMPARE(engine.FlowLineCount, 2);
    dialogs.QueueFileName(dir.filePath("lines"));
    Trigger(window, "miSaveFlowLines");
    const QList<QStringList> rows = CsvRows(ReadAll(dir.filePath("lines.csv")));
    QCOMPARE(rows.value(0), (QStringList{"line", "point", "x", "y"}));
    QCOMPARE(rows.size(), 1 + int(engine.FlowLines[0].size() + engine.FlowLines[1].size()));
    // Every point reads back to the engine's coordinates exactly.
    int row = 1;
    for (int k = 0; k < 2; ++k)
        for (size_t i = 0; i < engine.FlowLines[k].size(); ++i, ++row) {
            const QStringList& r = rows[row];
            QCOMPARE(r[0].toInt(), k + 1);
            QCOMPARE(r[1].toInt(), int(i));
            QVERIFY(SameBits(std::strtold(r[2].toUtf8().constData(), nullptr),
                             engine.FlowLines[k][i].X));
            QVERIFY(SameBits(std::strtold(r[3].toUtf8().constData(), nullptr),
                             engine.FlowLines[k][i].Y));
        }
}

void RoomflowAppTest::fieldExportWritesTheChosenGrid() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    RunTo(window, "0,05");
    QTemporaryDir dir;
    const QString csv = dir.filePath("field.csv"), vtk = dir.filePath("field.vtk");

    // Refusals keep the dialog open with a message; then an export of 7 x 5 nodes.
    QVERIFY(AnswerModal([&] { Trigger(window, "miExportField"); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<FieldExportDialog*>(modal);
                            QVERIFY(dialog);
                            QCOMPARE(dialog->windowTitle(), QString("Экспорт поля скоростей"));
                            auto* ok = Child<QPushButton>(*dialog, "btnOk");
                            ok->click();
                            QVERIFY(dialog->isVisible());
                            Child<QLineEdit>(*dialog, "edCsvFile")->setText(csv);
                            Child<QLineEdit>(*dialog, "edVtkFile")->setText(csv);
                            ok->click();
                            QVERIFY(dialog->isVisible());
                            Child<QLineEdit>(*dialog, "edVtkFile")->setText(vtk);
                            Child<SpinField>(*dialog, "edNX")->SetValue(7);
                            Child<SpinField>(*dialog, "edNY")->SetValue(5);
                            ok->click();
                        }));
    QCOMPARE(dialogs.Texts(Kind::Message), (QStringList{"Укажите файл CSV или файл VTK (или оба)",
                                                        "Файлы CSV и VTK должны быть разными"}));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    // The same field as the engine's flow sampled on the room's 7 x 5 grid.
    const RoomEngine& engine = window.Engine();
    const VelocityGridField field =
        SampleVelocityGrid(RoomGridByCounts(engine, 7, 5), RoomFlowProbe(engine), 1);
    QCOMPARE(ReadAll(csv), QByteArray::fromStdString(VelocityGridCsv(field)));
    QVERIFY(ReadAll(vtk).contains("DIMENSIONS 7 5 1"));

    // By spacing: 1 m over the 5 x 3 m room gives 6 x 4 nodes.
    QVERIFY(AnswerModal([&] { Trigger(window, "miExportField"); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<FieldExportDialog*>(modal);
                            Child<QRadioButton>(*dialog, "rbStep")->setChecked(true);
                            Child<SpinField>(*dialog, "edGridStep")->SetValue(1);
                            Child<QLineEdit>(*dialog, "edVtkFile")->setText("");
                            Child<QPushButton>(*dialog, "btnOk")->click();
                        }));
    QCOMPARE(CsvRows(ReadAll(csv)).size(), 1 + 6 * 4);
}

void RoomflowAppTest::speedMapUnderThePicture() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    RunTo(window, "0,05");
    const QImage plain = window.Picture().Image().copy();
    auto* toggle = Child<QCheckBox>(window, "cbDrawSpeedMap");
    QVERIFY(!toggle->isChecked());
    toggle->setChecked(true);  // redraws at once

    // The window's picture is the scene over the speed layer of its view.
    const RoomView view = window.View();
    const QtCanvas& shown = window.Picture();
    QtCanvas expected(shown.Width(), shown.Height());
    RoomScene scene(window.Engine());
    const SpeedMapLayer layer =
        SampleRoomSpeedMap(window.Engine(), view, shown.Width(), shown.Height());
    QVERIFY(layer.Top > 0);
    scene.Underlay = [&](Canvas& c) { layer.Draw(c); };
    scene.DrawArea(expected, view, true, true, false);
    QCOMPARE(shown.Image(), expected.Image());
    QVERIFY(shown.Image() != plain);
    // The middle of the room is coloured, not white.
    QVERIFY(!(shown.PixelAt(scene.ToPixel({2.5, 1.5}).X, scene.ToPixel({2.5, 1.5}).Y) == kWhite));

    // Off again: the plain picture.
    toggle->setChecked(false);
    QCOMPARE(window.Picture().Image(), plain);
}
