/*
 * Asks what to export and writes the results to files. FieldExportDialog collects a
 * FieldExportChoice, and TryAccept tests what Choice() returns before the dialog closes. The
 * choice then goes to ExportVelocityField, which samples a grid and can be cancelled, or to
 * ExportAveragedField, which writes averages already computed; neither reads the Averaged flag, so
 * the caller has to pick by it. The two save commands ask for a name through UserDialogs and write
 * at once. Nothing here catches an error of writing, so the caller must.
 */
#include "platform/ResultExport.h"

#include <omp.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "core/BinaryIO.h"
#include "core/FlowLineTable.h"
#include "core/SvgCanvas.h"
#include "platform/FileNameEdit.h"
#include "platform/QtCanvas.h"
#include "platform/QtUserDialogs.h"
#include "platform/SpinField.h"

namespace {

void WriteText(const QString& name, const std::string& text) {
    WriteFileAtomically(LocalPath(name),
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

SpinField* CountField(int value) {
    auto* field = new SpinField;
    field->SetValueType(SpinField::ValueType::Integer);
    // The bounds come before the value because SetValue clamps to whatever range holds at that
    // moment; with the minimum 2 and the maximum still 0 it would show 0.
    field->SetMinimum(2);
    field->SetMaximum(2000);
    field->SetStep(10);
    field->SetValue(value);
    return field;
}

/// A name typed without an extension gets this one.
QString WithExtension(const QString& name, const QString& extension) {
    return name.isEmpty() ? name : WithDefaultExtension(name, extension);
}

}  // namespace

FieldExportDialog::FieldExportDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmFieldExport"));
    setWindowTitle(QStringLiteral("Экспорт поля скоростей"));
    setModal(true);

    rbCounts_ = new QRadioButton(QStringLiteral("Число узлов сетки по X и по Y:"));
    rbCounts_->setObjectName(QStringLiteral("rbCounts"));
    rbCounts_->setChecked(true);
    rbStep_ = new QRadioButton(QStringLiteral("Шаг сетки, м:"));
    rbStep_->setObjectName(QStringLiteral("rbStep"));
    edNX_ = CountField(200);
    edNX_->setObjectName(QStringLiteral("edNX"));
    edNY_ = CountField(120);
    edNY_->setObjectName(QStringLiteral("edNY"));
    edGridStep_ = new SpinField;
    edGridStep_->setObjectName(QStringLiteral("edGridStep"));
    // The smallest step needs four decimals: with the field's default of two, 0.0001 would be
    // rounded to 0 when shown.
    edGridStep_->SetDecimals(4);
    edGridStep_->SetMinimum(0.0001);
    edGridStep_->SetMaximum(10);
    edGridStep_->SetStep(0.01);
    edGridStep_->SetValue(0.05);

    cbAveraged_ = new QCheckBox;
    cbAveraged_->setObjectName(QStringLiteral("cbAveraged"));
    cbAveraged_->setEnabled(false);
    // The averages have their own grid: the grid's fields do not apply to them.
    connect(cbAveraged_, &QCheckBox::toggled, this, [this](bool averaged) {
        // The explicit element type is needed because the pointers have different classes.
        // Clearing the box enables all five again, whichever radio button is chosen.
        for (QWidget* gridField :
             std::initializer_list<QWidget*>{rbCounts_, rbStep_, edNX_, edNY_, edGridStep_})
            gridField->setEnabled(!averaged);
    });

    edCsvFile_ = new FileNameEdit(dialogs_);
    edCsvFile_->setObjectName(QStringLiteral("edCsvFile"));
    edCsvFile_->SetDialog(QStringLiteral("Файл CSV"), QStringLiteral("Таблицы CSV (*.csv)|*.csv"),
                          QStringLiteral("csv"));
    edVtkFile_ = new FileNameEdit(dialogs_);
    edVtkFile_->setObjectName(QStringLiteral("edVtkFile"));
    edVtkFile_->SetDialog(QStringLiteral("Файл VTK"), QStringLiteral("Файлы VTK (*.vtk)|*.vtk"),
                          QStringLiteral("vtk"));

    auto* grid = new QGridLayout;
    grid->addWidget(rbCounts_, 0, 0);
    grid->addWidget(edNX_, 0, 1);
    grid->addWidget(edNY_, 0, 2);
    grid->addWidget(rbStep_, 1, 0);
    grid->addWidget(edGridStep_, 1, 1);
    auto* files = new QFormLayout;
    files->addRow(QStringLiteral("Файл CSV:"), edCsvFile_);
    files->addRow(QStringLiteral("Файл VTK:"), edVtkFile_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // OK leads to TryAccept rather than straight to accept(), so a failed check leaves the dialog
    // open with its entries.
    connect(buttons, &QDialogButtonBox::accepted, this, &FieldExportDialog::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cbAveraged_);
    layout->addLayout(files);
    layout->addWidget(new QLabel(
        QStringLiteral("Узлы в стенах и в твердых телах отмечаются как лежащие вне потока.")));
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

FieldExportChoice FieldExportDialog::Choice() const {
    FieldExportChoice c;
    c.ByStep = rbStep_->isChecked();
    // Value() reads the text as typed, so the counts can lie outside 2..2000 while the field has
    // not been left yet.
    c.NX = static_cast<int>(std::lround(edNX_->Value()));
    c.NY = static_cast<int>(std::lround(edNY_->Value()));
    c.Step = edGridStep_->Value();
    c.Averaged = cbAveraged_->isEnabled() && cbAveraged_->isChecked();
    // The extensions are added here, so TryAccept compares completed names: "out" in both fields
    // gives "out.csv" and "out.vtk".
    c.CsvFile = WithExtension(edCsvFile_->text().trimmed(), QStringLiteral("csv"));
    c.VtkFile = WithExtension(edVtkFile_->text().trimmed(), QStringLiteral("vtk"));
    return c;
}

void FieldExportDialog::OfferAverages(bool available, NodeCounts grid) {
    cbAveraged_->setText(
        QStringLiteral("Осредненное поле (средние, пульсации, ошибки) на его сетке %1 × %2")
            .arg(grid.NX)
            .arg(grid.NY));
    // Unchecking sends toggled(false), which enables the grid's fields again; disabling alone
    // would leave them locked with no way to clear the box.
    if (!available) cbAveraged_->setChecked(false);
    cbAveraged_->setEnabled(available);
}

void FieldExportDialog::TryAccept() {
    const FieldExportChoice c = Choice();
    if (c.CsvFile.isEmpty() && c.VtkFile.isEmpty()) {
        dialogs_.ShowMessage(QStringLiteral("Укажите файл CSV или файл VTK (или оба)"));
        return;
    }
    // Both fields can hold the same typed extension, such as "out.dat", and the second write would
    // then replace the first.
    if (!c.CsvFile.isEmpty() && c.CsvFile == c.VtkFile) {
        dialogs_.ShowMessage(QStringLiteral("Файлы CSV и VTK должны быть разными"));
        return;
    }
    // The product is taken in 64 bits because typed counts are not bounded: 100000 × 100000 is
    // 10^10, beyond a 32-bit int. The node count for a step depends on the region, which the
    // dialog does not know, so ExportVelocityField deals with it.
    if (!c.Averaged && !c.ByStep && int64_t(c.NX) * c.NY > kMaxGridNodes) {
        dialogs_.ShowMessage(QStringLiteral("Слишком много узлов сетки: не более %1")
                                 .arg(static_cast<qlonglong>(kMaxGridNodes)));
        return;
    }
    accept();
}

bool ExportVelocityField(QWidget* parent, const FieldExportChoice& choice,
                         const FieldExportRegion& region) {
    GridSpec grid;
    try {
        grid = choice.ByStep ? region.GridByStep(choice.Step)
                             : region.GridByCounts(choice.NX, choice.NY);
    } catch (const std::invalid_argument&) {
        throw std::runtime_error(
            "Сетка не подходит: не менее 2 узлов по каждой стороне и не более " +
            std::to_string(kMaxGridNodes) + " узлов всего");
    }
    QProgressDialog progress(QStringLiteral("Расчет скоростей в узлах сетки…"),
                             QStringLiteral("Отмена"), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("frmFieldProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    bool complete = false;
    const VelocityGridField field = SampleVelocityGrid(
        grid, region.Probe, omp_get_max_threads(),
        [&progress](int64_t done, int64_t total) {
            // The bar runs in thousandths, so 6000 of 24000 gives 250; max keeps a total of 0 from
            // dividing by zero.
            progress.setValue(static_cast<int>(done * 1000 / std::max<int64_t>(total, 1)));
            // Delivers clicks on the cancel button before the answer is given; returning false
            // asks the sampler to stop.
            QApplication::processEvents();
            return !progress.wasCanceled();
        },
        &complete);
    progress.reset();
    // A cancelled run returns before the first write, so existing files stay as they were.
    if (!complete) return false;
    if (!choice.CsvFile.isEmpty()) WriteText(choice.CsvFile, VelocityGridCsv(field));
    if (!choice.VtkFile.isEmpty()) WriteText(choice.VtkFile, VelocityGridVtk(field, region.Title));
    return true;
}

void ExportAveragedField(const FieldExportChoice& choice, const AveragedField& field,
                         const std::string& title) {
    // An empty name skips that format. The CSV goes first, so it is already written if writing the
    // VTK file throws.
    if (!choice.CsvFile.isEmpty()) WriteText(choice.CsvFile, AveragedFieldCsv(field));
    if (!choice.VtkFile.isEmpty()) WriteText(choice.VtkFile, AveragedFieldVtk(field, title));
}

void SavePictureCommand(UserDialogs& dialogs, const QtCanvas& picture,
                        const std::function<void(Canvas&)>& drawVector) {
    FileDialogRequest request;
    request.Title = QStringLiteral("Сохранить рисунок");
    request.Filters = {QStringLiteral("Рисунки PNG (*.png)|*.png|Рисунки SVG (*.svg)|*.svg")};
    request.DefaultExtension = QStringLiteral("png");
    request.StartFolder = QStringLiteral(".");
    const QString name = dialogs.SaveFileName(request);
    if (name.isEmpty()) return;
    // Needed for dialogs that return the name as given, such as ScriptedUserDialogs. The ending
    // alone then decides the format: "plot" becomes "plot.png", while "plot.SVG" is written as
    // SVG.
    const QString file = WithDefaultExtension(name, request.DefaultExtension);
    if (!file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        picture.SavePng(file);
        return;
    }
    SvgCanvas vector(picture.Width(), picture.Height());
    drawVector(vector);
    WriteText(file, vector.Document());
}

void SaveFlowLinesCommand(UserDialogs& dialogs, const TRealPointMatr& flowLines) {
    // Tested before the dialog, so the user is not asked for a name that would go unused.
    if (flowLines.empty()) {
        dialogs.ShowMessage(QStringLiteral("Линии тока не построены"));
        return;
    }
    FileDialogRequest request;
    request.Title = QStringLiteral("Сохранить линии тока");
    request.Filters = {QStringLiteral("Таблицы CSV (*.csv)|*.csv")};
    request.DefaultExtension = QStringLiteral("csv");
    request.StartFolder = QStringLiteral(".");
    const QString name = dialogs.SaveFileName(request);
    if (name.isEmpty()) return;
    WriteText(WithDefaultExtension(name, request.DefaultExtension), FlowLinesCsv(flowLines));
}
