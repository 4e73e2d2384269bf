#pragma once
/// The shelter flow's main window as the shared window cases see it (see WindowCases.h), and the
/// comparisons of its engine and picture that the shelter's own window tests use too.

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "TestSupport.h"
#include "WindowCases.h"
#include "shelterflow/app/MainWindow.h"
#include "shelterflow/app/ShelterAreaParamsDialog.h"
#include "shelterflow/engine/ShelterField.h"

namespace shelter_window {

/// Both engines hold the same vortices, bit for bit, the same time and cylinder angle.
inline bool SameState(const ShelterEngine& a, const ShelterEngine& b) {
    return window_cases::SameVortices(a, b) && SameBits(a.CylinderAngle, b.CylinderAngle);
}

/// The window's engine holds what a plain run from 0 to maxTime with the initial fields leaves.
inline bool EndedAsAnUndisturbedRun(ShelterMainWindow& window, Extended maxTime) {
    ShelterEngine reference;
    reference.Run(400, 0, 0.005L, maxTime, 0);
    return SameState(window.Engine(), reference);
}

/// The window's picture is what the scene draws on a canvas of the same size with the window's
/// view, toggles and particles, and the drawing area shows exactly that.
inline bool PictureIsTheScene(ShelterMainWindow& window) {
    using window_cases::Action;
    const QtCanvas& picture = window.Picture();
    QtCanvas canvas(picture.Width(), picture.Height());
    ShelterScene scene(window.Engine());
    scene.VortexSize = window.Scene().VortexSize;
    scene.DrawArea(canvas, window.View(), Action(window, "tbDrawAxes")->isChecked(),
                   Action(window, "tbDrawFixedVortexes")->isChecked(),
                   Action(window, "tbDrawFreeVortexes")->isChecked());
    scene.DrawParticles(canvas);
    if (canvas.Image() != picture.Image()) return false;
    if (!window.isVisible()) return true;
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    return paintBox->grab().toImage().convertToFormat(picture.Image().format()) == picture.Image();
}

}  // namespace shelter_window

/// The shelter's window for the shared window cases.
struct ShelterProgram {
    using Window = ShelterMainWindow;
    using Engine = ShelterEngine;
    using View = ShelterView;
    using Real = Extended;

    // At start.
    static constexpr const char* kTitle = "КИРС - Расчет грохота - Версия 1.0.0";
    static constexpr int kLeastWidth = 800;
    static constexpr int kMaxFreeDefault = 2000;
    static constexpr const char* kTimeAtStart = "Прошло времени:";
    static constexpr const char* kCountAtStart = "Свободных вихрей: ";
    static constexpr const char* kBuildFlowLine = "btnBuildFlowLine";
    static constexpr const char* kEraseFlowLines = "Удалить все линии тока";
    static constexpr const char* kConfigure = "miAreaConfiguration";
    static QStringList Menu() {
        return QStringList{"&Данные:", "miLoad &Загрузить вихревую структуру",
                           "miSave &Сохранить вихревую структуру", "-"} +
               window_cases::ResultCommands() +
               QStringList{
                   "-",
                   "N5 &Выход",
                   "&Параметры:",
                   "miAreaConfiguration &Конфигурация области течения",
                   "miDustCharacteristics &Характеристика пылевого состава",
                   "miShowLastConcentration &Показать последний расчет концентрации (hidden)",
                   "&Масштаб:",
                   "miZoomOut &Уменьшить",
                   "miZoomIn У&величить",
                   "miZoomNo &Исходный",
                   "miFitShelter Впи&сать",
                   "&Справка:",
                   "N7 &О программе"};
    }

    // The vortex run: a flow line may be traced between two steps.
    static constexpr const char* kShortRun = "0,05";
    static constexpr Real kFirstStepTime = 0.005L;
    /// The commands and buttons unavailable during a run, and some that stay available.
    static QList<const char*> LockedDuringRuns() {
        return {"miLoad", "miAreaConfiguration", "miDustCharacteristics",
                "btnStartCountConcentration"};
    }
    static QList<const char*> FreeDuringRuns() {
        return {"miSave", "ToolButton1", "N7", "btnBuildFlowLine", "btnEraseFlowLines"};
    }
    static constexpr int kLinesTracedDuringRun = 1;
    static constexpr int kSmallerMaximum = 5;
    static constexpr const char* kNegativeMaximumError =
        "Максимальное количество свободных вихрей должно лежать в пределах 0 … 1000000";
    static constexpr const char* kAbsurdMaximumError = kNegativeMaximumError;
    static bool EndedAsAnUndisturbedRun(Window& window, Real maxTime) {
        return shelter_window::EndedAsAnUndisturbedRun(window, maxTime);
    }
    /// A run from the initial fields to `maxTime` ends at its first step at or past it.
    static void CheckRunEnded(Window& window, const char* maxTime) {
        const Extended end = window_cases::TimeOf<Real>(maxTime);
        const ShelterEngine& engine = window.Engine();
        QVERIFY(engine.CurTime >= end && engine.CurTime < end + 0.0051L);
        QVERIFY(engine.FreeVortexCount > 0);
    }
    static void CheckStoppedAtSecondStep(Real time) { QVERIFY(time > 0.009L && time < 0.011L); }
    static void CheckFirstStep(const ShelterEngine&) {}

    // The configuration command.
    using ConfigurationDialog = ShelterAreaParamsDialog;
    static void TypeAChange(ConfigurationDialog& dialog) { TypeInto(dialog.Field("edH"), "0,025"); }
    static bool KeepsTheFirstConfiguration(const Engine& engine) { return engine.H == 0.02L; }
    static double ShownValue(const ConfigurationDialog& dialog) {
        return dialog.Field("edH")->Value();
    }
    static constexpr double kFirstShownValue = 0.02;
    /// A coarser spacing, one separation choice off and the cylinder's values changed while it
    /// stays off.
    static void ChangeConfiguration(ConfigurationDialog& dialog, ScriptedUserDialogs& dialogs) {
        TypeInto(dialog.Field("edH"), "0,025");
        TypeInto(dialog.Field("edCylinderX"), "0,5");
        Child<QListWidget>(dialog, "cbBreaks")->item(2)->setCheckState(Qt::Unchecked);
        dialogs.QueueConfirm(true);
        Child<QPushButton>(dialog, "BitBtn1")->click();
    }
    static void CheckNewConfiguration(Window& window, const ScriptedUserDialogs& dialogs,
                                      int attachedBefore) {
        using Kind = ScriptedUserDialogs::Kind;
        const ShelterEngine& engine = window.Engine();
        QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 1);
        QVERIFY(dialogs.Texts(Kind::Message).isEmpty());
        QCOMPARE(engine.H, 0.025L);
        QCOMPARE(engine.CylinderX, 0.7L);
        QVERIFY(engine.FixedVortexCount < attachedBefore);
        QVERIFY(shelter_window::PictureIsTheScene(window));
    }

    // Files.
    static bool SameState(const Engine& a, const Engine& b) {
        return shelter_window::SameState(a, b);
    }
    static QStringList SaveFilters() {
        return {"Файлы с вихрями (*.vrt)|*.vrt|Расширенные файлы с вихрями (*.evt)|*.evt"};
    }
    static constexpr int kSaveSelectedFilter = 1;
    static constexpr const char* kStartFolder = ".";
    static qint64 VortexFileSize(const Engine& engine) {
        return 728 + 40 * (engine.FixedVortexCount + engine.FreeVortexCount);
    }
    /// What the window holds beside the run: a particle of a concentration run.
    static void AddOwnState(Window& window) {
        QVERIFY(window.Engine().Dust.AddParticle({{0.5L, 0.5L}, 5e-5L, {0, 0}}, 1));
    }
    static void CheckOwnStateKept(Window& window) {
        QCOMPARE(window.Engine().Dust.ParticleCount, 1);
    }
    /// Rows of LoadProposesTheNextRun: the saved time and step, the proposed end time, maximum
    /// and step, the time label and the saved free vortices.
    static void AddLoadProposalRows() {
        // The sound model's maximum: room for the four separation points to shed at every
        // step to the end time, beside the vortices loaded.
        QTest::newRow("one second") << 1.0 << 0.005 << "2"
                                    << "804"
                                    << "0,005"
                                    << "Прошло времени: 1,000 сек." << 0;
        QTest::newRow("half a second") << 0.5 << 0.005 << "1"
                                       << "404"
                                       << "0,005"
                                       << "Прошло времени: 0,500 сек." << 0;
        QTest::newRow("finer step") << 0.5 << 0.0025 << "1"
                                    << "804"
                                    << "0,0025"
                                    << "Прошло времени: 0,500 сек." << 0;
        // The loaded vortices and the births to come.
        QTest::newRow("more free vortices than the classic rule gives")
            << 0.5 << 0.005 << "1"
            << "1004"
            << "0,005"
            << "Прошло времени: 0,500 сек." << 600;
    }
    /// The saved free vortices lie on a grid inside the shelter.
    static TRealPoint SavedVortexAt(int k) {
        return {0.1L + 0.02L * (k % 40), 0.1L + 0.01L * (k / 40)};
    }
    static int ProposedMaximum(const Engine& engine) {
        return static_cast<int>(engine.ProposalsAfterLoad().MaxFreeVortex);
    }
    /// The end time, maximum and step proposed after loading the short run (0,025 s).
    static QStringList ProposalAfterShortRun() { return {"1", "808", "0,005"}; }

    // Results that leave the window.
    static constexpr const char* kExportRun = "0,1";
    static constexpr const char* kLaterExportRun = "0,2";
    static QList<std::pair<const char*, const char*>> FlowLineStarts() {
        return {{"0,5", "0,3"}, {"0,1", "0,005"}};
    }
    /// The free vortices are red circles.
    static constexpr const char* kFreeVortexInSvg = "stroke=\"#ff0000\"";
    static constexpr std::pair<int, int> kExportCounts{6, 5};
    static VelocityGridField SampleField(const Engine& engine, int nx, int ny) {
        return SampleVelocityGrid(ShelterGridByCounts(engine, nx, ny), ShelterFlowProbe(engine), 1);
    }
    /// 0,25 m over the 1 x 0,7 m shelter gives 5 x 3 nodes.
    static constexpr double kExportSpacing = 0.25;
    static constexpr int kNodesAtExportSpacing = 5 * 3;
    static constexpr const char* kSpeedMapToggle = "tbDrawSpeedMap";
    static bool SpeedMapShown(const Window& window) {
        return window_cases::Action(window, kSpeedMapToggle)->isChecked();
    }
    /// Air inside the shelter, and its left wall.
    static constexpr TRealPoint kPointInTheAir{0.5L, 0.35L};
    static constexpr TRealPoint kPointOnAWall{0, 0.35L};
    /// The scene with its particles as the window's toggles draw it, over the speed layer of its
    /// view or not.
    static QImage ScenePicture(Window& window, bool speedMap) {
        const QtCanvas& shown = window.Picture();
        SpeedMapLayer layer =
            SampleShelterSpeedMap(window.Engine(), window.View(), shown.Width(), shown.Height());
        // The window names the quantity under the colour bar.
        layer.Caption = SpeedLayerCaption(SpeedLayerKind::Instantaneous);
        return ScenePictureOver(window, speedMap ? &layer : nullptr);
    }
    /// The scene with its particles as the window's toggles draw it, over `layer` (none: nothing
    /// under it).
    static QImage ScenePictureOver(Window& window, const SpeedMapLayer* layer) {
        using window_cases::Action;
        const QtCanvas& shown = window.Picture();
        QtCanvas expected(shown.Width(), shown.Height());
        ShelterScene scene(window.Engine());
        scene.VortexSize = window.Scene().VortexSize;
        if (layer) scene.Underlay = [layer](Canvas& c) { layer->Draw(c); };
        scene.DrawArea(expected, window.View(), Action(window, "tbDrawAxes")->isChecked(),
                       Action(window, "tbDrawFixedVortexes")->isChecked(),
                       Action(window, "tbDrawFreeVortexes")->isChecked());
        scene.DrawParticles(expected);
        return expected.Image();
    }
    // The time averages: a short run, the grid the tool takes by default, the tool itself.
    static constexpr const char* kAverageRun = "0,1";
    static constexpr int kAverageGridNodes = 21 * 15;
    static constexpr const char* kTool = CLI_TOOL;

    /// A full redraw: the axes' toggle, twice.
    static void Redraw(Window& window) {
        window_cases::Action(window, "tbDrawAxes")->trigger();
        window_cases::Action(window, "tbDrawAxes")->trigger();
    }

    // The picture's view: the zoom scales about the picture's centre.
    static constexpr Extended kStartScale = 400;
    static constexpr int kStartOriginX = 30;
    static constexpr int kStartOriginAboveBottom = 30;
    static QList<const char*> ZoomInCommands() { return {"ToolButton1", "miZoomIn"}; }
    static QList<const char*> ZoomOutCommands() { return {"ToolButton2", "miZoomOut"}; }
    static QList<const char*> RestoreCommands() { return {"ToolButton3", "miZoomNo"}; }
    static View ZoomedIn(View v, QSize size) {
        auto origin = [](double centre, int origin) {
            return static_cast<int>(std::nearbyint(centre - (centre - origin) * 1.2));
        };
        return {v.Scale * 1.2L, origin(size.width() / 2.0, v.OriginX),
                origin(size.height() / 2.0, v.OriginY)};
    }
    static View ZoomedOut(View v, QSize size) {
        auto origin = [](double centre, int origin) {
            return static_cast<int>(std::nearbyint(centre - (centre - origin) / 1.2));
        };
        return {v.Scale / 1.2L, origin(size.width() / 2.0, v.OriginX),
                origin(size.height() / 2.0, v.OriginY)};
    }
    static void CheckPicture(Window& window, window_cases::ViewMoment) {
        QVERIFY(shelter_window::PictureIsTheScene(window));
    }
};
