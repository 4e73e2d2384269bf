// The dust properties dialog and the window with the results of a concentration run.

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "RoomflowAppTestSupport.h"
#include "ShelterDialogsTest.h"
#include "platform/ScriptedUserDialogs.h"
#include "shelterflow/app/DustPropertiesDialog.h"
#include "shelterflow/app/OutputConcentrationWindow.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;
using Column = DustPropertiesDialog::Column;

// The composition messages that several tests expect are kept here once. Comparisons are on the
// exact text, so rewording a message in the dialog means changing it here as well.
const QString kNotANumber = "Ошибка при вводе параметров дисперсного состава";
const QString kNotPositive = "Диаметры частиц и доли фракций должны быть положительными";

// Returns the text shown in the field and not its number, so comparisons built on it also pin the
// decimal comma and the count of decimals.
QString FieldText(const QWidget& dialog, const char* name) {
    return Child<SpinField>(dialog, name)->Editor()->text();
}

/// The texts of a fraction's row: number, lower and upper bound, share.
QStringList Row(const DustPropertiesDialog& dialog, int fraction) {
    // Fractions are counted from 1 here, as CellText expects, while rows of the table widget are
    // counted from 0.
    QStringList cells;
    // The running index is cast to Column, so the enum values have to start at 0 and run without
    // gaps up to kColumnCount.
    for (int c = 0; c < DustPropertiesDialog::kColumnCount; ++c)
        cells << dialog.CellText(fraction, static_cast<Column>(c));
    return cells;
}

// Reads the items of the widget itself, with rows counted from 0. A cell that holds no item gives
// an empty text instead of a null dereference.
QStringList TableRow(const QTableWidget* table, int row) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

// Unlike TableRow this does not test for a missing item, so each column must have been given a
// heading before the call.
QStringList Headings(const QTableWidget* table) {
    QStringList headings;
    for (int c = 0; c < table->columnCount(); ++c)
        headings << table->horizontalHeaderItem(c)->text();
    return headings;
}

// The dialog's table and the result window's table are both expected to carry these headings in
// this order.
const QStringList kHeadings = {"№", "Нижняя граница фракции, мкм", "Верхняя граница фракции, мкм",
                               "Доля частиц"};

/// Opens the in-place editor of a cell as a click of the user would; null when the cell does
/// not open one.
QLineEdit* OpenEditor(QTableWidget* table, int row, int column) {
    // The row is counted from 0 here, so the bounds of fraction 2 are reached with row 1.
    table->setCurrentCell(row, column);
    table->editItem(table->item(row, column));
    // The view hands out an open editor as the index widget of its cell. For a locked cell there
    // is none, and qobject_cast passes the null on, which is what the tests of locked cells look
    // for.
    return qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(row, column)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dust properties dialog

void ShelterDialogsTest::dustInitialTexts() {
    // Receives the messages the dialog raises, so that a test can read them afterwards. It is
    // declared before the dialog that uses it and is therefore destroyed after it.
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dialog(dialogs);
    QCOMPARE(dialog.objectName(), QString("frmDustProperties"));
    QCOMPARE(dialog.windowTitle(), QString("Характеристика пылевого состава"));
    auto* table = Child<QTableWidget>(dialog, "sgDispersedComposition");
    QCOMPARE(Headings(table), kHeadings);
    QVERIFY(table->columnWidth(1) >= 167);
    QCOMPARE(dialog.FractionCount(), 2);
    // Before any LoadFrom the table already holds a composition of its own, from 50 to 70 and from
    // 70 to 90, with bounds written without decimals. The LoadFrom below has to replace it.
    QCOMPARE(Row(dialog, 1), (QStringList{"1", "50", "70", "0,300"}));
    QCOMPARE(Row(dialog, 2), (QStringList{"2", "70", "90", "0,700"}));

    // The default values, formatted by LoadFrom. The expected texts fix the decimals of each
    // field: seven for the concentration, eight for the viscosity, two for the density and the
    // three coefficients. Bounds are held in metres and shown in micrometres with one decimal, so
    // 30e-6 appears as 30,0.
    dialog.LoadFrom(shelter::TDustProperties{});
    QCOMPARE(FieldText(dialog, "edInputConcentration"), QString("0,0000300"));
    QCOMPARE(FieldText(dialog, "edParticleDencity"), QString("3500,00"));
    QCOMPARE(FieldText(dialog, "edMu"), QString("0,00001780"));
    QCOMPARE(FieldText(dialog, "edHi"), QString("1,00"));
    QCOMPARE(FieldText(dialog, "edKoefF"), QString("0,50"));
    QCOMPARE(FieldText(dialog, "edKoefK"), QString("0,50"));
    QCOMPARE(FieldText(dialog, "edFractionCnt"), QString("2"));
    QCOMPARE(Row(dialog, 1), (QStringList{"1", "30,0", "50,0", "0,400"}));
    QCOMPARE(Row(dialog, 2), (QStringList{"2", "50,0", "70,0", "0,600"}));

    // The restitution stands beside edKoefK and the sliding friction beside edKoefF: the
    // values the particle step uses them as.
    const auto labels = dialog.findChildren<QLabel*>();
    // Finds a label by its exact text and gives the object name of the field it is tied to. If no
    // such label has a buddy the result is empty, so a changed caption fails the comparison rather
    // than dereferencing null.
    auto buddyOf = [&](const QString& text) -> QString {
        for (const QLabel* label : labels)
            if (label->text() == text && label->buddy()) return label->buddy()->objectName();
        return {};
    };
    QCOMPARE(buddyOf("Коэф. восстановления при ударе:"), QString("edKoefK"));
    QCOMPARE(buddyOf("Коэф. трения скольжения:"), QString("edKoefF"));
    QCOMPARE(buddyOf("Коэф. дин. вязкости воздуха, Па*с"), QString("edMu"));
}

// Neighbouring fractions share a bound. The lower bound of a fraction is the one to edit, and its
// text is copied into the upper bound of the fraction before it, which leaves no gap between the
// two.
void ShelterDialogsTest::dustLowerBoundCopiedIntoUpper() {
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dialog(dialogs);
    dialog.LoadFrom(shelter::TDustProperties{});
    dialog.show();
    auto* table = Child<QTableWidget>(dialog, "sgDispersedComposition");

    // Typing into fraction 2's lower bound changes fraction 1's upper bound with every key.
    QLineEdit* editor = OpenEditor(table, 1, Column::kLowerColumn);
    // QVERIFY leaves the test function on failure, so the lines below never use a null editor.
    QVERIFY(editor);
    // With the old text selected the first key replaces it. Without this the 6 could be added to
    // 50,0 instead of standing alone.
    editor->selectAll();
    QTest::keyClicks(editor, "6");
    QCOMPARE(dialog.CellText(1, Column::kUpperColumn), QString("6"));
    QTest::keyClicks(editor, "0");
    QCOMPARE(dialog.CellText(1, Column::kUpperColumn), QString("60"));
    QTest::keyClick(editor, Qt::Key_Return);  // the edit is committed from the event loop
    // The retrying comparison runs the event loop until the row matches or time runs out. A plain
    // QCOMPARE could read the row before the edit has been committed.
    QTRY_COMPARE(Row(dialog, 2), (QStringList{"2", "60", "70,0", "0,600"}));
    // Typed text is kept as typed: both cells of the shared bound read 60, while the untouched
    // cells keep the decimals that LoadFrom gave them.
    QCOMPARE(Row(dialog, 1), (QStringList{"1", "30,0", "60", "0,400"}));

    // The first lower bound and the last upper bound follow nothing.
    dialog.EditCell(1, Column::kLowerColumn, "20");
    dialog.EditCell(2, Column::kUpperColumn, "80");
    // The shared bound still reads 60 on both sides, so neither edit at the outer ends has spilled
    // into a neighbour.
    QCOMPARE(Row(dialog, 1), (QStringList{"1", "20", "60", "0,400"}));
    QCOMPARE(Row(dialog, 2), (QStringList{"2", "60", "80", "0,600"}));
}

// An upper bound that copies the next fraction's lower bound is grey and cannot be edited; the
// last fraction has no successor, so its upper bound stays open. Which cells are locked must
// therefore follow the number of fractions.
void ShelterDialogsTest::dustFollowingCellsGreyAndLocked() {
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dialog(dialogs);
    dialog.LoadFrom(shelter::TDustProperties{});
    dialog.show();
    auto* table = Child<QTableWidget>(dialog, "sgDispersedComposition");
    const QColor grey(220, 220, 220);
    // Items are counted from 0 and fractions from 1: this item in row 0 is the same cell that
    // CellEditable is asked about below as fraction 1.
    QCOMPARE(table->item(0, Column::kUpperColumn)->background().color(), grey);
    QVERIFY(table->item(1, Column::kUpperColumn)->background().color() != grey);
    QVERIFY(!dialog.CellEditable(1, Column::kUpperColumn));
    // A locked cell opens no editor, so OpenEditor returns null, and the text compared next is
    // still the one that was loaded.
    QVERIFY(!OpenEditor(table, 0, Column::kUpperColumn));
    QCOMPARE(dialog.CellText(1, Column::kUpperColumn), QString("50,0"));
    for (Column c : {Column::kLowerColumn, Column::kShareColumn})
        QVERIFY(dialog.CellEditable(1, c));
    QVERIFY(dialog.CellEditable(2, Column::kUpperColumn));
    QLineEdit* editor = OpenEditor(table, 1, Column::kUpperColumn);
    QVERIFY(editor);
    // Escape closes the editor without committing anything, so no edit is pending when the number
    // of rows changes below.
    QTest::keyClick(editor, Qt::Key_Escape);

    // A third fraction makes the second one's upper bound follow too; removing it frees it.
    auto* count = Child<SpinField>(dialog, "edFractionCnt");
    QTest::mouseClick(count->UpButton(), Qt::LeftButton);
    QVERIFY(!dialog.CellEditable(2, Column::kUpperColumn));
    QCOMPARE(table->item(1, Column::kUpperColumn)->background().color(), grey);
    QVERIFY(dialog.CellEditable(3, Column::kUpperColumn));
    QTest::mouseClick(count->DownButton(), Qt::LeftButton);
    QCOMPARE(dialog.FractionCount(), 2);
    QVERIFY(dialog.CellEditable(2, Column::kUpperColumn));
    QVERIFY(table->item(1, Column::kUpperColumn)->background().color() != grey);
}

// The ways of changing the count differ. The up arrow numbers the new row and starts it at the
// last upper bound, a typed count adds blank rows, and the down arrow takes the last row away.
void ShelterDialogsTest::dustUpArrowNumbersAndFillsNewRow() {
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dialog(dialogs);
    dialog.LoadFrom(shelter::TDustProperties{});
    dialog.show();
    auto* count = Child<SpinField>(dialog, "edFractionCnt");
    QTest::mouseClick(count->UpButton(), Qt::LeftButton);
    QCOMPARE(FieldText(dialog, "edFractionCnt"), QString("3"));
    QCOMPARE(dialog.FractionCount(), 3);
    // The lower bound 70,0 is taken over from fraction 2's upper bound. The upper bound and the
    // share stay empty until the user fills them.
    QCOMPARE(Row(dialog, 3), (QStringList{"3", "70,0", "", ""}));
    QCOMPARE(Row(dialog, 2), (QStringList{"2", "50,0", "70,0", "0,600"}));
    // The new fraction's empty cells are refused as not numbers.
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    // Two cells are empty, yet the list must hold exactly one message: the checks stop at the
    // first cell that fails.
    QCOMPARE(dialogs.Texts(Kind::Message), QStringList{kNotANumber});
    QVERIFY(dialog.isVisible());

    // A typed count adds rows without numbering them or copying a bound.
    TypeInto(count, "4");
    QCOMPARE(dialog.FractionCount(), 4);
    QCOMPARE(Row(dialog, 4), (QStringList{"", "", "", ""}));
    // The down arrow only shrinks the table.
    QTest::mouseClick(count->DownButton(), Qt::LeftButton);
    QCOMPARE(dialog.FractionCount(), 3);
    QCOMPARE(Row(dialog, 3), (QStringList{"3", "70,0", "", ""}));
    // Completed, the three fractions pass.
    dialog.EditCell(3, Column::kUpperColumn, "90");
    // The third fraction needs a part of the whole, so fraction 2 goes down from 0,600: 0,400 +
    // 0,3 + 0,3 = 1.
    dialog.EditCell(2, Column::kShareColumn, "0,3");
    dialog.EditCell(3, Column::kShareColumn, "0,3");
    // Drops the message of the refused OK above, so that the empty list below speaks for TryAccept
    // alone.
    dialogs.Clear();
    dialog.TryAccept();
    QVERIFY(dialogs.Texts(Kind::Message).isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    shelter::TDustProperties stored;
    dialog.StoreInto(stored);
    QCOMPARE(stored.Fractions.size(), size_t(3));
    // The equality is exact. Both cells of the shared bound hold the text 70,0, so both must be
    // read as the same number.
    QVERIFY(stored.Fractions[2].Lower == stored.Fractions[1].Upper);
}

// Rows and columns are table coordinates counted from 0. Enter moves one cell to the right, goes
// on to the first column of the next row at the end of a row, and stays put in the last cell. The
// columns travel as int, which QFETCH can handle without registering the enum.
void ShelterDialogsTest::dustEnterMovesToTheNextCell_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");
    // Two fractions: row 0's upper bound is the grey cell.
    QTest::newRow("grey cell, Return")
        << 0 << int(Column::kUpperColumn) << int(Qt::Key_Return) << 0 << int(Column::kShareColumn);
    // Qt has separate key codes for Return and for the Enter key of the keypad, so a handler that
    // knows one of them would still fail here.
    QTest::newRow("grey cell, keypad Enter")
        << 0 << int(Column::kUpperColumn) << int(Qt::Key_Enter) << 0 << int(Column::kShareColumn);
    QTest::newRow("number cell") << 1 << int(Column::kNumberColumn) << int(Qt::Key_Return) << 1
                                 << int(Column::kLowerColumn);
    QTest::newRow("end of a row") << 0 << int(Column::kShareColumn) << int(Qt::Key_Return) << 1
                                  << int(Column::kNumberColumn);
    // No cell follows the share of the last fraction, so the current cell must stay the same and
    // no row may be added.
    QTest::newRow("last cell") << 1 << int(Column::kShareColumn) << int(Qt::Key_Return) << 1
                               << int(Column::kShareColumn);
}

void ShelterDialogsTest::dustEnterMovesToTheNextCell() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dialog(dialogs);
    dialog.LoadFrom(shelter::TDustProperties{});
    dialog.show();
    auto* table = Child<QTableWidget>(dialog, "sgDispersedComposition");
    table->setFocus();
    table->setCurrentCell(row, column);
    // Qt marks the keys of the keypad with this modifier, so the simulated press carries it as a
    // real one would.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(table, static_cast<Qt::Key>(key), modifiers);
    // The dialog is still open, nothing checked or stored, and the next cell is the current one.
    QVERIFY(dialog.isVisible());
    // Rejected is also the result a QDialog starts with, so this check needs the one for
    // visibility above it: together they show that Enter did not reach the OK button.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(table->currentRow(), nextRow);
    QCOMPARE(table->currentColumn(), nextColumn);
}

// Each row starts from the loaded defaults, applies its cells and then its fields, and presses OK.
// Fractions are counted from 1 and columns from 0, so in "1,3=0,3" the share of fraction 1 becomes
// 0,3, and "2,1=70" sets the lower bound of fraction 2.
void ShelterDialogsTest::dustChecks_data() {
    QTest::addColumn<QStringList>("cells");   // "fraction,column=text"
    QTest::addColumn<QStringList>("fields");  // "edName=text"
    QTest::addColumn<QString>("message");     // empty: the dialog closes with OK
    QTest::newRow("defaults") << QStringList{} << QStringList{} << QString();
    QTest::newRow("shares 0,3 and 0,7")
        << QStringList{"1,3=0,3", "2,3=0,7"} << QStringList{} << QString();
    // 0,3 + 0,6 gives 0,9. Each share is valid by itself, so the sum is what refuses this row.
    QTest::newRow("shares 0,3 and 0,6") << QStringList{"1,3=0,3", "2,3=0,6"} << QStringList{}
                                        << QString("Сумма долей фракций должна равняться 1");
    // The shares still add up to 1, so the sum cannot be the reason here: a share of zero is
    // refused by itself.
    QTest::newRow("share 0") << QStringList{"1,3=0", "2,3=1"} << QStringList{} << kNotPositive;
    QTest::newRow("negative lower bound") << QStringList{"1,1=-5"} << QStringList{} << kNotPositive;
    // Fraction 2 ends at 70,0, so its width becomes zero. Equal bounds count as wrong order, just
    // as reversed ones do.
    QTest::newRow("lower bound equal to upper")
        << QStringList{"2,1=70"} << QStringList{}
        << QString("Нижние границы фракций должны быть меньше верхних");
    // The shares 0,9 and 0,600 would also miss the sum with 1,5. Expecting the message about
    // letters alone shows that the sum is not reached.
    QTest::newRow("letters stop the checks before the sum")
        << QStringList{"2,2=abc", "1,3=0,9"} << QStringList{} << kNotANumber;
    QTest::newRow("empty share") << QStringList{"2,3="} << QStringList{} << kNotANumber;
    // The zero in fraction 2 is a fault too, but fraction 1 is looked at first and its letters are
    // reported.
    QTest::newRow("rows in order: letters in fraction 1 first")
        << QStringList{"2,3=0", "1,3=abc"} << QStringList{} << kNotANumber;
    // The counterpart of the row above with the faults exchanged. Together they show that the
    // order of the rows decides the message, and that neither kind of check runs over the whole
    // table before the other.
    QTest::newRow("rows in order: zero in fraction 1 first")
        << QStringList{"1,3=0", "2,3=abc"} << QStringList{} << kNotPositive;
    // The values a concentration run refuses are refused by OK already.
    QTest::newRow("zero concentration")
        << QStringList{} << QStringList{"edInputConcentration=0"}
        << QString("Концентрация пыли в приточном воздухе должна быть положительным числом");
    // 0,00000004 is positive as typed, but with seven decimals it becomes 0,0000000, and it is
    // this rounded value that the check refuses.
    QTest::newRow("concentration below the shown decimals")
        << QStringList{} << QStringList{"edInputConcentration=0,00000004"}
        << QString("Концентрация пыли в приточном воздухе должна быть положительным числом");
    QTest::newRow("negative density")
        << QStringList{} << QStringList{"edParticleDencity=-1"}
        << QString("Плотность пылевых частиц должна быть положительным числом");
    QTest::newRow("zero viscosity")
        << QStringList{} << QStringList{"edMu=0"}
        << QString("Коэффициент динамической вязкости воздуха должен быть положительным числом");
    QTest::newRow("zero shape coefficient")
        << QStringList{} << QStringList{"edHi=0"}
        << QString("Коэффициент динамической формы частицы должен быть положительным числом");
    QTest::newRow("negative friction")
        << QStringList{} << QStringList{"edKoefF=-0,5"}
        << QString("Коэффициент трения скольжения не может быть отрицательным");
    QTest::newRow("negative restitution")
        << QStringList{} << QStringList{"edKoefK=-0,05"}
        << QString("Коэффициент восстановления при ударе не может быть отрицательным");
    // Zero is the lowest value allowed for friction and restitution, whereas density, viscosity
    // and the shape coefficient must lie above it.
    QTest::newRow("zero coefficients pass")
        << QStringList{} << QStringList{"edKoefF=0", "edKoefK=0"} << QString();
    // The share and the viscosity are both zero, and the one message expected is that of the
    // composition.
    QTest::newRow("the composition is checked first")
        << QStringList{"1,3=0"} << QStringList{"edMu=0"} << kNotPositive;
}

void ShelterDialogsTest::dustChecks() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dialog(dialogs);
    dialog.LoadFrom(shelter::TDustProperties{});
    dialog.show();
    for (const QString& cell : cells) {
        // Splitting at the equals sign first keeps the comma of the value apart from the comma of
        // the address: "1,3=0,3" gives "1,3" and "0,3". An entry such as "2,3=" still has a second
        // part, an empty one, because split keeps empty parts.
        const QStringList parts = cell.split('=');
        const QStringList where = parts[0].split(',');
        dialog.EditCell(where[0].toInt(), static_cast<Column>(where[1].toInt()), parts[1]);
    }
    for (const QString& entry : fields) {
        const QStringList parts = entry.split('=');
        // The temporary made by toUtf8 lives until the end of the statement, so the name pointer
        // stays valid while Child searches.
        TypeInto(Child<SpinField>(dialog, parts[0].toUtf8().constData()), parts[1]);
    }
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(dialogs.ShownBoxes().isEmpty());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        // The list must hold this message and no other, so a second complaint after the first
        // fails the row as well.
        QCOMPARE(dialogs.Texts(Kind::Message), QStringList{message});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

// What comes back from the dialog is the number as shown, not the one that was loaded. The loaded
// values have more digits than their fields display, so the rounding becomes visible.
void ShelterDialogsTest::dustRoundsThroughTheDialog() {
    shelter::TDustProperties dust;
    // Seven decimals turn 3.123456e-5 into 0,0000312, hence the 3.12e-5 expected below. Eight
    // decimals turn the viscosity 1.8123456e-5 into 0,00001812.
    dust.InputConcentration = 3.123456e-5L;
    dust.ParticleDensity = 2650.456L;
    dust.Mu = 1.8123456e-5L;
    dust.Hi = 1.234L;
    dust.KoefF = 0.333L;
    dust.KoefK = 0.777L;
    // The thirds are shown as 0,333 and 0,667, which still add up to 1, so the rounded composition
    // passes TryAccept. The bound 20.06 is shown as 20,1 in both cells that share it.
    dust.Fractions = {{10.04e-6L, 20.06e-6L, 1.0L / 3}, {20.06e-6L, 40e-6L, 2.0L / 3}};
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dialog(dialogs);
    dialog.LoadFrom(dust);
    QCOMPARE(Row(dialog, 1), (QStringList{"1", "10,0", "20,1", "0,333"}));
    QCOMPARE(Row(dialog, 2), (QStringList{"2", "20,1", "40,0", "0,667"}));
    dialog.TryAccept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    shelter::TDustProperties stored;
    dialog.StoreInto(stored);
    // These comparisons are exact and against long double literals, so a value that loses digits
    // on its way through a narrower type would not match.
    QVERIFY(stored.InputConcentration == 3.12e-5L);
    QVERIFY(stored.ParticleDensity == 2650.46L);
    QVERIFY(stored.Mu == 1.812e-5L);
    QVERIFY(stored.Hi == 1.23L);
    QVERIFY(stored.KoefF == 0.33L);
    QVERIFY(stored.KoefK == 0.78L);
    QCOMPARE(stored.Fractions.size(), size_t(2));
    QVERIFY(stored.Fractions[0].Share == 0.333L);
    QVERIFY(stored.Fractions[1].Share == 0.667L);
    const Extended micrometre = 1e-6L;
    // Bounds are scaled from micrometres to metres, which can change the last bits. A tolerance of
    // 1e-20 on values near 1e-5 allows for that and for nothing visible.
    QVERIFY(std::fabs(stored.Fractions[0].Lower - 10.0L * micrometre) < 1e-20L);
    QVERIFY(std::fabs(stored.Fractions[0].Upper - 20.1L * micrometre) < 1e-20L);
    QVERIFY(stored.Fractions[1].Lower == stored.Fractions[0].Upper);
    QVERIFY(std::fabs(stored.Fractions[1].Upper - 40.0L * micrometre) < 1e-20L);
}

// ---------------------------------------------------------------------------------------------
// Result window

void ShelterDialogsTest::resultWindowShowsLatestResults() {
    shelter::DustTransport dust;
    dust.OutConcentration = 1.2345e-5L;
    dust.InConcentration = 2.98765432109e-5L;
    dust.OutComposition = {{3e-5L, 5e-5L, 0.25L}, {5e-5L, 7e-5L, 0.75L}};
    // The window is given the results once and shows later changes of the same object, so dust
    // must outlive it. Declaring dust first ensures that.
    OutputConcentrationWindow window(dust);
    QCOMPARE(window.objectName(), QString("frmShowOutputConcentration"));
    QCOMPARE(window.windowTitle(), QString("Результаты расчета выходной концентрации"));
    auto* table = Child<QTableWidget>(window, "sgDispersedComposition");
    QCOMPARE(Headings(table), kHeadings);
    // Looks the label up and reads its text at each call, so the same helper serves again after
    // the second showing.
    auto label = [&](const char* name) { return Child<QLabel>(window, name)->text(); };

    window.show();
    // Concentrations are shown with ten decimals: 2.98765432109e-5 is cut by rounding to
    // 0,0000298765, and 1.2345e-5 is filled up with a zero.
    QCOMPARE(label("lbOutputConcentration"), QString("0,0000123450 кг/м3"));
    QCOMPARE(label("lbRealInputConcentration"), QString("0,0000298765 кг/м3"));
    QCOMPARE(label("lbEscaped"), QString("Частиц выпало через приточные отверстия: 0"));
    // A child of a hidden window is not visible in any case, so this check means something only
    // after show().
    QVERIFY(!Child<QLabel>(window, "lbInFlight")->isVisible());
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(TableRow(table, 0), (QStringList{"1", "30,0", "50,0", "0,250"}));
    QCOMPARE(TableRow(table, 1), (QStringList{"2", "50,0", "70,0", "0,750"}));
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // editItem asks for an editor from code, which the edit triggers do not hold back. The cell
    // itself has to refuse editing for the next check to pass.
    table->editItem(table->item(0, 3));
    QVERIFY(!table->indexWidget(table->model()->index(0, 3)));

    // Another run: the next showing shows its results, whatever the table held.
    window.hide();
    dust.OutConcentration = 0;
    dust.InConcentration = 3e-5L;
    // Three fractions follow two, so the table has to grow. The first has a share of zero and is
    // still listed, as 0,000, and the bound 1.5e-4 appears as 150,0.
    dust.OutComposition = {{1e-5L, 2e-5L, 0}, {2e-5L, 3e-5L, 0.5L}, {3e-5L, 1.5e-4L, 0.5L}};
    dust.EscapedCount = 14;
    dust.DrainLimitReached = true;
    dust.DrainStepBound = 20000;
    QVERIFY(dust.AddParticle({{0.5L, 0.3L}, 4e-5L, {0, 0}}, 1));
    window.show();
    QCOMPARE(label("lbEscaped"), QString("Частиц выпало через приточные отверстия: 14"));
    QVERIFY(Child<QLabel>(window, "lbInFlight")->isVisible());
    // The 1 is the particle added above and the 20000 comes from DrainStepBound, so the text joins
    // the state of the run with its limit.
    QCOMPARE(label("lbInFlight"),
             QString("Частиц осталось в полете: 1 (расчет окончен после 20000 шагов)"));
    QCOMPARE(label("lbOutputConcentration"), QString("0,0000000000 кг/м3"));
    QCOMPARE(label("lbRealInputConcentration"), QString("0,0000300000 кг/м3"));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(TableRow(table, 0), (QStringList{"1", "10,0", "20,0", "0,000"}));
    QCOMPARE(TableRow(table, 2), (QStringList{"3", "30,0", "150,0", "0,500"}));
}
