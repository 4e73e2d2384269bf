// The main window's controls, menu, toolbar and status bar.

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/CanvasView.h"
#include "platform/PictureNavigation.h"
#include "platform/SpinField.h"
#include "roomflow/app/MainWindow.h"
#include "roomflow/engine/RoomTexts.h"

namespace {

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QLineEdit* EditField(const char* name, const char* text, int width = 70) {
    auto* field = Named(new QLineEdit(QString::fromUtf8(text)), name);
    field->setFixedWidth(width);
    return field;
}

QLabel* Label(const char* text) {
    return new QLabel(QString::fromUtf8(text));
}

QGroupBox* Group(const char* title) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    return group;
}

/// A grid with the window's tight spacing.
QGridLayout* Grid(QWidget* group) {
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    return grid;
}

}  // namespace

void MainWindow::BuildControls() {
    // " Параметры движения вихрей:  "
    auto* motion = Group(" Параметры движения вихрей:  ");
    auto* motionGrid = Grid(motion);
    edMaxFreeVortex_ = EditField("edMaxFreeVortex", "1400", 55);
    edMaxTime_ = EditField("edMaxTime", "1", 55);
    edDt_ = EditField("edDt", "0,005", 55);
    // The longest caption may take two lines, so that the picture keeps its room.
    QLabel* maxFreeLabel = Label("Макс. кол-во свободных вихрей: ");
    maxFreeLabel->setWordWrap(true);
    motionGrid->addWidget(maxFreeLabel, 0, 0);
    motionGrid->addWidget(edMaxFreeVortex_, 0, 1);
    motionGrid->addWidget(Label("Макс. время моделирования"), 1, 0);
    motionGrid->addWidget(edMaxTime_, 1, 1);
    motionGrid->addWidget(Label("сек."), 1, 2);
    motionGrid->addWidget(Label("Шаг по времени"), 2, 0);
    motionGrid->addWidget(edDt_, 2, 1);
    motionGrid->addWidget(Label("сек."), 2, 2);

    // " Моделирование: "
    auto* modelling = Group(" Моделирование: ");
    auto* modellingGrid = Grid(modelling);
    btnStart_ = Named(new QPushButton(QStringLiteral("Начать")), "btnStart");
    btnContinue_ = Named(new QPushButton(QStringLiteral("Продолжить")), "btnContinue");
    btnStop_ = Named(new QPushButton(QStringLiteral("Остановить")), "btnStop");
    btnContinue_->setEnabled(false);
    btnStop_->setEnabled(false);
    lbTime_ = Named(new QLabel(QString::fromStdString(ElapsedTimeText(0))), "lbTime");
    lbVortexCount_ =
        Named(new QLabel(QString::fromStdString(FreeVortexCountText(0))), "lbVortexCount");
    modellingGrid->addWidget(btnStart_, 0, 0);
    modellingGrid->addWidget(btnContinue_, 0, 1);
    modellingGrid->addWidget(btnStop_, 0, 2);
    modellingGrid->addWidget(lbTime_, 1, 0, 1, 3);
    modellingGrid->addWidget(lbVortexCount_, 2, 0, 1, 3);
    connect(btnStart_, &QPushButton::clicked, this, &MainWindow::StartCommand);
    connect(btnContinue_, &QPushButton::clicked, this, &MainWindow::ContinueCommand);
    connect(btnStop_, &QPushButton::clicked, this, &MainWindow::StopCommand);

    // " Построение линии тока: "
    auto* flowLine = Group(" Построение линии тока: ");
    auto* flowGrid = Grid(flowLine);
    edX_ = EditField("edX", "0,1", 55);
    edY_ = EditField("edY", "0,005", 55);
    edStep_ = EditField("edStep", "0,005", 55);
    edMaxLen_ = EditField("edMaxLen", "1", 55);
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
    button2_ = Named(new QPushButton(QStringLiteral("Построить линию тока")), "Button2");
    btnEraseFlowLines_ =
        Named(new QPushButton(QStringLiteral("Удалить все линию тока")), "btnEraseFlowLines");
    flowGrid->addWidget(button2_, 4, 0, 1, 3);
    flowGrid->addWidget(btnEraseFlowLines_, 5, 0, 1, 3);
    connect(button2_, &QPushButton::clicked, this, &MainWindow::FlowLineCommand);
    connect(btnEraseFlowLines_, &QPushButton::clicked, this, &MainWindow::EraseFlowLinesCommand);

    // " Рисунок: "
    auto* picture = Group(" Рисунок: ");
    auto* pictureGrid = Grid(picture);
    cbDrawFreeVortexes_ =
        Named(new QCheckBox(QStringLiteral("Свободные вихри")), "cbDrawFreeVortexes");
    cbDrawAxes_ = Named(new QCheckBox(QStringLiteral("Оси координат")), "cbDrawAxes");
    cbDrawFixedVortexes_ =
        Named(new QCheckBox(QStringLiteral("Присоед. вихри")), "cbDrawFixedVortexes");
    cbDrawSpeedMap_ = Named(new QCheckBox(QStringLiteral("Поле скоростей")), "cbDrawSpeedMap");
    cbDrawSpeedMap_->setToolTip(
        QStringLiteral("Скорость воздуха цветом, со шкалой в м/с (по последнему рисунку)"));
    connect(cbDrawSpeedMap_, &QCheckBox::toggled, this, &MainWindow::Redraw);
    cbDrawFreeVortexes_->setChecked(true);
    cbDrawAxes_->setChecked(true);
    edVortexSize_ = Named(new SpinField, "edVortexSize");
    edVortexSize_->SetValueType(SpinField::ValueType::Integer);
    edVortexSize_->SetMinimum(1);
    edVortexSize_->SetMaximum(3);
    edVortexSize_->SetStep(1);
    edVortexSize_->SetValue(1);
    edVortexSize_->SetReadOnlyText(true);
    edVortexSize_->setFixedWidth(50);
    connect(edVortexSize_, &SpinField::valueChanged, this,
            [this](double value) { scene_->VortexSize = static_cast<int>(RoundHalfEven(value)); });
    btnDraw_ = Named(new QPushButton(QStringLiteral("Обновить рисунок")), "btnDraw");
    connect(btnDraw_, &QPushButton::clicked, this, &MainWindow::Redraw);
    pictureGrid->addWidget(cbDrawFreeVortexes_, 0, 0);
    pictureGrid->addWidget(cbDrawAxes_, 0, 1, 1, 2);
    pictureGrid->addWidget(cbDrawFixedVortexes_, 1, 0);
    pictureGrid->addWidget(cbDrawSpeedMap_, 1, 1, 1, 2);
    auto* size = new QHBoxLayout;
    size->addWidget(Label("Размер своб. вихрей"));
    size->addWidget(edVortexSize_);
    size->addStretch();
    pictureGrid->addLayout(size, 2, 0, 1, 3);
    pictureGrid->addWidget(btnDraw_, 3, 0, 1, 3);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    for (QGroupBox* group : {motion, modelling, flowLine, picture})
        left->addWidget(group);
    left->addStretch();

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(6);
    layout->addLayout(left);
    layout->addWidget(BuildPictureArea(), 1);
    setCentralWidget(central);

    statusPanel_ = Named(new QLabel, "StatusPanel");
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(statusPanel_, 1);
}

QWidget* MainWindow::BuildPictureArea() {
    auto* toolBar = Named(new QToolBar, "ToolBar1");
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setMovable(false);
    auto addTool = [&](const char* name, QStyle::StandardPixmap icon, const char* tip,
                       void (MainWindow::*command)()) {
        QAction* action = toolBar->addAction(style()->standardIcon(icon), QString::fromUtf8(tip));
        action->setObjectName(QString::fromUtf8(name));
        toolBar->widgetForAction(action)->setObjectName(QString::fromUtf8(name) + "Button");
        connect(action, &QAction::triggered, this, command);
    };
    addTool("tbZoomIn", QStyle::SP_ArrowUp, "&Увеличить", &MainWindow::ZoomIn);
    addTool("tbZoomOut", QStyle::SP_ArrowDown, "У&меньшить", &MainWindow::ZoomOut);
    addTool("tbRestorePosition", QStyle::SP_BrowserReload, "&Исходное положение",
            &MainWindow::RestorePosition);
    addTool("tbFitRoom", QStyle::SP_TitleBarMaxButton, "&Вписать", &MainWindow::FitRoom);

    paintBox1_ = Named(new CanvasView(canvas_), "PaintBox1");
    paintBox1_->setCursor(Qt::PointingHandCursor);
    ConnectPanDrag(paintBox1_, [this](int dx, int dy) { Pan(dx, dy); });
    connect(paintBox1_, &CanvasView::resized, this, &MainWindow::PictureResized);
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
    layout->addWidget(toolBar);
    layout->addWidget(frame);
    return area;
}

void MainWindow::BuildMenu() {
    auto add = [this](QMenu* menu, const char* name, const char* text,
                      void (MainWindow::*command)()) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    // Each caption carries its keyboard mnemonic ('&' before the letter, unique within its menu).
    QMenu* data = menuBar()->addMenu(QStringLiteral("&Данные"));
    miLoad_ = add(data, "miLoad", "&Загрузить", &MainWindow::LoadCommand);
    add(data, "miSave", "&Сохранить", &MainWindow::SaveCommand);
    data->addSeparator();
    add(data, "miSavePicture", "Сохранить &рисунок…", &MainWindow::SavePictureCommand);
    add(data, "miExportField", "&Экспорт поля скоростей…", &MainWindow::ExportFieldCommand);
    add(data, "miSaveFlowLines", "Сохранить &линии тока…", &MainWindow::SaveFlowLinesCommand);
    data->addSeparator();
    miInformation_ = add(data, "N2", "&Инфомация", &MainWindow::InformationCommand);
    data->addSeparator();
    QAction* exit = data->addAction(QStringLiteral("В&ыход"));
    exit->setObjectName(QStringLiteral("N5"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // The picture's view: the toolbar's commands.
    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    for (const char* name : {"tbZoomIn", "tbZoomOut", "tbRestorePosition", "tbFitRoom"})
        view->addAction(findChild<QAction*>(QString::fromUtf8(name)));

    QMenu* charts = menuBar()->addMenu(QStringLiteral("&Графики"));
    add(charts, "N14", "&Пульсации", &MainWindow::PulsationViewerCommand);

    QMenu* parameters = menuBar()->addMenu(QStringLiteral("&Параметры"));
    miConfiguration_ =
        add(parameters, "N12", "&Конфигурация области", &MainWindow::ConfigurationCommand);
    miPulsationSetup_ = add(parameters, "N9", "&Пульсации", &MainWindow::PulsationSetupCommand);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    add(help, "N7", "&О программе", &MainWindow::AboutCommand);
}
