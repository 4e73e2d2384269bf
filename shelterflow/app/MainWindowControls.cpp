// The shelter main window's pages, picture area, toolbars, menu and status bar.

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/RunTexts.h"
#include "platform/CanvasView.h"
#include "platform/PictureNavigation.h"
#include "platform/SpinField.h"
#include "shelterflow/app/MainWindow.h"

namespace {

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QLineEdit* EditField(const char* name, const char* text) {
    auto* field = Named(new QLineEdit(QString::fromUtf8(text)), name);
    field->setFixedWidth(60);
    return field;
}

QLabel* Label(const char* text) {
    return new QLabel(QString::fromUtf8(text));
}

QPushButton* Button(const char* name, const char* caption) {
    return Named(new QPushButton(QString::fromUtf8(caption)), name);
}

/// A grid with the window's tight spacing.
QGridLayout* Grid(QWidget* group) {
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    return grid;
}

/// An integer spin field with its range and starting value.
SpinField* IntegerField(const char* name, int minimum, int maximum, int value) {
    auto* field = Named(new SpinField, name);
    field->SetValueType(SpinField::ValueType::Integer);
    field->SetMinimum(minimum);
    field->SetMaximum(maximum);
    field->SetStep(1);
    field->SetValue(value);
    field->setFixedWidth(70);
    return field;
}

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

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(6);
    layout->addWidget(pageControl1_);
    layout->addWidget(BuildPictureArea(), 1);
    setCentralWidget(central);

    statusPanel_ = Named(new QLabel, "StatusPanel");
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(statusPanel_, 1);
}

QWidget* ShelterMainWindow::BuildConcentrationPage() {
    auto* counts = new QWidget;
    auto* countsGrid = Grid(counts);
    edNumParticle_ = IntegerField("edNumParticle", 2, 20000, 10);
    edNumIteration_ = IntegerField("edNumIteration", 2, 20000, 10);
    countsGrid->addWidget(Label("Количество пылевых частиц, по-\nявляющихся в каждый момент"), 0,
                          0);
    countsGrid->addWidget(edNumParticle_, 0, 1);
    countsGrid->addWidget(Label("Количество моментов появле-\nния пылевых частиц"), 1, 0);
    countsGrid->addWidget(edNumIteration_, 1, 1);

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
    auto* motion = new QGroupBox(QStringLiteral(" Параметры движения вихрей:  "));
    auto* motionGrid = Grid(motion);
    edMaxFreeVortex_ = EditField("edMaxFreeVortex", "400");
    edMaxTime_ = EditField("edMaxTime", "1");
    edDt_ = EditField("edDt", "0,005");
    motionGrid->addWidget(Label("Макс. кол-во свободных вихрей: "), 0, 0);
    motionGrid->addWidget(edMaxFreeVortex_, 0, 1);
    motionGrid->addWidget(Label("Макс. время моделирования"), 1, 0);
    motionGrid->addWidget(edMaxTime_, 1, 1);
    motionGrid->addWidget(Label("сек."), 1, 2);
    motionGrid->addWidget(Label("Шаг по времени"), 2, 0);
    motionGrid->addWidget(edDt_, 2, 1);
    motionGrid->addWidget(Label("сек."), 2, 2);

    auto* modelling = new QGroupBox(QStringLiteral(" Моделирование движения вихрей: "));
    auto* modellingGrid = Grid(modelling);
    btnStart_ = Button("btnStart", "Начать");
    btnContinue_ = Button("btnContinue", "Продолжить");
    btnStop_ = Button("btnStop", "Остановить");
    btnContinue_->setEnabled(false);
    btnStop_->setEnabled(false);
    lbTime_ = Named(Label("Прошло времени:"), "lbTime");
    lbVortexCount_ = Named(Label("Свободных вихрей: "), "lbVortexCount");
    modellingGrid->addWidget(btnStart_, 0, 0);
    modellingGrid->addWidget(btnContinue_, 0, 1);
    modellingGrid->addWidget(btnStop_, 0, 2);
    modellingGrid->addWidget(lbTime_, 1, 0, 1, 3);
    modellingGrid->addWidget(lbVortexCount_, 2, 0, 1, 3);
    connect(btnStart_, &QPushButton::clicked, this, &ShelterMainWindow::StartCommand);
    connect(btnContinue_, &QPushButton::clicked, this, &ShelterMainWindow::ContinueCommand);
    connect(btnStop_, &QPushButton::clicked, this, &ShelterMainWindow::StopCommand);

    auto* flowLine = new QGroupBox(QStringLiteral(" Построение линии тока: "));
    auto* flowGrid = Grid(flowLine);
    edX_ = EditField("edX", "0,1");
    edY_ = EditField("edY", "0,005");
    edStep_ = EditField("edStep", "0,005");
    edMaxLen_ = EditField("edMaxLen", "1");
    auto* start = new QHBoxLayout;
    start->setSpacing(4);
    start->addWidget(Label("X ="));
    start->addWidget(edX_);
    start->addSpacing(6);
    start->addWidget(Label("Y ="));
    start->addWidget(edY_);
    start->addStretch();
    flowGrid->addWidget(Label("Координаты начала:"), 0, 0, 1, 3);
    flowGrid->addLayout(start, 1, 0, 1, 3);
    flowGrid->addWidget(Label("Шаг построения линии тока:"), 2, 0);
    flowGrid->addWidget(edStep_, 2, 1);
    flowGrid->addWidget(Label("м"), 2, 2);
    flowGrid->addWidget(Label("Максим. длина линии тока:"), 3, 0);
    flowGrid->addWidget(edMaxLen_, 3, 1);
    flowGrid->addWidget(Label("м"), 3, 2);
    btnBuildFlowLine_ = Button("btnBuildFlowLine", "Построить линию тока");
    btnEraseFlowLines_ = Button("btnEraseFlowLines", "Удалить все линии тока");
    flowGrid->addWidget(btnBuildFlowLine_, 4, 0, 1, 3);
    flowGrid->addWidget(btnEraseFlowLines_, 5, 0, 1, 3);
    connect(btnBuildFlowLine_, &QPushButton::clicked, this, &ShelterMainWindow::FlowLineCommand);
    connect(btnEraseFlowLines_, &QPushButton::clicked, this,
            &ShelterMainWindow::EraseFlowLinesCommand);

    return Page("TabSheet2", {motion, modelling, flowLine});
}

QWidget* ShelterMainWindow::BuildPictureArea() {
    auto* zoomBar = Named(new QToolBar, "ToolBar1");
    zoomBar->setIconSize(QSize(16, 16));
    zoomBar->setMovable(false);
    auto addZoom = [&](const char* name, QStyle::StandardPixmap icon, const char* hint,
                       void (ShelterMainWindow::*command)()) {
        QAction* action = zoomBar->addAction(style()->standardIcon(icon), QString::fromUtf8(hint));
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, command);
    };
    addZoom("ToolButton1", QStyle::SP_ArrowUp, "Увеличить", &ShelterMainWindow::ZoomIn);
    addZoom("ToolButton2", QStyle::SP_ArrowDown, "Уменьшить", &ShelterMainWindow::ZoomOut);
    addZoom("ToolButton3", QStyle::SP_BrowserReload, "Исходный",
            &ShelterMainWindow::RestorePosition);

    // The drawing toggles: each press redraws with the toggles' new states.
    auto* drawBar = Named(new QToolBar, "ToolBar2");
    drawBar->setIconSize(QSize(16, 16));
    drawBar->setMovable(false);
    auto addToggle = [&](const char* name, QStyle::StandardPixmap icon, const char* hint,
                         bool down) {
        QAction* action = drawBar->addAction(style()->standardIcon(icon), QString::fromUtf8(hint));
        action->setObjectName(QString::fromUtf8(name));
        action->setCheckable(true);
        action->setChecked(down);
        connect(action, &QAction::triggered, this, &ShelterMainWindow::Redraw);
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

    edVortexSize_ = IntegerField("edVortexSize", 1, 3, 3);
    edVortexSize_->setFixedWidth(50);
    connect(edVortexSize_, &SpinField::valueChanged, this, [this](double value) {
        scene_->VortexSize = static_cast<int>(RoundHalfEven(value));
        Redraw();
    });

    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    tools->addWidget(zoomBar);
    tools->addWidget(drawBar);
    tools->addWidget(Label("Размер свободных вихрей:"));
    tools->addWidget(edVortexSize_);
    tools->addStretch();

    paintBox1_ = Named(new CanvasView(canvas_), "PaintBox1");
    paintBox1_->setCursor(Qt::PointingHandCursor);
    ConnectPanDrag(paintBox1_, [this](int dx, int dy) { Pan(dx, dy); });
    connect(paintBox1_, &CanvasView::resized, this, &ShelterMainWindow::PictureResized);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(paintBox1_);

    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(tools);
    layout->addWidget(frame);
    return area;
}

void ShelterMainWindow::BuildMenu() {
    auto add = [this](QMenu* menu, const char* name, const char* text,
                      void (ShelterMainWindow::*command)()) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    // Each caption carries its keyboard mnemonic ('&' before the letter, unique within its menu).
    QMenu* data = menuBar()->addMenu(QStringLiteral("&Данные"));
    miLoad_ = add(data, "miLoad", "&Загрузить вихревую структуру", &ShelterMainWindow::LoadCommand);
    add(data, "miSave", "&Сохранить вихревую структуру", &ShelterMainWindow::SaveCommand);
    data->addSeparator();
    add(data, "miSavePicture", "Сохранить &рисунок…", &ShelterMainWindow::SavePictureCommand);
    add(data, "miExportField", "&Экспорт поля скоростей…", &ShelterMainWindow::ExportFieldCommand);
    add(data, "miSaveFlowLines", "Сохранить &линии тока…",
        &ShelterMainWindow::SaveFlowLinesCommand);
    data->addSeparator();
    QAction* exit = data->addAction(QStringLiteral("&Выход"));
    exit->setObjectName(QStringLiteral("N5"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* parameters = menuBar()->addMenu(QStringLiteral("&Параметры"));
    miAreaConfiguration_ = add(parameters, "miAreaConfiguration", "&Конфигурация области течения",
                               &ShelterMainWindow::ConfigurationCommand);
    miDustCharacteristics_ =
        add(parameters, "miDustCharacteristics", "&Характеристика пылевого состава",
            &ShelterMainWindow::DustCommand);
    miShowLastConcentration_ =
        add(parameters, "miShowLastConcentration", "&Показать последний расчет концентрации",
            &ShelterMainWindow::ShowLastConcentrationCommand);
    // Until a concentration run has given results.
    miShowLastConcentration_->setVisible(false);

    QMenu* scale = menuBar()->addMenu(QStringLiteral("&Масштаб"));
    add(scale, "miZoomOut", "&Уменьшить", &ShelterMainWindow::ZoomOut);
    add(scale, "miZoomIn", "У&величить", &ShelterMainWindow::ZoomIn);
    add(scale, "miZoomNo", "&Исходный", &ShelterMainWindow::RestorePosition);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    add(help, "N7", "&О программе", &ShelterMainWindow::AboutCommand);
}
