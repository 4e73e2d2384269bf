// The shelter main window's pages, picture tools and menu, around the shell's controls.

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/SpinField.h"
#include "platform/WidgetBuilders.h"
#include "shelterflow/app/MainWindow.h"

namespace {

/// Most replicas the window runs at once (the tool's --replicas goes further).
constexpr int kMaxWindowReplicas = 1000;

/// A page: its groups one under the other, the rest of the height empty.
QWidget* Page(const char* name, std::initializer_list<QWidget*> groups) {
    auto* page = Named(new QWidget, name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    for (QWidget* group : groups)
        layout->addWidget(group);
    layout->addStretch();
    return page;
}

}  // namespace

void ShelterMainWindow::BuildControls() {
    pageControl1_ = Named(new QTabWidget, "PageControl1");
    pageControl1_->addTab(BuildConcentrationPage(), QStringLiteral("Расчет концентрации"));
    pageControl1_->addTab(BuildVelocityPage(), QStringLiteral("Расчет поля скоростей"));
    pageControl1_->setCurrentIndex(page_);
    pageControl1_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(pageControl1_, &QTabWidget::currentChanged, this, &ShelterMainWindow::PageChanged);

    QHBoxLayout* row = BuildCentralRow();
    row->addWidget(pageControl1_);
    row->addWidget(BuildPictureArea(BuildPictureTools()), 1);
}

QWidget* ShelterMainWindow::BuildConcentrationPage() {
    auto* counts = new QWidget;
    auto* countsGrid = Grid(counts);
    edNumParticle_ = IntegerSpinField("edNumParticle", 2, 20000, 10, 70);
    edNumIteration_ = IntegerSpinField("edNumIteration", 2, 20000, 10, 70);
    countsGrid->addWidget(Label("Количество пылевых частиц, по-\nявляющихся в каждый момент"), 0,
                          0);
    countsGrid->addWidget(edNumParticle_, 0, 1);
    countsGrid->addWidget(Label("Количество моментов появле-\nния пылевых частиц"), 1, 0);
    countsGrid->addWidget(edNumIteration_, 1, 1);
    // Repeated runs with their own draws of the diameters give the result's spread; they need
    // a flow that stands still, which every replica shares.
    edReplicas_ = IntegerSpinField("edReplicas", 1, kMaxWindowReplicas, 1, 70);
    edReplicas_->setToolTip(QStringLiteral(
        "Сколько раз повторить расчет с другими диаметрами частиц (при неподвижных вихрях): "
        "результат — среднее с 95 % интервалом. 1 — один расчет."));
    countsGrid->addWidget(Label("Повторов (вихри неподвижны)"), 2, 0);
    countsGrid->addWidget(edReplicas_, 2, 1);

    auto* motion =
        Named(new QGroupBox(QStringLiteral(" Движение свободных вихрей ")), "rgMoveVortexes");
    auto* motionLayout = new QVBoxLayout(motion);
    rgMoveVortexes_ = new QButtonGroup(motion);
    const char* const items[] = {"Вихри неподвижны", "Вихри движутся"};
    for (int k = 0; k < 2; ++k) {
        auto* item = new QRadioButton(QString::fromUtf8(items[k]));
        item->setObjectName(QStringLiteral("rgMoveVortexes%1").arg(k));
        rgMoveVortexes_->addButton(item, k);
        motionLayout->addWidget(item);
    }
    rgMoveVortexes_->button(0)->setChecked(true);

    auto* particles = new QGroupBox(QStringLiteral(" Моделирование движения частиц "));
    auto* particlesGrid = Grid(particles);
    btnStartCountConcentration_ = Button("btnStartCountConcentration", "Начать");
    btnStopCountConcentration_ = Button("btnStopCountConcentration", "Остановить");
    btnStopCountConcentration_->setEnabled(false);
    btnShowCurConcentration_ =
        Button("btnShowCurConcentration", "Просмотреть текущую концентрацию");
    // A request is served by a concentration run only: without one it would wait unseen.
    btnShowCurConcentration_->setEnabled(false);
    lbStep_ = Named(Label("Шаг по времени: "), "lbStep");
    lbVortexCount2_ = Named(Label("Свободных вихрей:"), "lbVortexCount2");
    particlesGrid->addWidget(btnStartCountConcentration_, 0, 0);
    particlesGrid->addWidget(btnStopCountConcentration_, 0, 1);
    particlesGrid->addWidget(btnShowCurConcentration_, 1, 0, 1, 2);
    particlesGrid->addWidget(lbStep_, 2, 0, 1, 2);
    particlesGrid->addWidget(lbVortexCount2_, 3, 0, 1, 2);
    connect(btnStartCountConcentration_, &QPushButton::clicked, this,
            &ShelterMainWindow::StartConcentrationCommand);
    connect(btnStopCountConcentration_, &QPushButton::clicked, this,
            &ShelterMainWindow::StopConcentrationCommand);
    connect(btnShowCurConcentration_, &QPushButton::clicked, this,
            &ShelterMainWindow::ShowCurrentConcentrationCommand);

    return Page("TabSheet1", {counts, motion, particles});
}

QWidget* ShelterMainWindow::BuildVelocityPage() {
    // Flow lines may be built and erased between two steps of a run: they read the flow as it
    // stands and change nothing the run uses.
    return Page("TabSheet2",
                {BuildRunParametersGroup(), BuildModellingGroup(), BuildFlowLineGroup()});
}

QLayout* ShelterMainWindow::BuildPictureTools() {
    QToolBar* zoomBar = NewToolBar("ToolBar1");
    AddTool(zoomBar, "ToolButton1", QStyle::SP_ArrowUp, "Увеличить", [this] { ZoomIn(); });
    AddTool(zoomBar, "ToolButton2", QStyle::SP_ArrowDown, "Уменьшить", [this] { ZoomOut(); });
    AddTool(zoomBar, "ToolButton3", QStyle::SP_BrowserReload, "Исходный",
            [this] { RestorePosition(); });
    AddTool(zoomBar, "tbFitShelter", QStyle::SP_TitleBarMaxButton, "Вписать",
            [this] { FitPicture(); });

    // The drawing toggles: each press redraws with the toggles' new states. Their texts alone,
    // pressed in while on, keep the row within the picture's least width.
    QToolBar* drawBar = NewToolBar("ToolBar2");
    drawBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addToggle = [&](const char* name, QStyle::StandardPixmap icon, const char* hint,
                         bool down) {
        QAction* action = AddTool(drawBar, name, icon, hint, [this] { Redraw(); });
        action->setCheckable(true);
        action->setChecked(down);
        return action;
    };
    tbDrawFreeVortexes_ =
        addToggle("tbDrawFreeVortexes", QStyle::SP_DialogApplyButton, "Свободные вихри", true);
    tbDrawFixedVortexes_ =
        addToggle("tbDrawFixedVortexes", QStyle::SP_DialogYesButton, "Присоединенные вихри", false);
    tbDrawAxes_ = addToggle("tbDrawAxes", QStyle::SP_TitleBarShadeButton, "Оси координат", true);
    // What a numbering would show is not decided: the toggle only redraws.
    addToggle("ToolButton7", QStyle::SP_FileDialogDetailedView, "Номера вихрей", false);
    // The speed of the air as colours under the picture, with its scale in m/s.
    tbDrawSpeedMap_ = addToggle("tbDrawSpeedMap", QStyle::SP_DesktopIcon, "Поле скоростей", false);
    // What the speed map shows, beside its toggle: in the same row of tools, so that a narrow
    // window folds the two away together.
    drawBar->addWidget(BuildSpeedLayerChoice());

    // With their texts the toggles take a row of their own, under the view's commands.
    auto* view = new QHBoxLayout;
    view->setSpacing(8);
    view->addWidget(zoomBar);
    view->addWidget(Label("Размер свободных вихрей:"));
    view->addWidget(BuildVortexSizeField(3, true));
    view->addStretch();
    auto* toggles = new QHBoxLayout;
    toggles->addWidget(drawBar);
    toggles->addStretch();
    auto* tools = new QVBoxLayout;
    tools->setSpacing(2);
    tools->addLayout(view);
    tools->addLayout(toggles);
    return tools;
}

void ShelterMainWindow::BuildMenu() {
    QMenu* data = BuildDataMenu();
    AddExitCommand(data);

    QMenu* parameters = menuBar()->addMenu(QStringLiteral("&Параметры"));
    QAction* configuration =
        AddCommand(parameters, "miAreaConfiguration", "&Конфигурация области течения",
                   [this] { ConfigurationCommand(); });
    QAction* dust = AddCommand(parameters, "miDustCharacteristics",
                               "&Характеристика пылевого состава", [this] { DustCommand(); });
    DisableDuringRuns({configuration, dust});
    miShowLastConcentration_ =
        AddCommand(parameters, "miShowLastConcentration", "&Показать последний расчет концентрации",
                   [this] { ShowLastConcentrationCommand(); });
    // Until a concentration run has given results.
    miShowLastConcentration_->setVisible(false);

    QMenu* scale = menuBar()->addMenu(QStringLiteral("&Масштаб"));
    AddCommand(scale, "miZoomOut", "&Уменьшить", [this] { ZoomOut(); });
    AddCommand(scale, "miZoomIn", "У&величить", [this] { ZoomIn(); });
    AddCommand(scale, "miZoomNo", "&Исходный", [this] { RestorePosition(); });
    AddCommand(scale, "miFitShelter", "Впи&сать", [this] { FitPicture(); });

    BuildHelpMenu();
}
