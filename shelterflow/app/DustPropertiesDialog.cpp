/*
 * Builds the dust dialog and keeps its fraction table consistent while the user works in it. The
 * fraction count field sizes the table through FractionCountChanged, and both typed keystrokes and
 * changed items end in CellEdited, which copies a lower bound into the row above. Values enter
 * through LoadFrom and leave through StoreInto, with TryAccept in between deciding whether OK may
 * close the dialog. The table holds plain text throughout; it turns into numbers only when
 * ReadComposition is given the rows.
 */
#include "shelterflow/app/DustPropertiesDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/NumberText.h"
#include "platform/SpinField.h"
#include "shelterflow/app/CompositionTable.h"

namespace {

/// Fractions the table shows when the dialog is made, until the main window fills it.
constexpr int kInitialFractionCount = 2;
const QColor kFollowingCellColor(220, 220, 220);

/// An in-place editor that reports every keystroke, so that an upper bound follows the next
/// fraction's lower bound while it is being typed.
class LiveEditDelegate : public QStyledItemDelegate {
  public:
    using Edited = std::function<void(const QModelIndex&, const QString&)>;
    LiveEditDelegate(Edited edited, QObject* parent)
        : QStyledItemDelegate(parent), edited_(std::move(edited)) {}

    // Keeps the stock editor and only listens to it, so committing and cancelling remain the base
    // class's work.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // A plain QModelIndex may go stale when rows change; the persistent one follows its
            // cell for as long as the editor is open.
            const QPersistentModelIndex where(index);
            // textEdited fires for the user's typing only, not when the delegate fills the editor
            // with the cell's present text. The editor is the connection's context, so the
            // connection ends with it.
            connect(line, &QLineEdit::textEdited, line,
                    [this, where](const QString& text) { edited_(where, text); });
        }
        return editor;
    }

  private:
    Edited edited_;
};

/// Enter on a cell that is not being edited moves on to the next cell (along the row, then to the
/// next row's first) instead of reaching the dialog's default button: on a grey cell, which opens
/// no editor, it would otherwise close the dialog with OK.
class EnterMovesToNextCell : public QObject {
  public:
    // The table is the parent and so owns the filter; nobody else needs to hold a pointer to it.
    explicit EnterMovesToNextCell(QTableWidget* table) : QObject(table), table_(table) {
        table->installEventFilter(this);
    }

  protected:
    // Returning true swallows the key before the table sees it; false lets the event go on as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != table_ || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // An open editor's Enter commits its edit; the table takes that one itself.
        const bool editing = table_->indexWidget(table_->currentIndex()) != nullptr;
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || editing) return false;
        // With no current cell, row and column are both -1, so the move lands on row 0, column 0.
        // With two rows and four columns, Enter on (0, 3) gives column 4, which wraps to (1, 0),
        // while (1, 3) stays where it is.
        int row = std::max(table_->currentRow(), 0);
        int column = table_->currentColumn() + 1;
        if (column >= table_->columnCount()) {
            if (row + 1 < table_->rowCount()) {
                ++row;
                column = 0;
            } else {
                column = table_->columnCount() - 1;  // the last cell stays
            }
        }
        table_->setCurrentCell(row, column);
        return true;
    }

  private:
    QTableWidget* table_;
};

// Returns the cell's item and creates an empty one where the table has none, since QTableWidget
// gives null for a cell never set. The table owns the new item. Row and column must lie within the
// table.
QTableWidgetItem* ItemAt(QTableWidget* table, int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}

}  // namespace

DustPropertiesDialog::DustPropertiesDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmDustProperties"));
    setWindowTitle(QStringLiteral("Характеристика пылевого состава"));
    setModal(true);
    // Must come before the next line: the layout is installed in BuildControls, and layout() is
    // null until then.
    BuildControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void DustPropertiesDialog::BuildControls() {
    auto* values = new QGridLayout;
    auto addField = [values](const char* name, const char* label, int decimals, double step,
                             double design) {
        auto* field = new SpinField;
        field->setObjectName(QString::fromUtf8(name));
        field->SetDecimals(decimals);  // no range: both bounds stay 0
        field->SetStep(step);
        field->SetValue(design);
        field->setFixedWidth(120);
        auto* caption = new QLabel(QString::fromUtf8(label));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(field);
        // Read once, before the caption is added, because adding it raises the count. An empty
        // QGridLayout already reports one row, so the first field goes to row 1 and the next to
        // row 2.
        const int row = values->rowCount();
        values->addWidget(caption, row, 0);
        values->addWidget(field, row, 1);
        return field;
    };
    edInputConcentration_ = addField("edInputConcentration",
                                     "Концентрация пыли в приточ. воздухе, кг/м3", 7, 0.01, 0.01);
    edParticleDencity_ =
        addField("edParticleDencity", "Плотность пылевых частиц, кг/м3", 2, 0.1, 3.1);
    edMu_ = addField("edMu", "Коэф. дин. вязкости воздуха, Па*с", 8, 0.000005, 0.0000178);
    edHi_ = addField("edHi", "Коэф. динамической формы частицы:", 2, 0.1, 1);
    // KoefF is the friction along the wall at an impact, KoefK the restitution across it.
    edKoefF_ = addField("edKoefF", "Коэф. трения скольжения:", 2, 0.05, 0.5);
    edKoefK_ = addField("edKoefK", "Коэф. восстановления при ударе:", 2, 0.05, 0.5);

    auto* compositionGroup =
        new QGroupBox(QStringLiteral(" Дисперсный состав пыли в приточном воздухе: "));
    auto* composition = new QVBoxLayout(compositionGroup);
    auto* countRow = new QHBoxLayout;
    edFractionCnt_ = new SpinField;
    edFractionCnt_->setObjectName(QStringLiteral("edFractionCnt"));
    edFractionCnt_->SetValueType(SpinField::ValueType::Integer);
    // The same least count as the clamp in FractionCountChanged; the two have to change together.
    edFractionCnt_->SetMinimum(2);
    edFractionCnt_->SetMaximum(shelter::kMaxFractionCount);
    edFractionCnt_->SetStep(1);
    edFractionCnt_->setFixedWidth(70);
    countRow->addWidget(new QLabel(QStringLiteral("Количество фракций:")));
    countRow->addWidget(edFractionCnt_);
    countRow->addStretch();
    composition->addLayout(countRow);
    composition->addWidget(new QLabel(QStringLiteral("Доли частиц по фракциям:")));

    table_ = composition::NewTable();
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // setItemDelegate takes no ownership, so the table is also passed as the delegate's parent.
    table_->setItemDelegate(new LiveEditDelegate(
        [this](const QModelIndex& index, const QString& text) {
            CellEdited(index.row(), index.column(), text);
        },
        table_));
    new EnterMovesToNextCell(table_);
    // Catches what the delegate does not report: committed edits and texts set from code, such as
    // those of EditCell. A committed lower bound therefore arrives a second time, and CellEdited
    // finds nothing left to copy.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        CellEdited(item->row(), item->column(), item->text());
    });
    composition->addWidget(table_);

    connect(edFractionCnt_, &SpinField::valueChanged, this,
            &DustPropertiesDialog::FractionCountChanged);
    connect(edFractionCnt_, &SpinField::upClicked, this, &DustPropertiesDialog::CountRaisedByArrow);

    // The table as made: two fractions, before the main window writes the engine's.
    edFractionCnt_->SetValue(kInitialFractionCount);
    // Called outright so that the rows are there before the texts are written, whether or not
    // SetValue signals. A repeated call with the same count adds no rows.
    FractionCountChanged();
    const char* const initial[kInitialFractionCount][kColumnCount] = {{"1", "50", "70", "0,300"},
                                                                      {"2", "70", "90", "0,700"}};
    for (int r = 0; r < kInitialFractionCount; ++r)
        for (int c = 0; c < kColumnCount; ++c)
            ItemAt(table_, r, c)->setText(QString::fromUtf8(initial[r][c]));

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // OK leads to the checks and not straight to accept(), so refused input keeps the dialog open.
    connect(ok, &QPushButton::clicked, this, &DustPropertiesDialog::TryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(values);
    top->addWidget(compositionGroup);
    top->addLayout(buttons);
}

// Fits the table to the count field. Rows that stay keep their texts, surplus rows are dropped
// from the end, and new ones start with empty cells. A count typed as 1 still leaves two rows.
void DustPropertiesDialog::FractionCountChanged() {
    // The count as typed may lie beyond the field's range until the field is left; the table
    // keeps within it.
    const int count = std::clamp(static_cast<int>(RoundHalfEven(edFractionCnt_->Value())),
                                 kInitialFractionCount, shelter::kMaxFractionCount);
    // Silences the table's itemChanged while rows are rebuilt; the model's own signals still reach
    // the view, so it repaints normally.
    const QSignalBlocker quiet(table_);
    const int old = table_->rowCount();
    table_->setRowCount(count);
    for (int r = old; r < count; ++r)
        for (int c = 0; c < kColumnCount; ++c)
            ItemAt(table_, r, c);
    // Needed after growing and shrinking alike, because a different row may now be the last one,
    // whose upper bound is the user's to edit.
    MarkFollowingCells();
}

// Prefills the last row so that it continues the one above. Going from 50–70 and 70–90 to three
// fractions gives the new row number 3 and lower bound 90; its upper bound and share stay empty.
// It relies on the table having been resized already. A count raised by typing does not come
// through here.
void DustPropertiesDialog::CountRaisedByArrow() {
    const int last = table_->rowCount() - 1;
    if (last < 1) return;
    ItemAt(table_, last, kNumberColumn)->setText(QString::number(last + 1));
    ItemAt(table_, last, kLowerColumn)->setText(table_->item(last - 1, kUpperColumn)->text());
}

// Receives every change of a cell, as typed or as set, and acts only on lower bounds below the
// first row. Typing 65 into the second row's lower bound turns the first row's upper bound into 6
// and then 65. That write raises itemChanged for an upper bound, which returns at once, so the
// reaction cannot run in circles.
void DustPropertiesDialog::CellEdited(int row, int column, const QString& text) {
    // A lower bound is the upper bound of the fraction before it.
    if (column != kLowerColumn || row < 1) return;
    QTableWidgetItem* upper = ItemAt(table_, row - 1, kUpperColumn);
    if (upper->text() != text) upper->setText(text);
}

void DustPropertiesDialog::MarkFollowingCells() {
    // Flags and colours are item data too, and changing them would raise itemChanged for each
    // cell.
    const QSignalBlocker quiet(table_);
    const int rows = table_->rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumnCount; ++c) {
            QTableWidgetItem* item = ItemAt(table_, r, c);
            const bool following = c == kUpperColumn && r < rows - 1;
            const bool editable = c != kNumberColumn && !following;
            // This bars only editing in place; CellEdited still writes the grey cells through
            // setText.
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                                    : item->flags() & ~Qt::ItemIsEditable);
            if (following) {
                item->setBackground(kFollowingCellColor);
                item->setForeground(Qt::black);
            } else {
                // An empty QVariant removes the role, so a cell that was grey until its row became
                // the last returns to the table's normal colours.
                item->setData(Qt::BackgroundRole, QVariant());
                item->setData(Qt::ForegroundRole, QVariant());
            }
        }
    }
}

int DustPropertiesDialog::FractionCount() const {
    return table_->rowCount();
}

QString DustPropertiesDialog::CellText(int fraction, Column column) const {
    const QTableWidgetItem* item = table_->item(fraction - 1, column);
    return item ? item->text() : QString();
}

// Setting the text raises itemChanged, so a lower bound also moves the upper bound of the fraction
// before it. The reverse does not hold: an upper bound leaves the next fraction's lower bound
// alone. The fraction must lie between 1 and FractionCount().
void DustPropertiesDialog::EditCell(int fraction, Column column, const QString& text) {
    ItemAt(table_, fraction - 1, column)->setText(text);
}

bool DustPropertiesDialog::CellEditable(int fraction, Column column) const {
    const QTableWidgetItem* item = table_->item(fraction - 1, column);
    return item && (item->flags() & Qt::ItemIsEditable);
}

void DustPropertiesDialog::LoadFrom(const shelter::TDustProperties& dust) {
    edInputConcentration_->SetValue(static_cast<double>(dust.InputConcentration));
    edParticleDencity_->SetValue(static_cast<double>(dust.ParticleDensity));
    edMu_->SetValue(static_cast<double>(dust.Mu));
    edHi_->SetValue(static_cast<double>(dust.Hi));
    edKoefF_->SetValue(static_cast<double>(dust.KoefF));
    edKoefK_->SetValue(static_cast<double>(dust.KoefK));
    const int count =
        std::min<int>(static_cast<int>(dust.Fractions.size()), shelter::kMaxFractionCount);
    edFractionCnt_->SetValue(count);
    // The rows must exist before the loop below fills them.
    FractionCountChanged();
    for (int r = 0; r < std::min(count, table_->rowCount()); ++r) {
        const shelter::TFraction& f = dust.Fractions[r];
        // The engine's bounds are scaled by a million for the table: 0.00005 shows as 50. Each
        // lower bound overwrites the upper bound written one pass earlier, so fractions of 50–70
        // and 75–90 would appear as 50–75 and 75–90.
        EditCell(r + 1, kLowerColumn,
                 QString::fromStdString(numtext::FormatFixed(f.Lower * 1e6L, 1, 4)));
        EditCell(r + 1, kUpperColumn,
                 QString::fromStdString(numtext::FormatFixed(f.Upper * 1e6L, 1, 4)));
        EditCell(r + 1, kShareColumn, QString::fromStdString(numtext::FormatFixed(f.Share, 3, 4)));
    }
}

// Fills in the six single values only; the callers add Fractions from the table.
shelter::TDustProperties DustPropertiesDialog::SingleValues() const {
    shelter::TDustProperties dust;
    dust.InputConcentration = edInputConcentration_->ExtendedValue();
    dust.ParticleDensity = edParticleDencity_->ExtendedValue();
    dust.Mu = edMu_->ExtendedValue();
    dust.Hi = edHi_->ExtendedValue();
    dust.KoefF = edKoefF_->ExtendedValue();
    dust.KoefK = edKoefK_->ExtendedValue();
    return dust;
}

namespace {

// Gives each row's lower bound, upper bound and share as text, in that order. The c + 1 skips the
// number column, so fraction numbers never reach the engine. A cell without an item counts as
// empty text.
std::vector<shelter::TCompositionRowTexts> RowTexts(const QTableWidget* table) {
    std::vector<shelter::TCompositionRowTexts> rows(table->rowCount());
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* item = table->item(r, c + 1);
            rows[r][c] = item ? item->text().toStdString() : std::string();
        }
    return rows;
}

}  // namespace

void DustPropertiesDialog::StoreInto(shelter::TDustProperties& dust) const {
    // Reading goes into a local copy, so a composition that ReadComposition refuses leaves the
    // caller's dust unchanged.
    shelter::TDustProperties read = SingleValues();
    if (shelter::ReadComposition(RowTexts(table_), read.Fractions)) return;
    dust = std::move(read);
}

void DustPropertiesDialog::TryAccept() {
    // Stays the result for as long as the input is refused; only accept() at the end replaces it.
    setResult(QDialog::Rejected);
    // As leaving a field would: the values go on as shown, rounded to the fields' decimals.
    for (SpinField* field : {edInputConcentration_, edParticleDencity_, edMu_, edHi_, edKoefF_,
                             edKoefK_, edFractionCnt_})
        field->Commit();
    // Taken after the commits above, so the checks see the values as the fields now show them.
    shelter::TDustProperties dust = SingleValues();
    // A refused composition skips the check of the single values, so one press of OK shows one
    // message at most.
    std::optional<std::string> refusal = shelter::ReadComposition(RowTexts(table_), dust.Fractions);
    // The values a concentration run would refuse are refused here already, with the same
    // message, so that OK never stores what a run cannot use.
    if (!refusal) refusal = shelter::CheckDustProperties(dust);
    if (refusal) {
        dialogs_.ShowMessage(QString::fromStdString(*refusal));
        return;
    }
    accept();
}
