#pragma once
/// The results that leave both programs' main windows: the picture as PNG and SVG, the flow
/// lines as a table, the velocity field on a chosen grid, and the speed picture under the flow.
/// Each case takes a program's traits (see WindowCases.h).

#include <QAction>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "TestSupport.h"
#include "WindowControls.h"
#include "WindowFileCases.h"
#include "core/SceneDrawing.h"
#include "core/VelocityGrid.h"
#include "platform/ResultExport.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/WindowEngine.h"

namespace window_cases {

/// The rows of a CSV text, split into their cells.
inline QList<QStringList> CsvRows(const QByteArray& text) {
    QList<QStringList> rows;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty()) rows.append(QString::fromUtf8(line).split(','));
    return rows;
}

/// Sets a drawing toggle, a check box or a checkable command, as the user would.
inline void SetToggle(const QWidget& window, const char* name, bool on) {
    if (QAction* action = Action(window, name)) {
        if (action->isChecked() != on) action->trigger();
    } else {
        Child<QAbstractButton>(window, name)->setChecked(on);
    }
}

/// A run to the program's export time, then a flow line traced from each of its starts.
template <class Program>
void RunAndTraceLines(typename Program::Window& window, int lines) {
    SetText(window, "edMaxTime", Program::kExportRun);
    Button(window, "btnStart")->click();
    for (int k = 0; k < lines; ++k) {
        SetText(window, "edX", Program::FlowLineStarts()[k].first);
        SetText(window, "edY", Program::FlowLineStarts()[k].second);
        Button(window, Program::kBuildFlowLine)->click();
    }
}

/// The picture saved as PNG is the window's picture pixel for pixel; as SVG it is a well-formed
/// document of the picture's size with the free vortices (red, as the program marks them) and the
/// flow line (blue) in it; a place where
/// no file can be written is an error that names the file.
/// A number as a machine reads it: the whole text, a decimal point, whatever the locale says
/// (std::from_chars ignores it). Nothing when the text is not such a number.
inline std::optional<long double> StrictNumber(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    long double value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (error != std::errc() || end != bytes.data() + bytes.size()) return std::nullopt;
    return value;
}

template <class Program>
void SavedPictureEqualsTheWindowsPicture() {
    using Kind = ScriptedUserDialogs::Kind;
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    window.show();
    RunAndTraceLines<Program>(window, 1);
    QTemporaryDir dir;
    dialogs.QueueFileName(dir.filePath("picture"));
    Action(window, "miSavePicture")->trigger();
    QCOMPARE(dialogs.FileRequests().last().Title, QString("Сохранить рисунок"));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    // The extension is added to a name typed without one.
    const QImage saved(dir.filePath("picture.png"));
    const QImage& shown = window.Picture().Image();
    QCOMPARE(saved.size(), shown.size());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));

    dialogs.QueueFileName(dir.filePath("picture.svg"));
    Action(window, "miSavePicture")->trigger();
    const QByteArray svg = ReadAll(dir.filePath("picture.svg"));
    QXmlStreamReader xml(svg);
    int elements = 0;
    QString rootSize;
    QStringList unreadable;  // coordinates and sizes a machine cannot read (a decimal comma)
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (elements++ == 0)
            rootSize = xml.attributes().value("width").toString() + "x" +
                       xml.attributes().value("height").toString();
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            static const QStringList numeric = {"x",  "y",     "x1",     "y1",          "x2",
                                                "y2", "cx",    "cy",     "r",           "rx",
                                                "ry", "width", "height", "stroke-width"};
            if (numeric.contains(a.name().toString()) && !StrictNumber(a.value().toString()))
                unreadable << a.name().toString() + "=" + a.value().toString();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.mid(0, 5).join(' ')));
    QCOMPARE(rootSize, QString("%1x%2").arg(shown.width()).arg(shown.height()));
    QVERIFY(elements > 100);
    QVERIFY(svg.contains(Program::kFreeVortexInSvg));
    QVERIFY(svg.contains("stroke=\"#0000ff\""));

    dialogs.QueueFileName(dir.filePath("no/such/folder/picture.png"));
    Action(window, "miSavePicture")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QVERIFY(dialogs.Texts(Kind::Error)[0].contains("picture.png"));
}

/// With no flow line there is nothing to save, and no file dialog; two flow lines are saved as a
/// table whose every point reads back to the engine's coordinates exactly.
template <class Program>
void FlowLinesSavedAsATable() {
    using Kind = ScriptedUserDialogs::Kind;
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    RunAndTraceLines<Program>(window, 0);
    QTemporaryDir dir;
    Action(window, "miSaveFlowLines")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Message), QStringList{"Линии тока не построены"});
    QVERIFY(dialogs.FileRequests().isEmpty());

    RunAndTraceLines<Program>(window, 2);
    const auto& engine = window.Engine();
    QCOMPARE(engine.FlowLineCount, 2);
    dialogs.QueueFileName(dir.filePath("lines"));
    Action(window, "miSaveFlowLines")->trigger();
    const QList<QStringList> rows = CsvRows(ReadAll(dir.filePath("lines.csv")));
    QCOMPARE(rows.value(0), (QStringList{"line", "point", "x", "y"}));
    QCOMPARE(rows.size(), 1 + int(engine.FlowLines[0].size() + engine.FlowLines[1].size()));
    int row = 1;
    for (int k = 0; k < 2; ++k)
        for (size_t i = 0; i < engine.FlowLines[k].size(); ++i, ++row) {
            const QStringList& r = rows[row];
            QCOMPARE(r.size(), 4);
            QCOMPARE(r[0].toInt(), k + 1);
            QCOMPARE(r[1].toInt(), int(i));
            const std::optional<long double> x = StrictNumber(r[2]), y = StrictNumber(r[3]);
            QVERIFY2(x && y, qPrintable(r.join(',')));
            QVERIFY(SameBits(*x, engine.FlowLines[k][i].X));
            QVERIFY(SameBits(*y, engine.FlowLines[k][i].Y));
        }
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
}

/// The field export's refusals keep its dialog open with a message; an export by counts writes
/// the engine's flow sampled on the program's grid, and one by spacing the nodes that spacing
/// gives over the program's area.
template <class Program>
void FieldExportWritesTheChosenGrid() {
    using Kind = ScriptedUserDialogs::Kind;
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    RunAndTraceLines<Program>(window, 1);
    QTemporaryDir dir;
    const QString csv = dir.filePath("field.csv"), vtk = dir.filePath("field.vtk");
    const int nx = Program::kExportCounts.first, ny = Program::kExportCounts.second;

    QVERIFY(AnswerModal([&] { Action(window, "miExportField")->trigger(); },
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
                            Child<SpinField>(*dialog, "edNX")->SetValue(nx);
                            Child<SpinField>(*dialog, "edNY")->SetValue(ny);
                            ok->click();
                        }));
    QCOMPARE(dialogs.Texts(Kind::Message), (QStringList{"Укажите файл CSV или файл VTK (или оба)",
                                                        "Файлы CSV и VTK должны быть разными"}));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(ReadAll(csv), QByteArray::fromStdString(
                               VelocityGridCsv(Program::SampleField(window.Engine(), nx, ny))));
    QVERIFY(ReadAll(vtk).contains(QString("DIMENSIONS %1 %2 1").arg(nx).arg(ny).toUtf8()));

    QVERIFY(
        AnswerModal([&] { Action(window, "miExportField")->trigger(); },
                    [&](QWidget* modal) {
                        auto* dialog = qobject_cast<FieldExportDialog*>(modal);
                        Child<QRadioButton>(*dialog, "rbStep")->setChecked(true);
                        Child<SpinField>(*dialog, "edGridStep")->SetValue(Program::kExportSpacing);
                        Child<QLineEdit>(*dialog, "edVtkFile")->setText("");
                        Child<QPushButton>(*dialog, "btnOk")->click();
                    }));
    QCOMPARE(CsvRows(ReadAll(csv)).size(), 1 + Program::kNodesAtExportSpacing);
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
}

/// The speed picture under the flow: switched on, the window's picture is the scene over the
/// speed layer of its view, the air coloured and the walls drawn over it; off again, the plain
/// picture. A run's end shows the map of its flow.
template <class Program>
void SpeedMapUnderThePicture() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    window.show();
    RunAndTraceLines<Program>(window, 1);
    const QtCanvas& shown = window.Picture();
    const QImage plain = shown.Image().copy();
    QVERIFY(!Program::SpeedMapShown(window));
    SetToggle(window, Program::kSpeedMapToggle, true);  // redraws at once

    const QImage expected = Program::ScenePicture(window, true);
    QCOMPARE(shown.Image(), expected);
    QVERIFY(shown.Image() != plain);
    const PictureView view = window.ViewOfPicture();
    const PixelMapping mapping{view.Scale, view.OriginX, view.OriginY};
    const PixelPoint air = mapping.ToPixel(Program::kPointInTheAir);
    const PixelPoint wall = mapping.ToPixel(Program::kPointOnAWall);
    QVERIFY(!(shown.PixelAt(air.X, air.Y) == kWhite));
    QVERIFY(shown.PixelAt(wall.X, wall.Y) == kBlack);

    SetToggle(window, Program::kSpeedMapToggle, false);
    QCOMPARE(shown.Image(), plain);

    // A run's repaints leave the interior white; the run's end shows the map of its flow.
    SetToggle(window, Program::kSpeedMapToggle, true);
    SetText(window, "edMaxTime", Program::kLaterExportRun);
    Button(window, "btnContinue")->click();
    QVERIFY(shown.Image() != expected);
    QCOMPARE(shown.Image(), Program::ScenePicture(window, true));
    QVERIFY(!(shown.PixelAt(air.X, air.Y) == kWhite));

    // Off again: the plain picture of the flow reached.
    SetToggle(window, Program::kSpeedMapToggle, false);
    QCOMPARE(shown.Image(), Program::ScenePicture(window, false));
    QVERIFY(shown.Image() != plain);  // the flow has moved on since the first picture
}

}  // namespace window_cases
