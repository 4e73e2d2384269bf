// The shelter flow's main window, driven through its pages, buttons, menu and picture.

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cfenv>

#include "RoomflowAppTestSupport.h"
#include "ShelterWindowProgram.h"
#include "ShelterflowAppTest.h"
#include "TestSupport.h"
#include "platform/AboutDialog.h"
#include "platform/PictureNavigation.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/SpinField.h"
#include "shelterflow/app/DustPropertiesDialog.h"
#include "shelterflow/app/ShelterAreaParamsDialog.h"
#include "shelterflow/engine/DustReplicas.h"
#include "shelterflow/engine/DustTexts.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;
using namespace window_cases;
using Window = ShelterMainWindow;
using shelter_window::PictureIsTheScene;
using shelter_window::SameState;
using window_cases::ElapsedLabel;

QTabWidget* Pages(const Window& window) {
    return Child<QTabWidget>(window, "PageControl1");
}

/// Enabled states of Start and Stop of the concentration run as "ST".
QString ConcentrationButtons(const Window& window) {
    QString s;
    s += Button(window, "btnStartCountConcentration")->isEnabled() ? 'S' : '-';
    s += Button(window, "btnStopCountConcentration")->isEnabled() ? 'T' : '-';
    return s;
}

/// While it lives, notes every dialog that is shown (its object name) and closes it as soon as
/// its own event loop runs.
class DialogCloser : public QObject {
  public:
    DialogCloser() { qApp->installEventFilter(this); }
    ~DialogCloser() override { qApp->removeEventFilter(this); }
    QStringList shown;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && event->type() == QEvent::Show && !event->spontaneous()) {
            shown << dialog->objectName();
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
        return false;
    }
};

/// Sets the concentration page's counts and moves to that page.
void PrepareConcentration(Window& window, int particles, int moments) {
    Pages(window)->setCurrentIndex(0);
    Child<SpinField>(window, "edNumParticle")->SetValue(particles);
    Child<SpinField>(window, "edNumIteration")->SetValue(moments);
}

/// A short vortex run (to 0,02 s), then the concentration page with 3 particles at 2 moments.
void RunFlowForTheDust(Window& window) {
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    PrepareConcentration(window, 3, 2);
}

}  // namespace

// --- Start-up -----------------------------------------------------------------------------------

void ShelterflowAppTest::startUpTextsAndInitialState() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    window_cases::CheckStartUp<ShelterProgram>(window);
    QVERIFY(window.minimumHeight() >= 544);

    // The two pages, the velocity page shown.
    QTabWidget* pages = Pages(window);
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(pages->tabText(0), QString("Расчет концентрации"));
    QCOMPARE(pages->tabText(1), QString("Расчет поля скоростей"));
    QCOMPARE(pages->widget(0)->objectName(), QString("TabSheet1"));
    QCOMPARE(pages->widget(1)->objectName(), QString("TabSheet2"));

    const std::pair<const char*, const char*> texts[] = {
        {"btnStartCountConcentration", "Начать"},
        {"btnStopCountConcentration", "Остановить"},
        {"btnShowCurConcentration", "Просмотреть текущую концентрацию"},
        {"lbStep", "Шаг по времени: "},
        {"lbVortexCount2", "Свободных вихрей:"},
    };
    for (const auto& [name, text] : texts)
        QVERIFY2(Text(window, name) == QString(text), name);
    QCOMPARE(ConcentrationButtons(window), QString("S-"));
    // Only a concentration run serves the look at the concentration so far.
    QVERIFY(!Button(window, "btnShowCurConcentration")->isEnabled());

    // Spin fields: value, range.
    const std::tuple<const char*, double, double, double> spins[] = {
        {"edNumParticle", 10, 2, 20000},
        {"edNumIteration", 10, 2, 20000},
        {"edVortexSize", 3, 1, 3},
    };
    for (const auto& [name, value, minimum, maximum] : spins) {
        auto* field = Child<SpinField>(window, name);
        QVERIFY2(field && field->Type() == SpinField::ValueType::Integer, name);
        QCOMPARE(field->Value(), value);
        QCOMPARE(field->Minimum(), minimum);
        QCOMPARE(field->Maximum(), maximum);
    }
    QCOMPARE(window.Scene().VortexSize, 3);
    auto* motion = Child<QGroupBox>(window, "rgMoveVortexes");
    QCOMPARE(motion->title(), QString(" Движение свободных вихрей "));
    const auto items = motion->findChildren<QRadioButton*>();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), QString("Вихри неподвижны"));
    QCOMPARE(items[1]->text(), QString("Вихри движутся"));
    QVERIFY(items[0]->isChecked());

    // The drawing toggles: free vortices and axes down.
    const std::tuple<const char*, const char*, bool> toggles[] = {
        {"tbDrawFreeVortexes", "Свободные вихри", true},
        {"tbDrawFixedVortexes", "Присоединенные вихри", false},
        {"tbDrawAxes", "Оси координат", true},
        {"ToolButton7", "Номера вихрей", false},
        {"tbDrawSpeedMap", "Поле скоростей", false},
    };
    for (const auto& [name, hint, down] : toggles) {
        QAction* toggle = Action(window, name);
        QVERIFY2(toggle && toggle->isCheckable(), name);
        QCOMPARE(toggle->toolTip(), QString(hint));
        QCOMPARE(toggle->isChecked(), down);
    }

    for (const char* tool : {"ToolButton1", "ToolButton2", "ToolButton3"})
        QVERIFY2(Action(window, tool), tool);

    // The picture: the shelter built from the initial parameters at the starting view.
    const QtCanvas& picture = window.Picture();
    QVERIFY(picture.Width() >= kShelterPictureWidth && picture.Height() >= kShelterPictureHeight);
    const ShelterEngine& engine = window.Engine();
    QVERIFY(engine.FixedVortexCount > 0);
    // The floor GH runs along the origin's row, 1 m wide at 400 pixels per metre.
    QVERIFY(picture.PixelAt(30 + 200, picture.Height() - 30) != kWhite);
    // The dust starts with two fractions.
    const auto& fractions = engine.Dust.Properties.Fractions;
    QCOMPARE(fractions.size(), size_t(2));
    QCOMPARE(fractions[0].Lower, 3e-5L);
    QCOMPARE(fractions[1].Upper, 7e-5L);
    QCOMPARE(fractions[1].Share, 0.6L);

    // The program's other windows, created after the main window in this order (the field
    // export's dialog last).
    QStringList windows;
    for (const QDialog* dialog : window.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        windows << dialog->objectName();
    QCOMPARE(windows, (QStringList{"frmAbout", "frmAreaParams", "frmDustProperties",
                                   "frmShowOutputConcentration", "frmFieldExport"}));

    // The about box.
    QString title, text, version;
    QVERIFY(AnswerModal([&] { Action(window, "N7")->trigger(); },
                        [&](QWidget* modal) {
                            title = modal->windowTitle();
                            text = Child<QLabel>(*modal, "lbText")->text();
                            version = Child<QLabel>(*modal, "lbVersion")->text();
                            Child<QPushButton>(*modal, "btnOk")->click();
                        }));
    QCOMPARE(title, QString("О программе"));
    QCOMPARE(text, QString("Расчет пыле- и аэродинамики\n"
                           "в аспирационном укрытии типа \"грохот\"\n"
                           "на основе метода дискретных вихрей"));
    QCOMPARE(version, QString("Версия 1.0.0"));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void ShelterflowAppTest::pictureIsTheSceneOnACanvasOfItsSize() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(PictureIsTheScene(window));

    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    Button(window, "btnBuildFlowLine")->click();
    Action(window, "tbDrawFixedVortexes")->trigger();
    QVERIFY(PictureIsTheScene(window));
    Child<SpinField>(window, "edVortexSize")->SetValue(2);
    QCOMPARE(window.Scene().VortexSize, 2);
    QVERIFY(PictureIsTheScene(window));
    Action(window, "ToolButton1")->trigger();
    QVERIFY(PictureIsTheScene(window));

    // Larger window: the picture follows the drawing area's size.
    window.resize(1400, 900);
    QTRY_VERIFY(window.Picture().Width() > kShelterPictureWidth + 300);
    QCOMPARE(QSize(window.Picture().Width(), window.Picture().Height()),
             Child<QWidget>(window, "PaintBox1")->size());
    QVERIFY(PictureIsTheScene(window));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

// --- Modes and the concentration run ------------------------------------------------------------

void ShelterflowAppTest::pageSwitchRefusedDuringRuns() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    QTabWidget* pages = Pages(window);
    SetText(window, "edMaxTime", "0,02");
    int pageDuringRun = -1;
    AtFirstStep([&] {
        pages->setCurrentIndex(0);
        pageDuringRun = pages->currentIndex();
    });
    Button(window, "btnStart")->click();
    QCOMPARE(pageDuringRun, 1);
    QCOMPARE(dialogs.Texts(Kind::Message),
             QStringList{"Переключение режима невозможно во время моделирования движения вихрей!"});
    QCOMPARE(pages->currentIndex(), 1);

    // Between runs the page changes freely.
    PrepareConcentration(window, 3, 5);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(dialogs.ShownBoxes().size(), 1);

    // During a concentration run; stopped at its first moment, its particles stay in the air.
    DialogCloser closer;
    AtFirstStep([&] {
        pages->setCurrentIndex(1);
        pageDuringRun = pages->currentIndex();
        Button(window, "btnStopCountConcentration")->click();
    });
    Button(window, "btnStartCountConcentration")->click();
    QCOMPARE(pageDuringRun, 0);
    QCOMPARE(dialogs.Texts(Kind::Message).value(1),
             QString("Переключение режима невозможно во время расчета концентрации!"));
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(window.Engine().Dust.ParticleCount, 3);
    QVERIFY(CountPixels(window.Picture(), kMaroon) > 0);

    // Entering the velocity page clears them from the engine and the picture; going back does
    // not bring them back.
    pages->setCurrentIndex(1);
    QCOMPARE(window.Engine().Dust.ParticleCount, 0);
    QVERIFY(window.Engine().Dust.Particles.empty());
    QCOMPARE(CountPixels(window.Picture(), kMaroon), 0);
    pages->setCurrentIndex(0);
    QCOMPARE(CountPixels(window.Picture(), kMaroon), 0);
    QCOMPARE(dialogs.ShownBoxes().size(), 2);
}

void ShelterflowAppTest::concentrationRunShowsItsResults() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    RunFlowForTheDust(window);
    QString buttonsDuringRun;
    AtFirstStep([&] {
        buttonsDuringRun = ConcentrationButtons(window) + RunButtons(window);
        // Flags raised between two steps, as a file dialog's code raises them, end nothing.
        std::feraiseexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
    });
    DialogCloser closer;
    Button(window, "btnStartCountConcentration")->click();
    QCOMPARE(buttonsDuringRun, QString("-T---"));
    QCOMPARE(closer.shown, QStringList{"frmShowOutputConcentration"});
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QVERIFY(Action(window, "miShowLastConcentration")->isVisible());
    QCOMPARE(ConcentrationButtons(window), QString("S-"));
    QCOMPARE(RunButtons(window), QString("SC-"));

    // The window runs the engine as a plain concentration run with the fields' counts.
    ShelterEngine reference;
    reference.Run(400, 0, 0.005L, 0.02L, 0);
    QVERIFY(reference.RunConcentration(3, 2, false));
    const shelter::DustTransport& dust = window.Engine().Dust;
    QCOMPARE(dust.ParticleCount, 0);
    QVERIFY(SameBits(dust.ParticleDt, reference.Dust.ParticleDt));
    QVERIFY(SameBits(dust.InConcentration, reference.Dust.InConcentration));
    QVERIFY(SameBits(dust.OutConcentration, reference.Dust.OutConcentration));
    QCOMPARE(dust.OutCounts, reference.Dust.OutCounts);
    QCOMPARE(Text(window, "lbStep"),
             QString::fromStdString(shelter::ParticleDtText(dust.ParticleDt)));
    QVERIFY(Text(window, "lbStep").startsWith("Шаг по времени: 0,"));
    QCOMPARE(Text(window, "lbVortexCount2"),
             QString("Свободных вихрей: %1").arg(window.Engine().FreeVortexCount));

    // With moving vortices the structure goes on with the particles: stopped after the first
    // moment, as a plain run stopped there.
    Child<QRadioButton>(window, "rgMoveVortexes1")->click();
    AtFirstStep([&] { Button(window, "btnStopCountConcentration")->click(); });
    Button(window, "btnStartCountConcentration")->click();
    struct StopAtFirstMoment : shelter::ConcentrationObserver {
        explicit StopAtFirstMoment(bool& stop) : stop_(stop) {}
        void AfterInjection(int32_t) override { stop_ = true; }
        bool& stop_;
    } stopper(reference.Dust.ConcStopFlag);
    const int firstFree = reference.FixedVortexCount;
    const TRealPoint before = reference.Vortexes[firstFree].P;
    QVERIFY(reference.RunConcentration(3, 2, true, &stopper));
    QVERIFY(!SameBits(reference.Vortexes[firstFree].P.X, before.X));
    QVERIFY(SameState(window.Engine(), reference));
    QCOMPARE(dust.ParticleCount, 3);
    QCOMPARE(closer.shown.size(), 1);

    // The menu shows the last results again.
    Action(window, "miShowLastConcentration")->trigger();
    QCOMPARE(closer.shown.size(), 2);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void ShelterflowAppTest::currentConcentrationOnRequest() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    QPushButton* showCurrent = Button(window, "btnShowCurConcentration");
    bool enabledDuringVortexRun = true;
    AtFirstStep([&] { enabledDuringVortexRun = showCurrent->isEnabled(); });
    Button(window, "btnStart")->click();
    QVERIFY(!enabledDuringVortexRun);
    PrepareConcentration(window, 3, 2);

    // With no concentration run the command is disabled; a request that reaches it anyway is
    // not kept for the next run, and neither is one left over in the engine.
    QVERIFY(!showCurrent->isEnabled());
    window.ShowCurrentConcentrationCommand();
    QVERIFY(!window.Engine().Dust.ShowConcRequest);
    window.Engine().Dust.ShowConcRequest = true;
    bool enabledDuringRun = false;
    AtFirstStep([&] { enabledDuringRun = showCurrent->isEnabled(); });
    DialogCloser closer;
    Button(window, "btnStartCountConcentration")->click();
    QVERIFY(enabledDuringRun);
    QCOMPARE(closer.shown, QStringList{"frmShowOutputConcentration"});  // the final results only
    QVERIFY(!showCurrent->isEnabled());

    // Made during the run, at its first moment: served, then the final results.
    AtFirstStep([&] { showCurrent->click(); });
    Button(window, "btnStartCountConcentration")->click();
    QCOMPARE(closer.shown, (QStringList{"frmShowOutputConcentration", "frmShowOutputConcentration",
                                        "frmShowOutputConcentration"}));
    QVERIFY(!window.Engine().Dust.ShowConcRequest);
    QVERIFY(!showCurrent->isEnabled());
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void ShelterflowAppTest::stoppedOrRefusedConcentrationRun() {
    {
        // No inflow through CD: the engine's message, nothing shown, the item stays hidden.
        ScriptedUserDialogs dialogs;
        Window window(dialogs);
        window.Engine().WallRibs[kCD].Speed = 0;
        PrepareConcentration(window, 3, 2);
        dialogs.QueueConfirm(true);  // in the potential flow
        DialogCloser closer;
        Button(window, "btnStartCountConcentration")->click();
        QCOMPARE(dialogs.Texts(Kind::Message),
                 QStringList{"Расчет концентрации возможен только в случае,\nкогда на отрезке CD "
                             "происходит приток воздуха"});
        QVERIFY(closer.shown.isEmpty());
        QVERIFY(!Action(window, "miShowLastConcentration")->isVisible());
        QCOMPARE(ConcentrationButtons(window), QString("S-"));
        QVERIFY(!window.RunInProgress());
    }
    {
        // Stopped: no result window, but the results so far can be seen from the menu.
        ScriptedUserDialogs dialogs;
        Window window(dialogs);
        PrepareConcentration(window, 3, 5);
        dialogs.QueueConfirm(true);  // in the potential flow
        QString afterStop;
        AtFirstStep([&] {
            Button(window, "btnStopCountConcentration")->click();
            afterStop = ConcentrationButtons(window);
            // A second run cannot start inside the one that is finishing.
            window.StartConcentrationCommand();
        });
        DialogCloser closer;
        Button(window, "btnStartCountConcentration")->click();
        QCOMPARE(afterStop, QString("--"));
        QVERIFY(closer.shown.isEmpty());
        QVERIFY(window.Engine().Dust.ConcStopFlag);
        QCOMPARE(window.Engine().Dust.ParticleCount, 3);
        QVERIFY(Action(window, "miShowLastConcentration")->isVisible());
        QCOMPARE(ConcentrationButtons(window), QString("S-"));
        QCOMPARE(dialogs.ShownBoxes().size(), 1);  // the question before the run
    }
    {
        // Closing the window stops the run; it closes after the run's step, showing nothing.
        ScriptedUserDialogs dialogs;
        Window window(dialogs);
        window.show();
        PrepareConcentration(window, 3, 5);
        dialogs.QueueConfirm(true);  // in the potential flow
        bool visibleAfterClose = false;
        AtFirstStep([&] {
            window.close();
            visibleAfterClose = window.isVisible();
        });
        DialogCloser closer;
        Button(window, "btnStartCountConcentration")->click();
        QVERIFY(visibleAfterClose);
        QVERIFY(!window.isVisible());
        QVERIFY(closer.shown.isEmpty());
        QCOMPARE(window.Engine().Dust.ParticleCount, 3);
        QVERIFY(!window.RunInProgress());
    }
}

void ShelterflowAppTest::concentrationOnAnUncomputedFlowAsksFirst_data() {
    QTest::addColumn<bool>("vortexRunFirst");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ran");
    QTest::newRow("fresh program, No") << false << false << true << false;
    QTest::newRow("fresh program, Yes") << false << true << true << true;
    QTest::newRow("after a vortex run") << true << false << false << true;
}

void ShelterflowAppTest::concentrationOnAnUncomputedFlowAsksFirst() {
    QFETCH(bool, vortexRunFirst);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, ran);
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    if (vortexRunFirst) {
        SetText(window, "edMaxTime", "0,02");
        Button(window, "btnStart")->click();
    }
    const int freeBefore = window.Engine().FreeVortexCount;
    PrepareConcentration(window, 3, 2);
    dialogs.QueueConfirm(answer);
    DialogCloser closer;
    Button(window, "btnStartCountConcentration")->click();
    const QStringList question = {
        "Поле скоростей еще не рассчитано. Рассчитать концентрацию в потенциальном потоке?"};
    QCOMPARE(dialogs.Texts(Kind::Confirm), asked ? question : QStringList{});
    QCOMPARE(dialogs.ShownBoxes().size(), asked ? 1 : 0);
    QCOMPARE(closer.shown, ran ? QStringList{"frmShowOutputConcentration"} : QStringList{});
    QCOMPARE(Action(window, "miShowLastConcentration")->isVisible(), ran);
    QCOMPARE(Text(window, "lbStep").startsWith("Шаг по времени: 0,"), ran);
    // A refused question leaves the window idle with the flow as it was.
    QCOMPARE(window.Engine().FreeVortexCount, freeBefore);
    QCOMPARE(ConcentrationButtons(window), QString("S-"));
    QVERIFY(!window.RunInProgress());
    if (ran && !vortexRunFirst) {
        // The potential flow, solved as the tool's run to time 0 solves it: the same dust result,
        // and the walls' condition met (a run in still air drew nothing off).
        ShelterEngine tool;
        tool.Run(kSoundDefaultMaxFree, 0, 0.005L, 0, 0);
        QVERIFY(tool.RunConcentration(3, 2, false));
        const shelter::DustTransport& dust = window.Engine().Dust;
        QVERIFY(SameBits(dust.OutConcentration, tool.Dust.OutConcentration));
        QCOMPARE(dust.OutCounts, tool.Dust.OutCounts);
        QVERIFY(dust.OutConcentration > 0);
        QVERIFY(window.Engine().BoundaryResidual().Residual < 1e-12L);
    }
}

void ShelterflowAppTest::replicasShowTheirSpreadAndOneRunAsBefore() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    RunFlowForTheDust(window);
    auto* replicas = Child<SpinField>(window, "edReplicas");
    QCOMPARE(replicas->Value(), 1.0);
    QPushButton* start = Button(window, "btnStartCountConcentration");

    // Replicas share a flow that stands still: with moving vortices they are refused.
    replicas->SetValue(6);
    Child<QRadioButton>(window, "rgMoveVortexes1")->setChecked(true);
    {
        DialogCloser closer;
        start->click();
        QVERIFY(closer.shown.isEmpty());
    }
    QCOMPARE(dialogs.Texts(Kind::Error),
             QStringList{"Повторы считаются при неподвижных вихрях: выберите «Вихри неподвижны» "
                         "или один повтор"});
    Child<QRadioButton>(window, "rgMoveVortexes0")->setChecked(true);

    // The replicas as the engine gives them on this flow.
    shelter::ReplicaRun settings;
    settings.NumParticle = 3;
    settings.NumIteration = 2;
    std::vector<shelter::ReplicaResult> reference;
    QVERIFY(shelter::RunDustReplicas(window.Engine(), 0, 6, settings, reference));
    const shelter::ReplicaSummary summary = shelter::SummariseReplicas(reference);
    QVERIFY(summary.OutConcentration.HalfWidth95 > 0);  // the draws differ

    auto text = [](const std::string& utf8) { return QString::fromStdString(utf8); };
    QString shownAs;
    QVERIFY(AnswerModal(
        [&] { start->click(); },
        [&](QWidget* modal) {
            shownAs = modal->objectName();
            QCOMPARE(Text(*modal, "lbOutputConcentration"),
                     text(shelter::ConcentrationIntervalText(
                         summary.OutConcentration.Mean, summary.OutConcentration.HalfWidth95, 6)));
            QVERIFY(Text(*modal, "lbOutputConcentration").endsWith(" кг/м3 (95 %, 6 повторов)"));
            QCOMPARE(Text(*modal, "lbRealInputConcentration"),
                     text(shelter::ConcentrationIntervalText(
                         summary.InConcentration.Mean, summary.InConcentration.HalfWidth95, 6)));
            QCOMPARE(Text(*modal, "lbDrawnOff"),
                     text(shelter::DrawnOffFractionText(summary.DrawnOffFraction)));
            QVERIFY(Child<QLabel>(*modal, "lbDrawnOff")->isVisible());
            QVERIFY(!Child<QLabel>(*modal, "lbEscaped")->isVisible());
            auto* table = Child<QTableWidget>(*modal, "sgDispersedComposition");
            QCOMPARE(table->rowCount(), int(summary.Shares.size()));
            for (int r = 0; r < table->rowCount(); ++r)
                QCOMPARE(table->item(r, 3)->text(),
                         text(shelter::ShareIntervalText(summary.Shares[r])));

            // The histogram holds every replica once.
            auto* histogram = Child<QChartView>(*modal, "chHistogram");
            QVERIFY(histogram->isVisible());
            auto* bins = qobject_cast<QBarSeries*>(histogram->chart()->series().value(0));
            QVERIFY(bins);
            double counted = 0;
            for (int b = 0; b < bins->barSets()[0]->count(); ++b)
                counted += bins->barSets()[0]->at(b);
            QCOMPARE(counted, 6.0);
            // The composition: a bar per fraction at its mean share, its interval as an error bar.
            auto* composition = Child<QChartView>(*modal, "chComposition");
            QVERIFY(composition->isVisible());
            const QList<QAbstractSeries*> series = composition->chart()->series();
            auto* bars = qobject_cast<QBarSeries*>(series.value(0));
            QVERIFY(bars);
            QCOMPARE(series.size(), 1 + int(summary.Shares.size()));
            for (int j = 0; j < int(summary.Shares.size()); ++j) {
                const SampleSummary& share = summary.Shares[j];
                QCOMPARE(bars->barSets()[0]->at(j), share.Mean);
                auto* error = qobject_cast<QLineSeries*>(series[1 + j]);
                QVERIFY(error);
                double low = 1e9, high = -1e9;
                for (const QPointF& p : error->points()) {
                    low = std::min(low, p.y());
                    high = std::max(high, p.y());
                }
                QCOMPARE(low, share.Mean - share.HalfWidth95);
                QCOMPARE(high, share.Mean + share.HalfWidth95);
            }
            qobject_cast<QDialog*>(modal)->accept();
        }));
    QCOMPARE(shownAs, QString("frmShowOutputConcentration"));
    QCOMPARE(Text(window, "lbStep"), QString("Повторов готово: 6 из 6"));
    QCOMPARE(ConcentrationButtons(window), QString("S-"));

    // One run again: the window as it always was, with the run's own numbers.
    replicas->SetValue(1);
    QVERIFY(AnswerModal(
        [&] { start->click(); },
        [&](QWidget* modal) {
            const shelter::DustTransport& dust = window.Engine().Dust;
            QCOMPARE(Text(*modal, "lbOutputConcentration"),
                     text(shelter::ConcentrationText(dust.OutConcentration)));
            QCOMPARE(Text(*modal, "lbEscaped"), text(shelter::EscapedCountText(dust.EscapedCount)));
            QVERIFY(Child<QLabel>(*modal, "lbEscaped")->isVisible());
            for (const char* spread : {"lbDrawnOff", "chHistogram", "chComposition"})
                QVERIFY(!Child<QWidget>(*modal, spread)->isVisible());
            qobject_cast<QDialog*>(modal)->accept();
        }));
    // Replica 0 is that single run.
    QVERIFY(SameBits(window.Engine().Dust.OutConcentration, reference[0].OutConcentration));
}

// --- Picture ------------------------------------------------------------------------------------

void ShelterflowAppTest::originZoomsAboutTheCentre() {
    // A picture 519 pixels wide with the origin at 30: one zoom in puts it at -16.
    QCOMPARE(OriginZoomedIn(30, 519, 1.2L), -16);
    QCOMPARE(OriginZoomedOut(-16, 519, 1.2L), 30);
}

void ShelterflowAppTest::flowLinesAndDrawingToggles() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    window_cases::CheckFlowLineDrawnRedrawnAndErased<ShelterProgram>(window, dialogs);
    const QtCanvas& picture = window.Picture();

    // "Номера вихрей" only redraws.
    const QImage before = picture.Image();
    Action(window, "ToolButton7")->trigger();
    QCOMPARE(picture.Image(), before);

    // A flow line that cannot be traced ends with an error box and the program goes on.
    SetText(window, "edStep", "x");
    Button(window, "btnBuildFlowLine")->click();
    QCOMPARE(dialogs.Texts(Kind::Error), QStringList{"'x' is not a valid floating point value"});
    QCOMPARE(window.Engine().FlowLineCount, 0);

    // The toggles choose what a redraw shows.
    Action(window, "tbDrawFixedVortexes")->trigger();
    Action(window, "tbDrawFreeVortexes")->trigger();
    Action(window, "tbDrawAxes")->trigger();
    QVERIFY(CountPixels(picture, kBlue) > 0);
    QVERIFY(CountPixels(picture, kRed) > 0);  // red normals on the openings
    QCOMPARE(CountPixels(picture, kTeal), 0);
    Action(window, "tbDrawFixedVortexes")->trigger();
    QCOMPARE(CountPixels(picture, kRed), 0);
    QCOMPARE(CountPixels(picture, kBlue), 0);

    // The free vortices' size redraws at once.
    Action(window, "tbDrawFreeVortexes")->trigger();
    auto* size = Child<SpinField>(window, "edVortexSize");
    const int large = CountPixels(picture, kRed);
    size->SetValue(1);
    QCOMPARE(window.Scene().VortexSize, 1);
    const int small = CountPixels(picture, kRed);
    QVERIFY(small > 0 && small < large);
}

// --- Files and dialogs --------------------------------------------------------------------------

void ShelterflowAppTest::aLoadedFileRemovesTheParticles() {
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    ShelterEngine& engine = window.Engine();
    const int32_t freeCount = engine.FreeVortexCount;
    QVERIFY(engine.Dust.AddParticle({{0.5L, 0.5L}, 5e-5L, {0, 0}}, 1));
    dialogs.QueueFileName(dir.filePath("good.evt"));
    Action(window, "miSave")->trigger();
    dialogs.QueueFileName(dir.filePath("good.evt"));
    Action(window, "miLoad")->trigger();
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(engine.Dust.ParticleCount, 0);
    QCOMPARE(engine.FreeVortexCount, freeCount);
}

void ShelterflowAppTest::dustCommandAppliesOnlyOnOk() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    const shelter::TDustProperties& dust = window.Engine().Dust.Properties;
    QAction* command = Action(window, "miDustCharacteristics");

    // The dialog shows the engine's values; Cancel keeps them.
    QString shownConcentration, shownUpper;
    QVERIFY(AnswerModal([&] { command->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<DustPropertiesDialog*>(modal);
                            QVERIFY(dialog);
                            auto* density = Child<SpinField>(*dialog, "edParticleDencity");
                            shownConcentration =
                                Child<SpinField>(*dialog, "edInputConcentration")->Editor()->text();
                            shownUpper = dialog->CellText(2, DustPropertiesDialog::kUpperColumn);
                            TypeInto(density, "2000");
                            Child<QPushButton>(*dialog, "BitBtn2")->click();
                        }));
    QCOMPARE(shownConcentration, QString("0,0000300"));
    QCOMPARE(shownUpper, QString("70,0"));
    QCOMPARE(dust.ParticleDensity, 3500.0L);

    // OK stores the dialog's values, which the next concentration run uses.
    QVERIFY(AnswerModal([&] { command->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<DustPropertiesDialog*>(modal);
                            TypeInto(Child<SpinField>(*dialog, "edParticleDencity"), "2000");
                            dialog->EditCell(1, DustPropertiesDialog::kShareColumn, "0,5");
                            dialog->EditCell(2, DustPropertiesDialog::kShareColumn, "0,5");
                            Child<QPushButton>(*dialog, "BitBtn1")->click();
                        }));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(dust.ParticleDensity, 2000.0L);
    QCOMPARE(dust.Fractions.size(), size_t(2));
    QCOMPARE(dust.Fractions[0].Share, 0.5L);
    QCOMPARE(dust.Fractions[1].Upper, 7e-5L);
}
