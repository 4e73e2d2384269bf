// The shell's controls: the run's groups, the flow-line group, the picture area with its
// toolbars, and the menu commands both programs have.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/CanvasView.h"
#include "platform/PictureNavigation.h"
#include "platform/ProgramWindow.h"
#include "platform/SpinField.h"
#include "platform/WidgetBuilders.h"

// Builds the widgets of the program window in pieces. Each Build method creates one group, area or
// menu, keeps the widgets needed later in members, connects their signals to the window's commands
// and hands the piece back for the caller to place; captions and defaults that may vary come from
// setup_. The groups are created without a parent, so it is the layout they are put into that
// takes ownership. Order matters for the menus: the data menu is returned open for further
// entries, and the exit entry is appended to whatever it then holds.
QGroupBox* ProgramWindow::BuildRunParametersGroup() {
    auto* motion = new QGroupBox(QStringLiteral(" Параметры движения вихрей:  "));
    auto* grid = Grid(motion);
    edMaxFreeVortex_ = EditField("edMaxFreeVortex", setup_.MaxFreeVortexDefault, setup_.FieldWidth);
    edMaxTime_ = EditField("edMaxTime", "1", setup_.FieldWidth);
    edDt_ = EditField("edDt", "0,005", setup_.FieldWidth);
    QLabel* maxFreeLabel = Label("Макс. кол-во свободных вихрей: ");
    maxFreeLabel->setWordWrap(setup_.WrapMaxFreeCaption);
    grid->addWidget(maxFreeLabel, 0, 0);
    grid->addWidget(edMaxFreeVortex_, 0, 1);
    grid->addWidget(Label("Макс. время моделирования"), 1, 0);
    grid->addWidget(edMaxTime_, 1, 1);
    grid->addWidget(Label("сек."), 1, 2);
    grid->addWidget(Label("Шаг по времени"), 2, 0);
    grid->addWidget(edDt_, 2, 1);
    grid->addWidget(Label("сек."), 2, 2);

    // The time averages: from the window's start on, every fifth step adds the flow on the
    // averages' grid; an empty start is half-way through the run, as the tools take it.
    cbAverageField_ = Named(new QCheckBox(QStringLiteral("Осреднять поле с")), "cbAverageField");
    cbAverageField_->setToolTip(QStringLiteral(
        "Средняя скорость и интенсивность турбулентности по расчету, с момента справа (пусто, T/2 "
        "— "
        "с середины расчета). «Начать» начинает осреднение заново, «Продолжить» добавляет к "
        "нему."));
    // The field's own text stays empty: T/2 is only a placeholder, so reading the field still
    // gives an empty string until the user types a time.
    edAverageFrom_ = EditField("edAverageFrom", "", setup_.FieldWidth);
    edAverageFrom_->setPlaceholderText(QStringLiteral("T/2"));
    grid->addWidget(cbAverageField_, 3, 0);
    grid->addWidget(edAverageFrom_, 3, 1);
    grid->addWidget(Label("сек."), 3, 2);
    DisableDuringRuns({static_cast<QWidget*>(cbAverageField_), edAverageFrom_});
    return motion;
}

QComboBox* ProgramWindow::BuildSpeedLayerChoice() {
    cbSpeedLayer_ = Named(new QComboBox, "cbSpeedLayer");
    // Named as the colour bar names them, in the order of SpeedLayerKind.
    for (const SpeedLayerKind kind :
         {SpeedLayerKind::Instantaneous, SpeedLayerKind::MeanSpeed, SpeedLayerKind::Intensity})
        cbSpeedLayer_->addItem(QString::fromStdString(SpeedLayerCaption(kind)));
    cbSpeedLayer_->setToolTip(QStringLiteral(
        "Что показывает поле скоростей: скорость сейчас или, по осредненному полю, среднюю "
        "скорость или интенсивность турбулентности"));
    // Connected after the items are in: adding the first item moves the current index from -1 to
    // 0, which would otherwise call Redraw while the window is still being built.
    connect(cbSpeedLayer_, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    return cbSpeedLayer_;
}

// Creates the run buttons in their idle state, with the two status labels under them. The buttons
// and labels are kept in members so that their state and text can follow the run.
QGroupBox* ProgramWindow::BuildModellingGroup() {
    auto* modelling = new QGroupBox(setup_.ModellingTitle);
    auto* grid = Grid(modelling);
    btnStart_ = Button("btnStart", "Начать");
    btnContinue_ = Button("btnContinue", "Продолжить");
    btnStop_ = Button("btnStop", "Остановить");
    // Before the first run there is nothing to continue or to stop, so only the start button
    // begins enabled.
    btnContinue_->setEnabled(false);
    btnStop_->setEnabled(false);
    lbTime_ = Named(new QLabel(setup_.TimeLabelAtStart), "lbTime");
    lbVortexCount_ = Named(new QLabel(setup_.CountLabelAtStart), "lbVortexCount");
    grid->addWidget(btnStart_, 0, 0);
    grid->addWidget(btnContinue_, 0, 1);
    grid->addWidget(btnStop_, 0, 2);
    // Each label spans all three button columns, so a long text does not widen a single column and
    // push the buttons apart.
    grid->addWidget(lbTime_, 1, 0, 1, 3);
    grid->addWidget(lbVortexCount_, 2, 0, 1, 3);
    connect(btnStart_, &QPushButton::clicked, this, &ProgramWindow::StartCommand);
    connect(btnContinue_, &QPushButton::clicked, this, &ProgramWindow::ContinueCommand);
    connect(btnStop_, &QPushButton::clicked, this, &ProgramWindow::StopCommand);
    return modelling;
}

QGroupBox* ProgramWindow::BuildFlowLineGroup() {
    auto* flowLine = new QGroupBox(QStringLiteral(" Построение линии тока: "));
    auto* grid = Grid(flowLine);
    edX_ = EditField("edX", "0,1", setup_.FieldWidth);
    edY_ = EditField("edY", "0,005", setup_.FieldWidth);
    edStep_ = EditField("edStep", "0,005", setup_.FieldWidth);
    edMaxLen_ = EditField("edMaxLen", "1", setup_.FieldWidth);
    // X and Y share a nested row across the whole grid; as grid cells they would be pulled apart
    // by the long captions of the rows below.
    auto* start = new QHBoxLayout;
    start->setSpacing(4);
    start->addWidget(Label("X ="));
    start->addWidget(edX_);
    start->addSpacing(6);
    start->addWidget(Label("Y ="));
    start->addWidget(edY_);
    start->addStretch();
    grid->addWidget(Label("Координаты начала:"), 0, 0, 1, 3);
    grid->addLayout(start, 1, 0, 1, 3);
    grid->addWidget(Label("Шаг построения линии тока:"), 2, 0);
    grid->addWidget(edStep_, 2, 1);
    grid->addWidget(Label("м"), 2, 2);
    grid->addWidget(Label("Максим. длина линии тока:"), 3, 0);
    grid->addWidget(edMaxLen_, 3, 1);
    grid->addWidget(Label("м"), 3, 2);
    // For this button setup_ gives the object name and the caption is fixed; for the erase button
    // below it is the other way round.
    QPushButton* build = Button(setup_.BuildFlowLineName, "Построить линию тока");
    auto* erase = Named(new QPushButton(setup_.EraseFlowLinesCaption), "btnEraseFlowLines");
    grid->addWidget(build, 4, 0, 1, 3);
    grid->addWidget(erase, 5, 0, 1, 3);
    connect(build, &QPushButton::clicked, this, &ProgramWindow::FlowLineCommand);
    connect(erase, &QPushButton::clicked, this, &ProgramWindow::EraseFlowLinesCommand);
    return flowLine;
}

// Call this once: setCentralWidget takes ownership of the new widget, and a second call would
// discard the earlier one with everything placed in it. The returned row belongs to the central
// widget, and the caller fills it from left to right.
QHBoxLayout* ProgramWindow::BuildCentralRow() {
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 2);
    row->setSpacing(6);
    setCentralWidget(central);
    return row;
}

// Stacks the given tool layout above the framed picture. The layout passed in becomes a child of
// the area's layout, so it must not already be installed on another widget.
QWidget* ProgramWindow::BuildPictureArea(QLayout* tools) {
    paintBox1_ = Named(new CanvasView(canvas_), "PaintBox1");
    paintBox1_->setCursor(Qt::PointingHandCursor);
    ConnectPanDrag(paintBox1_, [this](int dx, int dy) { Pan(dx, dy); });
    connect(paintBox1_, &CanvasView::resized, this, &ProgramWindow::PictureResized);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    // Leaves one pixel between the sunken frame and the picture.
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

QToolBar* ProgramWindow::NewToolBar(const char* name) {
    auto* toolBar = Named(new QToolBar, name);
    toolBar->setIconSize(QSize(16, 16));
    // The window system's stock icons do not say what a button does: its text does.
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setMovable(false);
    return toolBar;
}

// Adds one action with its button and connects it to the command. The action and the button get
// separate object names, so each can be looked up: "miX" would give a button named "miXButton".
QAction* ProgramWindow::AddTool(QToolBar* toolBar, const char* name, QStyle::StandardPixmap icon,
                                const char* tip, const std::function<void()>& command) {
    // The tip becomes the action's text, which the toolbar shows beside the icon and which Qt also
    // uses as the tooltip when none is set.
    QAction* action = toolBar->addAction(style()->standardIcon(icon), QString::fromUtf8(tip));
    action->setObjectName(QString::fromUtf8(name));
    // The button exists only once the action has been added to this toolbar, so the lookup must
    // follow addAction.
    toolBar->widgetForAction(action)->setObjectName(QString::fromUtf8(name) + "Button");
    // The window is the connection's context, so the command is no longer called once the window
    // is destroyed. Qt drops the signal's checked argument, which the command does not take.
    connect(action, &QAction::triggered, this, command);
    return action;
}

// Builds the vortex size field and passes its later changes to the engine. The connection is made
// after the initial value is set, so that value does not reach the engine from here; the caller
// must pass the size the engine already has.
SpinField* ProgramWindow::BuildVortexSizeField(int value, bool redraws) {
    SpinField* field = IntegerSpinField("edVortexSize", 1, 3, value, 50);
    connect(field, &SpinField::valueChanged, this, [this, redraws](double size) {
        // The field reports a double; rounding first keeps a value such as 2.9999 from being cut
        // down to 2 by the cast.
        engine_.SetVortexSize(static_cast<int>(RoundHalfEven(size)));
        // Without redraws the new size shows only when something else draws the picture again.
        if (redraws) Redraw();
    });
    return field;
}

// The menu counterpart of AddTool: the text is UTF-8 and may carry a mnemonic, and the connection
// likewise ends with the window.
QAction* ProgramWindow::AddCommand(QMenu* menu, const char* name, const char* text,
                                   const std::function<void()>& command) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromUtf8(name));
    connect(action, &QAction::triggered, this, command);
    return action;
}

// Returns the menu ending in a separator, so that the caller can add further commands before
// AddExitCommand closes the list.
QMenu* ProgramWindow::BuildDataMenu() {
    // Each caption carries its keyboard mnemonic ('&' before the letter, unique within its menu).
    QMenu* data = menuBar()->addMenu(QStringLiteral("&Данные"));
    QAction* load = AddCommand(data, "miLoad", setup_.LoadCaption, [this] { LoadCommand(); });
    // Loading is the one entry of this menu registered here to be disabled during runs; the save
    // and export entries are not.
    DisableDuringRuns({load});
    AddCommand(data, "miSave", setup_.SaveCaption, [this] { SaveCommand(); });
    data->addSeparator();
    AddCommand(data, "miSavePicture", "Сохранить &рисунок…", [this] { SavePictureCommand(); });
    AddCommand(data, "miExportField", "&Экспорт поля скоростей…", [this] { ExportFieldCommand(); });
    AddCommand(data, "miSaveFlowLines", "Сохранить &линии тока…",
               [this] { SaveFlowLinesCommand(); });
    data->addSeparator();
    return data;
}

// Call this after all other entries of the menu, since addAction appends at the end.
void ProgramWindow::AddExitCommand(QMenu* data) {
    QAction* exit = data->addAction(QString::fromUtf8(setup_.ExitCaption));
    exit->setObjectName(QStringLiteral("N5"));
    // Goes through QWidget::close, so the window receives the same close event as from its title
    // bar and can still refuse it.
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

// Menus stand in the bar in the order they are added, so calling this last puts help at the end.
void ProgramWindow::BuildHelpMenu() {
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    AddCommand(help, "N7", "&О программе", [this] { AboutCommand(); });
}
