// The shelter flow's main window, driven through its pages, buttons, menu and picture.

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cfenv>
#include <cmath>

#include "RoomflowAppTestSupport.h"
#include "ShelterflowAppTest.h"
#include "TestSupport.h"
#include "WindowCases.h"
#include "platform/AboutDialog.h"
#include "platform/PictureNavigation.h"
#include "platform/QtUserDialogs.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/SpinField.h"
#include "shelterflow/app/DustPropertiesDialog.h"
#include "shelterflow/app/MainWindow.h"
#include "shelterflow/app/ShelterAreaParamsDialog.h"
#include "shelterflow/engine/DustTexts.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;
using namespace window_cases;
using Window = ShelterMainWindow;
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

/// Both engines hold the same vortices, bit for bit, the same time and cylinder angle.
bool SameState(const ShelterEngine& a, const ShelterEngine& b) {
    if (a.FreeVortexCount != b.FreeVortexCount || a.FixedVortexCount != b.FixedVortexCount ||
        !SameBits(a.CurTime, b.CurTime) || !SameBits(a.CylinderAngle, b.CylinderAngle))
        return false;
    for (int i = 0; i < a.FixedVortexCount + a.FreeVortexCount; ++i)
        if (!SameBits(a.Vortexes[i].P.X, b.Vortexes[i].P.X) ||
            !SameBits(a.Vortexes[i].P.Y, b.Vortexes[i].P.Y) ||
            !SameBits(a.Vortexes[i].Gamma, b.Vortexes[i].Gamma))
            return false;
    return true;
}

/// The window's engine holds what a plain run from 0 to maxTime with the initial fields leaves.
bool EndedAsAnUndisturbedRun(Window& window, Extended maxTime) {
    ShelterEngine reference;
    reference.Run(400, 0, 0.005L, maxTime, 0);
    return SameState(window.Engine(), reference);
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

/// The window's picture is what the scene draws on a canvas of the same size with the window's
/// view, toggles and particles, and the drawing area shows exactly that.
bool PictureIsTheScene(Window& window) {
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

/// Sets the concentration page's counts and moves to that page.
void PrepareConcentration(Window& window, int particles, int moments) {
    Pages(window)->setCurrentIndex(0);
    Child<SpinField>(window, "edNumParticle")->SetValue(particles);
    Child<SpinField>(window, "edNumIteration")->SetValue(moments);
}

/// The shelter's window for the shared window cases.
struct ShelterProgram {
    using Window = ShelterMainWindow;
    using Real = Extended;
    static constexpr Real kFirstStepTime = 0.005L;
    static bool EndedAsAnUndisturbedRun(Window& window, Real maxTime) {
        return ::EndedAsAnUndisturbedRun(window, maxTime);
    }
    static void CheckStoppedAtSecondStep(Real time) { QVERIFY(time > 0.009L && time < 0.011L); }
    static void CheckFirstStep(const ShelterEngine&) {}
};

}  // namespace

// --- Start-up -----------------------------------------------------------------------------------

void ShelterflowAppTest::startUpTextsAndInitialState() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    QCOMPARE(window.windowTitle(), QString("КИРС - Расчет грохота - Версия 1.0.0"));
    QVERIFY(window.minimumWidth() >= 800 && window.minimumHeight() >= 544);
    QVERIFY(window.maximumWidth() > 4000 && window.maximumHeight() > 4000);

    // The two pages, the velocity page shown.
    QTabWidget* pages = Pages(window);
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(pages->tabText(0), QString("Расчет концентрации"));
    QCOMPARE(pages->tabText(1), QString("Расчет поля скоростей"));
    QCOMPARE(pages->widget(0)->objectName(), QString("TabSheet1"));
    QCOMPARE(pages->widget(1)->objectName(), QString("TabSheet2"));

    const std::pair<const char*, const char*> texts[] = {
        {"edMaxFreeVortex", "400"},
        {"edMaxTime", "1"},
        {"edDt", "0,005"},
        {"btnStart", "Начать"},
        {"btnContinue", "Продолжить"},
        {"btnStop", "Остановить"},
        {"lbTime", "Прошло времени:"},
        {"lbVortexCount", "Свободных вихрей: "},
        {"edX", "0,1"},
        {"edY", "0,005"},
        {"edStep", "0,005"},
        {"edMaxLen", "1"},
        {"btnBuildFlowLine", "Построить линию тока"},
        {"btnEraseFlowLines", "Удалить все линии тока"},
        {"btnStartCountConcentration", "Начать"},
        {"btnStopCountConcentration", "Остановить"},
        {"btnShowCurConcentration", "Просмотреть текущую концентрацию"},
        {"lbStep", "Шаг по времени: "},
        {"lbVortexCount2", "Свободных вихрей:"},
    };
    for (const auto& [name, text] : texts)
        QVERIFY2(Text(window, name) == QString(text), name);
    QCOMPARE(RunButtons(window), QString("S--"));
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

    // The menu in order ("-" a separator, "(hidden)" an item not shown yet).
    QStringList menu;
    for (QAction* top : window.menuBar()->actions()) {
        menu << top->text() + ":";
        QStringList letters;
        for (QAction* item : top->menu()->actions()) {
            if (item->isSeparator()) {
                menu << "-";
                continue;
            }
            menu << item->objectName() + " " + item->text() +
                        (item->isVisible() ? "" : " (hidden)");
            letters << item->text().section('&', 1).left(1).toLower();
        }
        QCOMPARE(letters.removeDuplicates(), 0);
    }
    QCOMPARE(menu, (QStringList{"&Данные:", "miLoad &Загрузить вихревую структуру",
                                "miSave &Сохранить вихревую структуру", "-",
                                "miSavePicture Сохранить &рисунок…",
                                "miExportField &Экспорт поля скоростей…",
                                "miSaveFlowLines Сохранить &линии тока…", "-", "N5 &Выход",
                                "&Параметры:", "miAreaConfiguration &Конфигурация области течения",
                                "miDustCharacteristics &Характеристика пылевого состава",
                                "miShowLastConcentration &Показать последний расчет концентрации "
                                "(hidden)",
                                "&Масштаб:", "miZoomOut &Уменьшить", "miZoomIn У&величить",
                                "miZoomNo &Исходный", "&Справка:", "N7 &О программе"}));
    for (const char* tool : {"ToolButton1", "ToolButton2", "ToolButton3"})
        QVERIFY2(Action(window, tool), tool);

    // The picture: the shelter built from the initial parameters at the starting view.
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    QCOMPARE(paintBox->cursor().shape(), Qt::PointingHandCursor);
    const QtCanvas& picture = window.Picture();
    QCOMPARE(QSize(picture.Width(), picture.Height()), paintBox->size());
    QVERIFY(picture.Width() >= kShelterPictureWidth && picture.Height() >= kShelterPictureHeight);
    QCOMPARE(window.View().Scale, 400.0L);
    QCOMPARE(window.View().OriginX, 30);
    QCOMPARE(window.View().OriginY, picture.Height() - 30);
    const ShelterEngine& engine = window.Engine();
    QVERIFY(engine.FixedVortexCount > 0);
    QCOMPARE(Text(window, "StatusPanel"),
             QString("Количество присоединенных вихрей: %1").arg(engine.FixedVortexCount));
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

// --- Vortex runs --------------------------------------------------------------------------------

void ShelterflowAppTest::runUpdatesLabelsAndButtons() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,05");
    QString duringRun, timeAfterFirstStep;
    QList<bool> enabledDuringRun;
    int linesBuiltDuringRun = 0;
    AtFirstStep([&] {
        duringRun = RunButtons(window);
        timeAfterFirstStep = Text(window, "lbTime");
        // A flow line traced between two steps, through the flow as it stands.
        Button(window, "btnBuildFlowLine")->click();
        linesBuiltDuringRun = window.Engine().FlowLineCount;
        for (const char* name : {"miLoad", "miAreaConfiguration", "miDustCharacteristics", "miSave",
                                 "ToolButton1", "N7"})
            enabledDuringRun << Action(window, name)->isEnabled();
        for (const char* name :
             {"btnBuildFlowLine", "btnEraseFlowLines", "btnStartCountConcentration"})
            enabledDuringRun << Button(window, name)->isEnabled();
    });
    Button(window, "btnStart")->click();
    QCOMPARE(duringRun, QString("--T"));
    QCOMPARE(timeAfterFirstStep, QString("Прошло времени: 0,005 сек."));
    QCOMPARE(enabledDuringRun,
             (QList<bool>{false, false, false, true, true, true, true, true, false}));
    QCOMPARE(linesBuiltDuringRun, 1);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(RunButtons(window), QString("SC-"));
    for (const char* name : {"miLoad", "miAreaConfiguration", "miDustCharacteristics"})
        QVERIFY(Action(window, name)->isEnabled());
    QVERIFY(Button(window, "btnBuildFlowLine")->isEnabled());

    const ShelterEngine& engine = window.Engine();
    QVERIFY(engine.CurTime >= 0.05L && engine.CurTime < 0.0551L);
    QVERIFY(engine.FreeVortexCount > 0);
    QCOMPARE(Text(window, "lbTime"), ElapsedLabel(engine.CurTime));
    QCOMPARE(Text(window, "lbVortexCount"),
             QString("Свободных вихрей: %1").arg(engine.FreeVortexCount));
    // The free vortices are drawn as red pixels after every step.
    QVERIFY(CountPixels(window.Picture(), kRed) > 0);
    // The window passes its fields to the engine as a plain run takes them, and the flow line
    // changed nothing of the run.
    QVERIFY(EndedAsAnUndisturbedRun(window, 0.05L));
}

void ShelterflowAppTest::stopThenContinueMatchesOneRun() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,05");
    QString afterStop;
    AtFirstStep([&] {
        Button(window, "btnStop")->click();
        afterStop = RunButtons(window);
    });
    Button(window, "btnStart")->click();
    // Start and Continue come back when the run has ended, not inside its last step.
    QCOMPARE(afterStop, QString("---"));
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,005 сек."));
    QCOMPARE(window.Engine().CurTime, 0.005L);
    QCOMPARE(RunButtons(window), QString("SC-"));

    Button(window, "btnContinue")->click();
    QCOMPARE(RunButtons(window), QString("SC-"));
    QCOMPARE(Text(window, "lbTime"), ElapsedLabel(window.Engine().CurTime));
    QVERIFY(EndedAsAnUndisturbedRun(window, 0.05L));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void ShelterflowAppTest::fileDialogCancelledDuringARun() {
    // The real file dialog of the window system, opened and cancelled between two steps: the
    // toolkit's own floating-point flags must not end the run.
    QtUserDialogs dialogs;
    Window window(dialogs);
    dialogs = QtUserDialogs(&window);
    window.show();
    SetText(window, "edMaxTime", "0,05");
    bool answered = false;
    QString title;
    AtFirstStep([&] {
        answered = AnswerModal([&] { Action(window, "miSave")->trigger(); },
                               [&](QWidget* modal) {
                                   title = modal->windowTitle();
                                   qobject_cast<QDialog*>(modal)->reject();
                               });
    });
    // Any box that comes up afterwards (an error that ended the run) is noted and closed.
    QStringList boxes;
    QTimer guard;
    guard.setInterval(20);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    guard.start();
    Button(window, "btnStart")->click();
    guard.stop();
    QVERIFY(answered);
    QCOMPARE(title, QString("Сохранить данные"));
    QCOMPARE(boxes, QStringList{});
    QVERIFY(EndedAsAnUndisturbedRun(window, 0.05L));
}

void ShelterflowAppTest::refusedRunChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    for (const char* button : {"btnStart", "btnContinue"}) {
        auto row = [&](const char* name, const char* field, const char* text, const char* error) {
            QTest::addRow("%s, %s", button, name) << button << field << text << error;
        };
        row("letters for the time step", "edDt", "abc",
            "'abc' is not a valid floating point value");
        row("zero time step", "edDt", "0", "Шаг по времени должен быть больше нуля");
        row("letters for the end time", "edMaxTime", "x",
            "'x' is not a valid floating point value");
        row("fraction for the maximum", "edMaxFreeVortex", "1,5",
            "'1,5' is not a valid integer value");
        row("negative maximum", "edMaxFreeVortex", "-1",
            "Максимальное количество свободных вихрей должно лежать в пределах 0 … 1000000");
    }
}

void ShelterflowAppTest::refusedRunChangesNothing() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const QByteArray buttonName = button.toUtf8(), fieldName = field.toUtf8();
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    const ShelterEngine& engine = window.Engine();
    const QString good = Text(window, fieldName.constData());

    // On a fresh window: no label changes and Continue stays unavailable.
    if (button == "btnStart") {
        SetText(window, fieldName.constData(), text);
        Button(window, "btnStart")->click();
        QCOMPARE(dialogs.Texts(Kind::Error), QStringList{error});
        QCOMPARE(Text(window, "lbTime"), QString("Прошло времени:"));
        QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: "));
        QCOMPARE(RunButtons(window), QString("S--"));
        QVERIFY(Action(window, "miAreaConfiguration")->isEnabled());
        QCOMPARE(engine.CurTime, 0.0L);
        dialogs.Clear();
        SetText(window, fieldName.constData(), good);
    }

    // After a run: the labels keep showing the state of that run.
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    const Extended time = engine.CurTime;
    const int32_t freeCount = engine.FreeVortexCount;
    const size_t places = engine.Vortexes.size();
    const QString timeLabel = Text(window, "lbTime");
    QVERIFY(freeCount > 0);
    SetText(window, fieldName.constData(), text);
    Button(window, buttonName.constData())->click();
    QCOMPARE(dialogs.Texts(Kind::Error), QStringList{error});
    QCOMPARE(dialogs.ShownBoxes().size(), 1);
    QCOMPARE(Text(window, "lbTime"), timeLabel);
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: %1").arg(freeCount));
    QCOMPARE(engine.FreeVortexCount, freeCount);
    QVERIFY(SameBits(engine.CurTime, time));
    QCOMPARE(engine.Vortexes.size(), places);
    QCOMPARE(RunButtons(window), QString("SC-"));
    QVERIFY(!window.RunInProgress());
}

void ShelterflowAppTest::continueWithASmallerMaximumAsksFirst() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    const ShelterEngine& engine = window.Engine();
    const shelter::TVortexArray before = engine.Vortexes;
    const int N = engine.FixedVortexCount;
    const int n = engine.FreeVortexCount;
    const Extended time = engine.CurTime;
    QVERIFY(n > 5);

    // No: nothing changes.
    SetText(window, "edMaxFreeVortex", "5");
    dialogs.QueueConfirm(false);
    Button(window, "btnContinue")->click();
    const QString question = QString(
                                 "Свободных вихрей сейчас %1, а максимальное количество 5: при "
                                 "продолжении %2 самых новых вихрей будут удалены.\nПродолжить?")
                                 .arg(n)
                                 .arg(n - 5);
    QCOMPARE(dialogs.Texts(Kind::Confirm), QStringList{question});
    QCOMPARE(engine.FreeVortexCount, n);
    QCOMPARE(engine.MaxFreeVortex, 400);
    QCOMPARE(RunButtons(window), QString("SC-"));

    // Yes, with the end time already reached: no step; the five oldest vortices stay.
    dialogs.QueueConfirm(true);
    Button(window, "btnContinue")->click();
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(engine.FreeVortexCount, 5);
    QCOMPARE(engine.MaxFreeVortex, 5);
    QVERIFY(SameBits(engine.CurTime, time));
    for (int i = N; i < N + 5; ++i)
        QVERIFY(SameBits(engine.Vortexes[i].P.X, before[i].P.X) &&
                SameBits(engine.Vortexes[i].P.Y, before[i].P.Y));
    QCOMPARE(RunButtons(window), QString("SC-"));

    // A maximum that keeps them all asks nothing; a larger one lets the run shed more.
    Button(window, "btnContinue")->click();
    SetText(window, "edMaxFreeVortex", "400");
    SetText(window, "edMaxTime", "0,03");
    Button(window, "btnContinue")->click();
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
    QVERIFY(engine.FreeVortexCount > 5);
    QCOMPARE(engine.MaxFreeVortex, 400);
}

void ShelterflowAppTest::closingDuringARunClosesAfterItsStep() {
    window_cases::ClosingDuringARunClosesAfterItsStep<ShelterProgram>();
}

void ShelterflowAppTest::startWhileAStoppedRunFinishes_data() {
    AddFinishingClickRows();
}

void ShelterflowAppTest::startWhileAStoppedRunFinishes() {
    QFETCH(int, delivery);
    window_cases::StartWhileAStoppedRunFinishes<ShelterProgram>(FinishingClick(delivery));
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
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    PrepareConcentration(window, 3, 2);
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
}

// --- Picture ------------------------------------------------------------------------------------

void ShelterflowAppTest::zoomPanAndRestoreTheView() {
    // A picture 519 pixels wide with the origin at 30: one zoom in puts it at -16.
    QCOMPARE(OriginZoomedIn(30, 519, 1.2L), -16);
    QCOMPARE(OriginZoomedOut(-16, 519, 1.2L), 30);

    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    const QtCanvas& picture = window.Picture();
    const double w = picture.Width(), h = picture.Height();
    const int oy = picture.Height() - 30;
    auto zoomedIn = [](double centre, int origin) {
        return static_cast<int>(std::nearbyint(centre - (centre - origin) * 1.2));
    };

    for (const char* command : {"ToolButton1", "miZoomIn"}) {
        Action(window, "ToolButton3")->trigger();
        Action(window, command)->trigger();
        QCOMPARE(window.View().Scale, 400 * 1.2L);
        QCOMPARE(window.View().OriginX, zoomedIn(w / 2, 30));
        QCOMPARE(window.View().OriginY, zoomedIn(h / 2, oy));
    }
    auto zoomedOut = [](double centre, int origin) {
        return static_cast<int>(std::nearbyint(centre - (centre - origin) / 1.2));
    };
    for (const char* command : {"ToolButton2", "miZoomOut"}) {
        Action(window, "ToolButton3")->trigger();
        Action(window, command)->trigger();
        QCOMPARE(window.View().Scale, 400 / 1.2L);
        QCOMPARE(window.View().OriginX, zoomedOut(w / 2, 30));
        QCOMPARE(window.View().OriginY, zoomedOut(h / 2, oy));
    }
    // In and out again: the scale comes back up to rounding, the origin within a pixel.
    for (const char* command : {"ToolButton2", "miZoomOut"}) {
        Action(window, "ToolButton3")->trigger();
        Action(window, "ToolButton1")->trigger();
        Action(window, command)->trigger();
        QVERIFY(std::fabs(window.View().Scale - 400) < 1e-12L);
        QVERIFY(std::abs(window.View().OriginX - 30) <= 1);
        QVERIFY(std::abs(window.View().OriginY - oy) <= 1);
    }
    QVERIFY(PictureIsTheScene(window));

    // Dragging with any button pans by exactly the mouse movement.
    Action(window, "ToolButton3")->trigger();
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    SendMouse(paintBox, QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
    SendMouse(paintBox, QEvent::MouseMove, {130, 90}, Qt::NoButton, Qt::RightButton);
    SendMouse(paintBox, QEvent::MouseMove, {135, 80}, Qt::NoButton, Qt::RightButton);
    QCOMPARE(window.View().OriginX, 65);
    QCOMPARE(window.View().OriginY, oy - 20);
    QVERIFY(PictureIsTheScene(window));
    SendMouse(paintBox, QEvent::MouseButtonRelease, {135, 80}, Qt::RightButton, Qt::NoButton);
    SendMouse(paintBox, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.View().OriginX, 65);

    // Back to the start from any view.
    for (const char* command : {"ToolButton3", "miZoomNo"}) {
        Action(window, "ToolButton1")->trigger();
        SendMouse(paintBox, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(paintBox, QEvent::MouseMove, {5, 12}, Qt::NoButton, Qt::LeftButton);
        SendMouse(paintBox, QEvent::MouseButtonRelease, {5, 12}, Qt::LeftButton, Qt::NoButton);
        Action(window, command)->trigger();
        QCOMPARE(window.View().Scale, 400.0L);
        QCOMPARE(window.View().OriginX, 30);
        QCOMPARE(window.View().OriginY, oy);
    }
    QVERIFY(PictureIsTheScene(window));
}

void ShelterflowAppTest::flowLinesAndDrawingToggles() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    const QtCanvas& picture = window.Picture();
    QCOMPARE(CountPixels(picture, kBlue), 0);

    // A flow line shows at once, and a full redraw draws it again.
    Button(window, "btnBuildFlowLine")->click();
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(window.Engine().FlowLineCount, 1);
    const int linePixels = CountPixels(picture, kBlue);
    QVERIFY(linePixels > 0);
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    QCOMPARE(paintBox->grab().toImage().convertToFormat(picture.Image().format()), picture.Image());
    Action(window, "tbDrawAxes")->trigger();
    Action(window, "tbDrawAxes")->trigger();
    QCOMPARE(CountPixels(picture, kBlue), linePixels);

    // "Номера вихрей" only redraws.
    const QImage before = picture.Image();
    Action(window, "ToolButton7")->trigger();
    QCOMPARE(picture.Image(), before);

    Button(window, "btnEraseFlowLines")->click();
    QCOMPARE(window.Engine().FlowLineCount, 0);
    QCOMPARE(CountPixels(picture, kBlue), 0);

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

void ShelterflowAppTest::saveAndLoadThroughTheWindow() {
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    dialogs.QueueFileName(dir.filePath("run"));
    Action(window, "miSave")->trigger();
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(dialogs.FileRequests().size(), 1);
    const FileDialogRequest& save = dialogs.FileRequests()[0];
    QCOMPARE(save.Title, QString("Сохранить данные"));
    QCOMPARE(save.Filters, QStringList{"Файлы с вихрями (*.vrt)|*.vrt|Расширенные файлы с "
                                       "вихрями (*.evt)|*.evt"});
    QCOMPARE(save.SelectedFilter, 1);
    QCOMPARE(save.DefaultExtension, QString("evt"));
    QCOMPARE(save.StartFolder, QString("."));
    // The file holds exactly what the engine writes.
    const QString saved = dir.filePath("run.evt");
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::vector<uint8_t> bytes = window.Engine().VortexFileBytes();
    QCOMPARE(file.readAll(), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
    QCOMPARE(QFileInfo(saved).size(), qint64(728 + 40 * (window.Engine().FixedVortexCount +
                                                         window.Engine().FreeVortexCount)));

    ScriptedUserDialogs otherDialogs;
    Window other(otherDialogs);
    otherDialogs.QueueFileName(saved);
    Action(other, "miLoad")->trigger();
    QVERIFY(otherDialogs.Texts(Kind::Error).isEmpty());
    const FileDialogRequest& open = otherDialogs.FileRequests()[0];
    QCOMPARE(open.Title, QString("Загрузить данные"));
    QCOMPARE(open.Filters, QStringList{"Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt"});
    QCOMPARE(open.DefaultExtension, QString("evt"));
    QCOMPARE(open.StartFolder, QString("."));
    QVERIFY(SameState(other.Engine(), window.Engine()));
    QCOMPARE(Text(other, "lbTime"), ElapsedLabel(window.Engine().CurTime));
    QCOMPARE(Text(other, "lbVortexCount"),
             QString("Свободных вихрей: %1").arg(window.Engine().FreeVortexCount));
    QCOMPARE(RunButtons(other), QString("SC-"));
    QVERIFY(CountPixels(other.Picture(), kRed) > 0);

    // Saved again without a run: the same bytes.
    otherDialogs.QueueFileName(dir.filePath("again.evt"));
    Action(other, "miSave")->trigger();
    QFile again(dir.filePath("again.evt"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY(file.seek(0));
    QCOMPARE(again.readAll(), file.readAll());

    // Continuing the loaded structure goes on as the one that was saved.
    for (Window* w : {&window, &other}) {
        SetText(*w, "edMaxTime", "0,03");
        SetText(*w, "edMaxFreeVortex", "400");
        Button(*w, "btnContinue")->click();
    }
    QVERIFY(SameState(other.Engine(), window.Engine()));
    QVERIFY(otherDialogs.Texts(Kind::Error).isEmpty());
}

void ShelterflowAppTest::loadProposesTheNextRun_data() {
    QTest::addColumn<double>("curTime");
    QTest::addColumn<double>("dt");
    QTest::addColumn<QString>("maxTime");
    QTest::addColumn<QString>("maxFree");
    QTest::addColumn<QString>("dtText");
    QTest::newRow("one second") << 1.0 << 0.005 << "2"
                                << "800"
                                << "0,005";
    QTest::newRow("half a second") << 0.5 << 0.005 << "1"
                                   << "400"
                                   << "0,005";
    QTest::newRow("finer step") << 0.5 << 0.0025 << "1"
                                << "800"
                                << "0,0025";
}

void ShelterflowAppTest::loadProposesTheNextRun() {
    QFETCH(double, curTime);
    QFETCH(double, dt);
    QFETCH(QString, maxTime);
    QFETCH(QString, maxFree);
    QFETCH(QString, dtText);
    QTemporaryDir dir;
    const QString path = dir.filePath("state.evt");
    {
        ShelterEngine saved;
        saved.BuildArea();
        saved.CurTime = curTime;
        saved.Dt = dt;
        saved.SaveVortexFile(path.toStdString());
    }
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    dialogs.QueueFileName(path);
    Action(window, "miLoad")->trigger();
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(Text(window, "edMaxTime"), maxTime);
    QCOMPARE(Text(window, "edMaxFreeVortex"), maxFree);
    QCOMPARE(Text(window, "edDt"), dtText);
    QCOMPARE(Text(window, "lbTime"), ElapsedLabel(curTime));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 0"));
}

void ShelterflowAppTest::refusedOrCancelledLoad() {
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.evt");
    {
        ShelterEngine saved;
        saved.BuildArea();
        saved.SaveVortexFile(damaged.toStdString());
        QFile file(damaged);
        QVERIFY(file.resize(file.size() - 40));
    }
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    ShelterEngine& engine = window.Engine();
    const int32_t freeCount = engine.FreeVortexCount;
    const Extended time = engine.CurTime;
    const QString timeLabel = Text(window, "lbTime");
    QVERIFY(engine.Dust.AddParticle({{0.5L, 0.5L}, 5e-5L, {0, 0}}, 1));

    // Refused: the engine's message naming the file; nothing changes, Continue not enabled.
    Button(window, "btnContinue")->setEnabled(false);
    dialogs.QueueFileName(damaged);
    Action(window, "miLoad")->trigger();
    const QStringList errors = dialogs.Texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(damaged), qPrintable(errors[0]));
    QCOMPARE(engine.FreeVortexCount, freeCount);
    QVERIFY(SameBits(engine.CurTime, time));
    QCOMPARE(engine.Dust.ParticleCount, 1);
    QCOMPARE(Text(window, "lbTime"), timeLabel);
    QCOMPARE(Text(window, "edMaxTime"), QString("0,01"));
    QCOMPARE(RunButtons(window), QString("S--"));

    // Cancelled: nothing loaded, Continue available all the same.
    Action(window, "miLoad")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QCOMPARE(engine.FreeVortexCount, freeCount);
    QCOMPARE(engine.Dust.ParticleCount, 1);
    QCOMPARE(RunButtons(window), QString("SC-"));

    // A file that loads removes the particles of an earlier concentration run.
    dialogs.QueueFileName(dir.filePath("good.evt"));
    Action(window, "miSave")->trigger();
    dialogs.QueueFileName(dir.filePath("good.evt"));
    Action(window, "miLoad")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QCOMPARE(engine.Dust.ParticleCount, 0);
    QCOMPARE(engine.FreeVortexCount, freeCount);
}

void ShelterflowAppTest::configurationCommandResetsTheRun() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    ShelterEngine& engine = window.Engine();
    const int32_t freeCount = engine.FreeVortexCount;
    const int32_t attached = engine.FixedVortexCount;
    QVERIFY(freeCount > 0);
    QAction* configure = Action(window, "miAreaConfiguration");

    // Cancel: nothing changes, and the next opening shows the engine's values again.
    QVERIFY(AnswerModal([&] { configure->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<ShelterAreaParamsDialog*>(modal);
                            QVERIFY(dialog);
                            TypeInto(dialog->Field("edH"), "0,025");
                            Child<QPushButton>(*dialog, "BitBtn2")->click();
                        }));
    QCOMPARE(engine.H, 0.02L);
    QCOMPARE(engine.FreeVortexCount, freeCount);
    QCOMPARE(RunButtons(window), QString("SC-"));

    // OK with a coarser spacing, one separation choice off and the cylinder's values changed
    // while it stays off: the run is reset and the shelter rebuilt.
    double shownSpacing = 0;
    QVERIFY(AnswerModal(
        [&] { configure->trigger(); },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<ShelterAreaParamsDialog*>(modal);
            shownSpacing = dialog->Field("edH")->Value();
            TypeInto(dialog->Field("edH"), "0,025");
            TypeInto(dialog->Field("edCylinderX"), "0,5");
            Child<QListWidget>(*dialog, "cbBreaks")->item(2)->setCheckState(Qt::Unchecked);
            dialogs.QueueConfirm(true);
            Child<QPushButton>(*dialog, "BitBtn1")->click();
        }));
    QCOMPARE(shownSpacing, 0.02);
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 1);
    QVERIFY(dialogs.Texts(Kind::Message).isEmpty());
    QCOMPARE(engine.H, 0.025L);
    QCOMPARE(engine.CylinderX, 0.7L);
    QVERIFY(!engine.BreakPoints[2].Enabled);
    QCOMPARE(engine.FreeVortexCount, 0);
    QCOMPARE(engine.CurTime, 0.0L);
    QVERIFY(engine.FixedVortexCount < attached);
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: "));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: "));
    QCOMPARE(RunButtons(window), QString("S--"));
    QCOMPARE(Text(window, "StatusPanel"),
             QString("Количество присоединенных вихрей: %1").arg(engine.FixedVortexCount));
    QCOMPARE(CountPixels(window.Picture(), kRed), 0);
    QVERIFY(PictureIsTheScene(window));

    // The dialog is not reachable during a run.
    AtFirstStep([&] { configure->trigger(); });
    Button(window, "btnStart")->click();
    QCOMPARE(engine.H, 0.025L);
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 1);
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
