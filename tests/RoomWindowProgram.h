#pragma once
/// The room flow's main window as the shared window cases see it (see WindowCases.h), and the
/// comparisons of its engine that the room's own window tests use too.

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "WindowCases.h"
#include "roomflow/app/AreaParamsDialog.h"
#include "roomflow/app/MainWindow.h"
#include "roomflow/engine/RoomField.h"

namespace room_window {

/// Both engines hold the same vortices, bit for bit, and the same time.
inline bool SameState(const RoomEngine& a, const RoomEngine& b) {
    return window_cases::SameVortices(a, b);
}

/// The window's engine holds what a plain run from 0 to maxTime with the initial fields leaves.
inline bool EndedAsAnUndisturbedRun(MainWindow& window, double maxTime) {
    RoomEngine reference;
    reference.Run(1400, 0, 0.005, maxTime, 0);
    return SameState(window.Engine(), reference);
}

}  // namespace room_window

/// The room's window for the shared window cases.
struct RoomProgram {
    using Window = MainWindow;
    using Engine = RoomEngine;
    using View = RoomView;
    using Real = double;

    // At start.
    static constexpr const char* kTitle = "Тарус-КИРС. Комната Тавек";
    static constexpr int kLeastWidth = 955;
    static constexpr int kMaxFreeDefault = 1400;
    static constexpr const char* kTimeAtStart = "Прошло времени: 0,000 сек.";
    static constexpr const char* kCountAtStart = "Свободных вихрей: 0";
    static constexpr const char* kBuildFlowLine = "Button2";
    static constexpr const char* kEraseFlowLines = "Удалить все линию тока";
    static constexpr const char* kConfigure = "N12";
    static QStringList Menu() {
        return QStringList{"&Данные:", "miLoad &Загрузить", "miSave &Сохранить", "-"} +
               window_cases::ResultCommands() +
               QStringList{"-",
                           "N2 &Инфомация",
                           "-",
                           "N5 В&ыход",
                           "&Вид:",
                           "tbZoomIn &Увеличить",
                           "tbZoomOut У&меньшить",
                           "tbRestorePosition &Исходное положение",
                           "tbFitRoom &Вписать",
                           "&Графики:",
                           "N14 &Пульсации",
                           "&Параметры:",
                           "N12 &Конфигурация области",
                           "N9 &Пульсации",
                           "&Справка:",
                           "N7 &О программе"};
    }

    // The vortex run.
    static constexpr const char* kShortRun = "0,02";
    static constexpr Real kFirstStepTime = 0.005;
    /// The commands and buttons unavailable during a run, and some that stay available.
    static QList<const char*> LockedDuringRuns() {
        return {"miLoad", "N2", "N12", "N9", "Button2", "btnEraseFlowLines"};
    }
    static QList<const char*> FreeDuringRuns() { return {"miSave", "btnDraw"}; }
    static constexpr int kLinesTracedDuringRun = 0;
    static constexpr int kSmallerMaximum = 10;
    static constexpr const char* kNegativeMaximumError =
        "Максимальное количество свободных вихрей не может быть отрицательным";
    static constexpr const char* kAbsurdMaximumError =
        "Максимальное количество свободных вихрей 100000000 слишком велико: памяти для такого "
        "расчета не хватит (допускается не более 1000000)";
    static bool EndedAsAnUndisturbedRun(Window& window, Real maxTime) {
        return room_window::EndedAsAnUndisturbedRun(window, maxTime);
    }
    /// A run from the initial fields to `maxTime` ends one step past it: the time after the last
    /// step, a sum of doubles, lies just above the end time; each step sheds seven vortices.
    static void CheckRunEnded(Window& window, const char* maxTime) {
        struct End {
            const char* maxTime;
            const char* elapsed;
            int freeVortices;
        };
        static const End ends[] = {{"0,01", "Прошло времени: 0,015 сек.", 21},
                                   {"0,02", "Прошло времени: 0,025 сек.", 35},
                                   {"0,03", "Прошло времени: 0,030 сек.", 42},
                                   {"0,05", "Прошло времени: 0,055 сек.", 77}};
        for (const End& end : ends)
            if (QString(end.maxTime) == maxTime) {
                QCOMPARE(window_cases::Text(window, "lbTime"), QString(end.elapsed));
                QCOMPARE(window.Engine().FreeVortexCount, end.freeVortices);
                return;
            }
        QFAIL(maxTime);
    }
    static void CheckStoppedAtSecondStep(Real time) { QCOMPARE(time, 0.01); }
    static void CheckFirstStep(const RoomEngine& engine) { QCOMPARE(engine.FreeVortexCount, 7); }

    // The configuration command.
    using ConfigurationDialog = AreaParamsDialog;
    static void TypeAChange(ConfigurationDialog& dialog) {
        TypeInto(dialog.Field("RoomWidth"), "7");
    }
    static bool KeepsTheFirstConfiguration(const Engine& engine) { return engine.RoomWidth == 5.0; }
    static double ShownValue(const ConfigurationDialog& dialog) {
        return dialog.Field("RoomWidth")->Value();
    }
    static constexpr double kFirstShownValue = 5;
    /// An invalid room and No to the question keep the dialog open; then a room 6 m wide with a
    /// 1 m inflow and one separation point off.
    static void ChangeConfiguration(ConfigurationDialog& dialog, ScriptedUserDialogs& dialogs) {
        TypeInto(dialog.Field("InflowWidth"), "2,5");
        Child<QPushButton>(dialog, "BitBtn1")->click();
        TypeInto(dialog.Field("InflowWidth"), "1");
        TypeInto(dialog.Field("RoomWidth"), "6");
        Child<QListWidget>(dialog, "cbBreaks")->item(2)->setCheckState(Qt::Unchecked);
        dialogs.QueueConfirm(false);
        Child<QPushButton>(dialog, "BitBtn1")->click();
        QVERIFY(dialog.isVisible());
        dialogs.QueueConfirm(true);
        Child<QPushButton>(dialog, "BitBtn1")->click();
    }
    static void CheckNewConfiguration(Window& window, const ScriptedUserDialogs& dialogs,
                                      int attachedBefore) {
        using Kind = ScriptedUserDialogs::Kind;
        const RoomEngine& engine = window.Engine();
        QCOMPARE(attachedBefore, 350);
        QCOMPARE(dialogs.Texts(Kind::Message), QStringList{"Параметры заданы некорректно"});
        QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
        QCOMPARE(engine.RoomWidth, 6.0);
        QCOMPARE(engine.InflowWidth, 1.0);
        QCOMPARE(engine.InflowSpeed, RoomParameters::From(engine).InflowSpeed());
        QCOMPARE(engine.InflowSpeed, 0.003);
        QVERIFY(engine.BreakPoints[1].Enabled && engine.BreakPoints[3].Enabled);
        QVERIFY(engine.FixedVortexCount != 350);
        QCOMPARE(window.Picture().PixelAt(640, 300), kWhite);  // the right wall moved to 6 m
    }

    // Files.
    static bool SameState(const Engine& a, const Engine& b) { return room_window::SameState(a, b); }
    static QStringList SaveFilters() { return {"Расширенные файлы с вихрями (*.evt)|*.evt"}; }
    static constexpr int kSaveSelectedFilter = 0;
    static constexpr const char* kStartFolder = "";
    static qint64 VortexFileSize(const Engine& engine) {
        return 206 + 88 * engine.FixedVortexCount + 32 * engine.FreeVortexCount;
    }
    /// What the window holds beside the run: a flow line traced after it.
    static void AddOwnState(Window& window) {
        window_cases::Button(window, kBuildFlowLine)->click();
    }
    static void CheckOwnStateKept(Window& window) { QCOMPARE(window.Engine().FlowLineCount, 1); }
    /// Rows of LoadProposesTheNextRun: the saved time and step, the proposed end time, maximum
    /// and step, the time label and the saved free vortices.
    static void AddLoadProposalRows() {
        // 200 steps of 0,005 from 0 end just above 1.
        QTest::newRow("after a full run") << 1.0000000000000007 << 0.005 << "2"
                                          << "400"
                                          << "0,005"
                                          << "Прошло времени: 1,000 сек." << 0;
        // The rule gives 400, but a Continue with that would drop 1000 of the loaded vortices.
        QTest::newRow("more free vortices than the rule gives")
            << 1.0000000000000007 << 0.005 << "2"
            << "1400"
            << "0,005"
            << "Прошло времени: 1,000 сек." << 1400;
        QTest::newRow("fewer free vortices than the rule gives")
            << 1.0000000000000007 << 0.005 << "2"
            << "400"
            << "0,005"
            << "Прошло времени: 1,000 сек." << 399;
        // Ten million steps would be refused by the run: the proposal stays within the bound.
        QTest::newRow("more steps than a run may hold") << 0.5 << 1e-7 << "1"
                                                        << "1000000"
                                                        << "1E-7"
                                                        << "Прошло времени: 0,500 сек." << 0;
        QTest::newRow("fine step") << 0.5 << 0.0025 << "1"
                                   << "400"
                                   << "0,0025"
                                   << "Прошло времени: 0,500 сек." << 0;
        QTest::newRow("step with many digits") << 2.25 << 0.003 << "3"
                                               << "1000"
                                               << "0,003"
                                               << "Прошло времени: 2,250 сек." << 0;
        QTest::newRow("half a step rounds down to even") << 4.5 << 2.0 << "5"
                                                         << "2"
                                                         << "2"
                                                         << "Прошло времени: 4,500 сек." << 0;
        QTest::newRow("half a step rounds up to even") << 6.5 << 2.0 << "7"
                                                       << "4"
                                                       << "2"
                                                       << "Прошло времени: 6,500 сек." << 0;
    }
    /// The saved free vortices lie on a grid inside the room.
    static TRealPoint SavedVortexAt(int k) { return {1 + 0.05L * (k % 40), 1 + 0.05L * (k / 40)}; }
    static int ProposedMaximum(const Engine& engine) { return engine.ProposeRun().MaxFree; }
    /// The end time, maximum and step proposed after loading the short run (0,025 s).
    static QStringList ProposalAfterShortRun() { return {"1", "200", "0,005"}; }

    // Results that leave the window.
    static constexpr const char* kExportRun = "0,05";
    static constexpr const char* kLaterExportRun = "0,1";
    static QList<std::pair<const char*, const char*>> FlowLineStarts() {
        return {{"0,1", "0,005"}, {"0,1", "1,5"}};
    }
    /// The free vortices are single red pixels.
    static constexpr const char* kFreeVortexInSvg = "fill=\"#ff0000\"";
    static constexpr std::pair<int, int> kExportCounts{7, 5};
    static VelocityGridField SampleField(const Engine& engine, int nx, int ny) {
        return SampleVelocityGrid(RoomGridByCounts(engine, nx, ny), RoomFlowProbe(engine), 1);
    }
    /// 1 m over the 5 x 3 m room gives 6 x 4 nodes.
    static constexpr double kExportSpacing = 1;
    static constexpr int kNodesAtExportSpacing = 6 * 4;
    static constexpr const char* kSpeedMapToggle = "cbDrawSpeedMap";
    static bool SpeedMapShown(const Window& window) {
        return Child<QCheckBox>(window, kSpeedMapToggle)->isChecked();
    }
    /// The middle of the room, and the floor left of the ledge.
    static constexpr TRealPoint kPointInTheAir{2.5, 1.5};
    static constexpr TRealPoint kPointOnAWall{0.5, 0};
    /// The scene as the window's options draw it, over the speed layer of its view or not.
    static QImage ScenePicture(Window& window, bool speedMap) {
        const QtCanvas& shown = window.Picture();
        SpeedMapLayer layer =
            SampleRoomSpeedMap(window.Engine(), window.View(), shown.Width(), shown.Height());
        // The window names the quantity under the colour bar.
        layer.Caption = SpeedLayerCaption(SpeedLayerKind::Instantaneous);
        return ScenePictureOver(window, speedMap ? &layer : nullptr);
    }
    /// The scene as the window's options draw it, over `layer` (none: nothing under it).
    static QImage ScenePictureOver(Window& window, const SpeedMapLayer* layer) {
        const QtCanvas& shown = window.Picture();
        QtCanvas expected(shown.Width(), shown.Height());
        RoomScene scene(window.Engine());
        scene.VortexSize = window.Scene().VortexSize;
        if (layer) scene.Underlay = [layer](Canvas& c) { layer->Draw(c); };
        scene.DrawArea(expected, window.View(), Child<QCheckBox>(window, "cbDrawAxes")->isChecked(),
                       Child<QCheckBox>(window, "cbDrawFreeVortexes")->isChecked(),
                       Child<QCheckBox>(window, "cbDrawFixedVortexes")->isChecked());
        return expected.Image();
    }
    // The time averages: a short run, the grid the tool takes by default, the tool itself.
    static constexpr const char* kAverageRun = "0,1";
    static constexpr int kAverageGridNodes = 26 * 16;
    static constexpr const char* kTool = CLI_TOOL;

    /// A full redraw with the present options.
    static void Redraw(Window& window) { window_cases::Button(window, "btnDraw")->click(); }

    // The picture's view: the zoom scales about the origin.
    static constexpr double kStartScale = 120;
    static constexpr int kStartOriginX = 40;
    static constexpr int kStartOriginAboveBottom = 20;
    static QList<const char*> ZoomInCommands() { return {"tbZoomIn"}; }
    static QList<const char*> ZoomOutCommands() { return {"tbZoomOut"}; }
    static QList<const char*> RestoreCommands() { return {"tbRestorePosition"}; }
    static View ZoomedIn(View v, QSize) {
        return {static_cast<double>(v.Scale * 1.1L), v.OriginX, v.OriginY};
    }
    static View ZoomedOut(View v, QSize) {
        return {static_cast<double>(v.Scale / 1.1L), v.OriginX, v.OriginY};
    }
    /// The right wall (5 m) at row 300 where the view puts it, and the floor at the origin.
    static void CheckPicture(Window& window, window_cases::ViewMoment moment) {
        using window_cases::ViewMoment;
        const QtCanvas& picture = window.Picture();
        const int oy = picture.Height() - kStartOriginAboveBottom;
        switch (moment) {
            case ViewMoment::ZoomedIn:
                QCOMPARE(picture.PixelAt(640, 300), kWhite);  // the wall moved to column 700
                QCOMPARE(picture.PixelAt(100, oy), kBlack);   // the origin stays
                break;
            case ViewMoment::ZoomedOut:
                QCOMPARE(picture.PixelAt(640, 300), kWhite);  // the wall moved to column 585
                QCOMPARE(picture.PixelAt(100, oy), kBlack);
                break;
            case ViewMoment::Panned:
                QCOMPARE(picture.PixelAt(675, 300), kBlack);  // the right wall moved along
                break;
            default:
                QCOMPARE(picture.PixelAt(640, 300), kBlack);
        }
    }
};
