// The room window's drawing options, toolbar and menu, around the shell's controls.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/SpinField.h"
#include "platform/WidgetBuilders.h"
#include "roomflow/app/MainWindow.h"

// Places the control groups in a column on the left and the picture beside them. The groups sit in
// a braced list, which is evaluated from left to right, so they are also created in the order
// shown.
void MainWindow::BuildControls() {
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    for (QGroupBox* group : {BuildRunParametersGroup(), BuildModellingGroup(), BuildFlowLineGroup(),
                             BuildPictureGroup()})
        left->addWidget(group);
    // The stretch takes the spare height, so the groups stay packed at the top when the window
    // grows.
    left->addStretch();
    QHBoxLayout* row = BuildCentralRow();
    // findChild searches the window's descendants, so the column has to be attached before the two
    // buttons are looked up below. The lookup goes by object name and gives null if a name no
    // longer matches.
    row->addLayout(left);
    // The flow lines wait for the end of a run.
    DisableDuringRuns(
        {static_cast<QWidget*>(findChild<QPushButton*>(QStringLiteral("Button2"))),
         static_cast<QWidget*>(findChild<QPushButton*>(QStringLiteral("btnEraseFlowLines")))});
    // Stretch factor 1 gives the picture the extra width, while the column of groups keeps its
    // own.
    row->addWidget(BuildPictureArea(BuildToolBar()), 1);
}

QGroupBox* MainWindow::BuildPictureGroup() {
    auto* picture = new QGroupBox(QStringLiteral(" Рисунок: "));
    auto* grid = Grid(picture);
    cbDrawFreeVortexes_ =
        Named(new QCheckBox(QStringLiteral("Свободные вихри")), "cbDrawFreeVortexes");
    cbDrawAxes_ = Named(new QCheckBox(QStringLiteral("Оси координат")), "cbDrawAxes");
    cbDrawFixedVortexes_ =
        Named(new QCheckBox(QStringLiteral("Присоед. вихри")), "cbDrawFixedVortexes");
    cbDrawSpeedMap_ = Named(new QCheckBox(QStringLiteral("Поле скоростей")), "cbDrawSpeedMap");
    cbDrawSpeedMap_->setToolTip(
        QStringLiteral("Скорость воздуха цветом, со шкалой в м/с (по последнему рисунку)"));
    // Only this box redraws as soon as it is toggled. The others get no connection here; Options
    // reads them at the time of a draw, so their change can be made visible with the redraw
    // button.
    connect(cbDrawSpeedMap_, &QCheckBox::toggled, this, &MainWindow::Redraw);
    // Free vortices and axes start switched on; the two boxes not set here start unchecked, as Qt
    // creates them.
    cbDrawFreeVortexes_->setChecked(true);
    cbDrawAxes_->setChecked(true);
    // The size applies from the next redraw.
    SpinField* vortexSize = BuildVortexSizeField(1, false);
    vortexSize->SetReadOnlyText(true);
    QPushButton* draw = Button("btnDraw", "Обновить рисунок");
    connect(draw, &QPushButton::clicked, this, &MainWindow::Redraw);
    // The grid has three columns: the left boxes use column 0, the right ones span columns 1 and
    // 2, and the size row and the button span all three.
    grid->addWidget(cbDrawFreeVortexes_, 0, 0);
    grid->addWidget(cbDrawAxes_, 0, 1, 1, 2);
    grid->addWidget(cbDrawFixedVortexes_, 1, 0);
    grid->addWidget(cbDrawSpeedMap_, 1, 1, 1, 2);
    // What the speed map shows, under its toggle.
    grid->addWidget(BuildSpeedLayerChoice(), 2, 1, 1, 2);
    auto* size = new QHBoxLayout;
    size->addWidget(Label("Размер своб. вихрей"));
    size->addWidget(vortexSize);
    size->addStretch();
    grid->addLayout(size, 3, 0, 1, 3);
    grid->addWidget(draw, 4, 0, 1, 3);
    return picture;
}

// The action names given here are also the keys by which BuildMenu finds the actions, so a name
// has to be changed in both places.
QLayout* MainWindow::BuildToolBar() {
    QToolBar* toolBar = NewToolBar("ToolBar1");
    AddTool(toolBar, "tbZoomIn", QStyle::SP_ArrowUp, "&Увеличить", [this] { ZoomIn(); });
    AddTool(toolBar, "tbZoomOut", QStyle::SP_ArrowDown, "У&меньшить", [this] { ZoomOut(); });
    AddTool(toolBar, "tbRestorePosition", QStyle::SP_BrowserReload, "&Исходное положение",
            [this] { RestorePosition(); });
    AddTool(toolBar, "tbFitRoom", QStyle::SP_TitleBarMaxButton, "&Вписать",
            [this] { FitPicture(); });
    auto* tools = new QHBoxLayout;
    tools->addWidget(toolBar);
    return tools;
}

// Menus appear in the bar in the order they are added, so the order of these blocks is the order
// the user sees.
void MainWindow::BuildMenu() {
    QMenu* data = BuildDataMenu();
    QAction* information = AddCommand(data, "N2", "&Инфомация", [this] { InformationCommand(); });
    data->addSeparator();
    AddExitCommand(data);

    // The picture's view: the toolbar's commands.
    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    // The menu receives the toolbar's own QAction objects, not copies, so text, enabled state and
    // effect are shared by both. This needs BuildToolBar to have run already.
    for (const char* name : {"tbZoomIn", "tbZoomOut", "tbRestorePosition", "tbFitRoom"})
        view->addAction(findChild<QAction*>(QString::fromUtf8(name)));

    QMenu* charts = menuBar()->addMenu(QStringLiteral("&Графики"));
    AddCommand(charts, "N14", "&Пульсации", [this] { PulsationViewerCommand(); });

    QMenu* parameters = menuBar()->addMenu(QStringLiteral("&Параметры"));
    QAction* configuration =
        AddCommand(parameters, "N12", "&Конфигурация области", [this] { ConfigurationCommand(); });
    QAction* pulsation =
        AddCommand(parameters, "N9", "&Пульсации", [this] { PulsationSetupCommand(); });
    // These three commands read or change the engine and are therefore blocked during a run. The
    // pulsation viewer is left out because it works on a record loaded from a file.
    DisableDuringRuns({information, configuration, pulsation});

    BuildHelpMenu();
}
