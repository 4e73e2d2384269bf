/*
 * Lets the user edit the pulsation recording settings and carries them to and from the engine. The
 * widgets themselves hold the state: the check box drives UpdateEnabled and the count field drives
 * the table's rows through UpdateRows. OK passes through TryAccept, which checks the cells, but
 * writes nothing to the engine; the caller does that with ApplyTo. LoadFrom is the way back,
 * overwriting the widgets with what the engine holds.
 */
#include "roomflow/app/PulsateParamDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/NumberText.h"
#include "core/Numeric.h"
#include "platform/FileNameEdit.h"
#include "platform/SpinField.h"
#include "roomflow/app/FileTypes.h"

namespace {

// A cell has no item until it is edited or LoadFrom fills it, so a null item is normal and reads
// as empty text.
QString CellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

PulsateParamDialog::PulsateParamDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      cbUsePulsation_(new QCheckBox(QStringLiteral("Вести расчет пульсаций"))),
      sePointsCnt_(new SpinField),
      sgPoints_(new QTableWidget(1, 2)),
      edFilename_(new FileNameEdit(dialogs)) {
    setObjectName(QStringLiteral("frmPulsateParam"));
    setWindowTitle(QStringLiteral("Параметры расчета пульсаций"));
    setModal(true);

    cbUsePulsation_->setObjectName(QStringLiteral("cbUsePulsation"));
    sePointsCnt_->setObjectName(QStringLiteral("sePointsCnt"));
    sePointsCnt_->SetValueType(SpinField::ValueType::Integer);
    sePointsCnt_->SetMinimum(1);
    sePointsCnt_->SetMaximum(kMaxPoints);
    sePointsCnt_->SetStep(1);
    // The table was created with one row to match this value, since UpdateRows is not connected
    // yet.
    sePointsCnt_->SetValue(1);
    sePointsCnt_->setFixedWidth(70);

    sgPoints_->setObjectName(QStringLiteral("sgPoints"));
    sgPoints_->setHorizontalHeaderLabels(
        {QStringLiteral("Координата X"), QStringLiteral("Координата Y")});
    // The row headers are the grid's narrow fixed column.
    sgPoints_->verticalHeader()->setFixedWidth(20);
    sgPoints_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgPoints_->setColumnWidth(0, 102);
    sgPoints_->setColumnWidth(1, 103);
    // The sum is row header, two columns, both frame edges and 20 spare pixels: 245 plus twice the
    // frame width. A changed column width has to be repeated here.
    sgPoints_->setFixedWidth(20 + 102 + 103 + 2 * sgPoints_->frameWidth() + 20);

    edFilename_->setObjectName(QStringLiteral("edFilename"));
    edFilename_->SetDialog(QStringLiteral("Файл для сохранения пульсаций"),
                           QStringLiteral("Pulsation files (*.pls)|*.pls"), QStringLiteral("pls"),
                           PulsationFileTypes());
    edFilename_->setText(QStringLiteral("pulsate.pls"));

    auto* group = new QGroupBox(QStringLiteral(" Точки для вычисления пульсаций: "));
    auto* groupLayout = new QVBoxLayout(group);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Количество точек:")));
    countRow->addWidget(sePointsCnt_);
    countRow->addStretch();
    groupLayout->addLayout(countRow);
    groupLayout->addWidget(new QLabel(QStringLiteral("Координаты точек:")));
    groupLayout->addWidget(sgPoints_);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // OK leads to TryAccept and not straight to accept, so that wrong coordinates keep the dialog
    // open with the input intact.
    connect(ok, &QPushButton::clicked, this, &PulsateParamDialog::TryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    // The widgets were created without a parent; installing this layout makes them children of the
    // dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbUsePulsation_);
    layout->addWidget(group);
    layout->addWidget(new QLabel(QStringLiteral("Файл для сохранения  пульсаций:")));
    layout->addWidget(edFilename_);
    layout->addLayout(buttons);
    resize(287, 320);
    // Each dimension is the larger of the layout's wish and 287 x 320, so larger fonts enlarge the
    // dialog instead of clipping its contents.
    setFixedSize(sizeHint().expandedTo(QSize(287, 320)));

    connect(cbUsePulsation_, &QCheckBox::toggled, this, &PulsateParamDialog::UpdateEnabled);
    connect(sePointsCnt_, &SpinField::valueChanged, this, &PulsateParamDialog::UpdateRows);
    // toggled fires only on a change, so the unchecked initial state has to be applied once by
    // hand; otherwise the fields would start enabled.
    UpdateEnabled();
}

// Disabling leaves the contents in place, so switching recording off and on again loses no input.
void PulsateParamDialog::UpdateEnabled() {
    const bool on = cbUsePulsation_->isChecked();
    edFilename_->setEnabled(on);
    sePointsCnt_->setEnabled(on);
    sgPoints_->setEnabled(on);
}

// Halves go to the even neighbour, so 2.5 gives 2, while 0 becomes 1 and 250 becomes 100. The
// clamp is done in 64 bits, before the cast to int could cut anything off.
int PulsateParamDialog::PointCount() const {
    return static_cast<int>(
        std::clamp<int64_t>(RoundHalfEven(sePointsCnt_->Value()), 1, kMaxPoints));
}

// Lowering the count discards the rows beyond it together with their text; raising it again brings
// empty rows.
void PulsateParamDialog::UpdateRows() {
    sgPoints_->setRowCount(PointCount());
}

// Stops at the first cell that cannot be read. The parsed value is dropped, and ApplyTo reads the
// same text again.
bool PulsateParamDialog::PointsValid() const {
    for (int row = 0; row < PointCount(); ++row)
        for (int column = 0; column < 2; ++column) {
            Extended value;
            if (!numtext::TryReadReal(CellText(sgPoints_, row, column).toStdString(), value))
                return false;
        }
    return true;
}

void PulsateParamDialog::TryAccept() {
    // With recording off the cells go unchecked, because ApplyTo does not read them in that case.
    if (cbUsePulsation_->isChecked() && !PointsValid()) {
        dialogs_.ShowMessage(QStringLiteral("Не корректно заданы координаты точек"));
        return;
    }
    accept();
}

void PulsateParamDialog::ApplyTo(RoomEngine& engine) const {
    // Only the flag changes here. The engine keeps its earlier points and file name, which
    // LoadFrom can still show.
    if (!cbUsePulsation_->isChecked()) {
        engine.UsePulsation = false;
        return;
    }
    // Everything is read before the engine changes, so a bad cell changes nothing.
    const int count = PointCount();
    TRealPointArray points(count);
    for (int row = 0; row < count; ++row)
        points[row] = {numtext::ReadReal(CellText(sgPoints_, row, 0).toStdString()),
                       numtext::ReadReal(CellText(sgPoints_, row, 1).toStdString())};
    // From here on no cell is parsed. Count and array are set together, so PulsePointCnt equals
    // the number of stored points.
    engine.UsePulsation = true;
    engine.PulsePointCnt = count;
    engine.PulsePoints = std::move(points);
    engine.PulseFileName = edFilename_->text().toStdString();
}

void PulsateParamDialog::LoadFrom(const RoomEngine& engine) {
    cbUsePulsation_->setChecked(engine.UsePulsation);
    sePointsCnt_->SetValue(engine.PulsePointCnt);
    // Called directly so that the row count is right even when SetValue changes nothing and sends
    // no signal.
    UpdateRows();
    // The count and the array in the engine may differ, and the smaller one keeps the indexing
    // within bounds. With a count of 3 and two stored points, the third row is left blank; with a
    // count of 0 there is still one blank row.
    const int points = std::min<int>(engine.PulsePointCnt, engine.PulsePoints.size());
    for (int row = 0; row < sgPoints_->rowCount(); ++row) {
        const bool known = row < points;
        const TRealPoint p = known ? engine.PulsePoints[row] : TRealPoint{};
        // The table takes ownership of the new item and deletes the one it replaces. Unknown
        // points get empty items, which clears text left from an earlier edit.
        sgPoints_->setItem(
            row, 0,
            new QTableWidgetItem(known ? QString::fromStdString(numtext::FormatGeneral(p.X))
                                       : QString()));
        sgPoints_->setItem(
            row, 1,
            new QTableWidgetItem(known ? QString::fromStdString(numtext::FormatGeneral(p.Y))
                                       : QString()));
    }
    edFilename_->setText(QString::fromStdString(engine.PulseFileName));
}
