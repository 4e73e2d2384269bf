/*
 * Loads a pulsation file and charts the fluctuations of one chosen point over time, with four
 * lines of figures below. LoadFile reads and checks the whole file before storing it in record_
 * and filling the list; a change of row then leads to ShowPoint, which computes that point's
 * statistics again. ShowPoint replaces the data of both series and has SetAxis build new axes to
 * suit. A file refused by the checks leaves the previous record and chart in place.
 */
#include "roomflow/app/ViewPulsateDialog.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "core/FaultFlags.h"
#include "platform/NumberFields.h"
#include "platform/QtUserDialogs.h"
#include "roomflow/app/AxisScale.h"
#include "roomflow/app/FileTypes.h"

namespace {

// The text can be selected with the mouse, so that the user can copy the figures.
QLabel* NamedLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromUtf8(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

ViewPulsateDialog::ViewPulsateDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      lbFileName_(NamedLabel("lbFileName")),
      lbPoints_(new QListWidget),
      chart_(new QChart),
      seriesU_(new QLineSeries),
      seriesV_(new QLineSeries),
      labVx_(NamedLabel("labVx")),
      labVy_(NamedLabel("labVy")),
      labVx2_(NamedLabel("labVx2")),
      labVy2_(NamedLabel("labVy2")) {
    setObjectName(QStringLiteral("frmViewPulsate"));
    setWindowTitle(QStringLiteral("Просмотр пульсаций"));
    setMinimumSize(736, 481);
    setSizeGripEnabled(true);

    auto* load = new QPushButton(QStringLiteral("Загрузить"));
    load->setObjectName(QStringLiteral("btnLoad"));
    connect(load, &QPushButton::clicked, this, &ViewPulsateDialog::LoadCommand);
    lbFileName_->setText(QStringLiteral("Имя файла:"));
    lbPoints_->setObjectName(QStringLiteral("lbPoints"));
    lbPoints_->setFixedWidth(160);
    // Qt reports row -1 when the list has no current row, and the chart then stays as it is.
    connect(lbPoints_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) ShowPoint(row);
    });

    chart_->setTitle(QStringLiteral("График пульсаций"));
    chart_->setBackgroundBrush(Qt::white);
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    seriesU_->setName(QStringLiteral("Продольные пульсации"));
    seriesU_->setPen(QPen(QColor(0, 0, 128), 2));
    seriesV_->setName(QStringLiteral("Поперечные пульсации"));
    seriesV_->setPen(QPen(QColor(128, 0, 0), 1));
    for (QLineSeries* series : {seriesU_, seriesV_}) {
        series->setPointsVisible(false);
        chart_->addSeries(series);
    }
    // These calls create the first axes, so both pointers must be null before them. The series are
    // already in the chart, which attachAxis requires.
    SetAxis(axisX_, Qt::AlignBottom, 0, 1, "с");
    SetAxis(axisY_, Qt::AlignLeft, 0, 1, "м/с");
    // The view takes ownership of the chart, and the chart owns its series and axes.
    auto* chartView = new QChartView(chart_);
    chartView->setObjectName(QStringLiteral("Chart1"));
    chartView->setRenderHint(QPainter::Antialiasing, false);

    auto* top = new QHBoxLayout;
    top->addWidget(load);
    top->addWidget(lbFileName_, 1);
    auto* pointsColumn = new QVBoxLayout;
    pointsColumn->addWidget(new QLabel(QStringLiteral("Координаты точек:")));
    pointsColumn->addWidget(lbPoints_, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(pointsColumn);
    middle->addWidget(chartView, 1);
    auto* values = new QGridLayout;
    values->addWidget(labVx_, 0, 0);
    values->addWidget(labVy_, 0, 1);
    values->addWidget(labVx2_, 1, 0);
    values->addWidget(labVy2_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(values);
    resize(736, 481);
}

void ViewPulsateDialog::LoadCommand() {
    RunCommand(dialogs_, [this] {
        FileDialogRequest request;
        request.Title = QStringLiteral("Загрузить пульсации");
        request.Filters = {QStringLiteral("Pulsation files (*.pls)|*.pls")};
        request.FileTypes = PulsationFileTypes();
        const QString name = dialogs_.OpenFileName(request);
        // An empty name means that no file was chosen, and the current record stays.
        if (!name.isEmpty()) LoadFile(name);
    });
}

void ViewPulsateDialog::LoadFile(const QString& fileName) {
    const std::filesystem::path path = LocalPath(fileName);
    // The file is read into a local record, so an exception from this or the following checks
    // cannot disturb the one on display.
    PulsationRecord record = ReadPulsationFile(path);
    // The viewer shows one point's mean over its samples: without either there is nothing.
    RequireSamples(record, path);
    // Samples whose sums overflow are refused now, not when their point is chosen.
    try {
        // The statistics are thrown away; the loop runs only to raise the fault early. Later calls
        // of ShowPoint repeat the same computation on the same data.
        for (size_t k = 0; k < record.Points.size(); ++k)
            ComputePulsationStats(record, static_cast<int>(k));
    } catch (const ArithmeticFault& fault) {
        // The fault is raised again with the path in front, so that the message tells which file
        // was refused.
        throw ArithmeticFault(path.string() + ": " + fault.what());
    }
    // The checks that can refuse the file are all above this line. The local record is moved from
    // here, so the code below reads record_ only.
    record_ = std::move(record);
    // With signals on, clear and setCurrentRow could reach ShowPoint through the row connection
    // while the list is being rebuilt. They are blocked until the function ends, which is why
    // point 0 is drawn by an explicit call.
    const QSignalBlocker blocker(lbPoints_);
    lbPoints_->clear();
    for (size_t k = 0; k < record_->Points.size(); ++k)
        lbPoints_->addItem(
            QString::fromStdString(PulsationPointText(static_cast<int>(k), record_->Points[k])));
    lbFileName_->setText(QStringLiteral("Имя файла: ") + QFileInfo(fileName).fileName());
    lbPoints_->setCurrentRow(0);
    ShowPoint(0);
}

void ViewPulsateDialog::ShowPoint(int k) {
    // Covers a call before the first successful load as well as an index outside the points; the
    // chart is then left unchanged.
    if (!record_ || k < 0 || k >= static_cast<int>(record_->Points.size())) return;
    const PulsationStats stats = ComputePulsationStats(*record_, k);
    QList<QPointF> u, v;
    for (size_t m = 0; m < stats.Times.size(); ++m) {
        u.append({stats.Times[m], stats.FluctuationU[m]});
        v.append({stats.Times[m], stats.FluctuationV[m]});
    }
    // Each series is replaced in one step, so the chart does not update for every single sample.
    seriesU_->replace(u);
    seriesV_->replace(v);

    // Dereferencing the results needs at least one sample, which LoadFile ensures through
    // RequireSamples. Searching for both ends means that the times need not be sorted.
    const auto [lowT, highT] = std::minmax_element(stats.Times.begin(), stats.Times.end());
    SetAxis(axisX_, Qt::AlignBottom, *lowT, *highT, "с");
    // Starting from 0 keeps the zero line on the axis even if all values lie on one side:
    // fluctuations from 0.2 to 0.5 give the range 0..0.5.
    double low = 0, high = 0;
    for (const std::vector<double>* values : {&stats.FluctuationU, &stats.FluctuationV}) {
        const auto [a, b] = std::minmax_element(values->begin(), values->end());
        low = std::min(low, *a);
        high = std::max(high, *b);
    }
    SetAxis(axisY_, Qt::AlignLeft, low, high, "м/с");

    // The texts are taken by position, so PulsationLabelTexts has to supply at least four, in the
    // order of the labels.
    const std::vector<std::string> texts = PulsationLabelTexts(stats);
    labVx_->setText(QString::fromStdString(texts[0]));
    labVy_->setText(QString::fromStdString(texts[1]));
    labVx2_->setText(QString::fromStdString(texts[2]));
    labVy2_->setText(QString::fromStdString(texts[3]));
}

// Replaces the axis instead of adjusting it, because the categories of the old range would
// otherwise remain. The pointer is passed by reference, so the member itself ends up pointing to
// the new axis.
void ViewPulsateDialog::SetAxis(QCategoryAxis*& axis, Qt::Alignment alignment, double low,
                                double high, const std::string& baseUnit) {
    // The order matters: the series let go of the axis, removeAxis hands its ownership back, and
    // only then may it be deleted.
    if (axis) {
        for (QLineSeries* series : {seriesU_, seriesV_})
            series->detachAxis(axis);
        chart_->removeAxis(axis);
        delete axis;
    }
    // Category boundaries at the ticks give value labels in the chart's own number format
    // (the value axis knows only printf formats, without the decimal comma and the grouping).
    const AxisScale scale = NiceAxisScale(low, high);
    // Fluctuations of a calm room are micrometres a second: labelled in metres a second with
    // five decimals every tick would read 0, so such an axis is labelled in a smaller unit,
    // named in its title. The series stay in the base unit.
    const AxisUnit unit = ChooseAxisUnit(scale.Step, baseUnit);
    axis = new QCategoryAxis;
    // For values from -4e-6 to 6e-6 the step is 2e-6, so the factor is 1e6 and the labels run -4,
    // -2, 0, ... 6. The title is then the only place that names the smaller unit.
    if (unit.Factor != 1) axis->setTitleText(QString::fromStdString(unit.Name));
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The start value is set before the first append, because it is the lower end of the first
    // category.
    axis->setStartValue(scale.Min);
    axis->setRange(scale.Min, scale.Max);
    QStringList used;
    for (const double tick : scale.Ticks()) {
        // If three ticks all format as "0", the second gets one invisible mark and the third two.
        QString label = QString::fromStdString(AxisValueText(tick * unit.Factor));
        // Labels must be distinct; ticks closer than the format shows get invisible marks.
        while (used.contains(label))
            label += QChar(0x200B);
        used << label;
        // The tick goes in unscaled, as the series are in the base unit and only the label is
        // multiplied. Categories must be appended in rising order, which Ticks provides.
        axis->append(label, tick);
    }
    // The axis has to belong to the chart before a series can be attached to it; the chart owns it
    // from here until the next call removes it.
    chart_->addAxis(axis, alignment);
    for (QLineSeries* series : {seriesU_, seriesV_})
        series->attachAxis(axis);
}
