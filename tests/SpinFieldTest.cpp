/*
 * Drives a SpinField through its setters, its arrow buttons and the key and focus events of its
 * inner editor, then checks the text shown, the value read back and the signals sent. Where a test
 * has a companion ending in _data, Qt Test calls that first and runs the test once per row, so the
 * column names and types there must match the QFETCH lines. Each run builds its own field, so rows
 * do not affect one another. Setting a value rounds and clamps it at once, while typed text stays
 * as it is until the editor is left.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <functional>

#include "PlatformQtTest.h"
#include "platform/SpinField.h"

// Lets QVariant carry the enum, which the test tables need for their type columns. The macro
// specialises a Qt template, so it has to stay at global scope, outside the namespace below.
Q_DECLARE_METATYPE(SpinField::ValueType)

namespace {

using Type = SpinField::ValueType;

/// Replaces the field's text by typing, as the user does.
void Type_(SpinField& field, const QString& text) {
    // With everything selected, the first key replaces the old text. The later keys arrive one by
    // one, so the field passes through each prefix: typing 17 over 2 gives 1, then 17.
    field.Editor()->selectAll();
    // An empty string would send no key at all and leave the old text standing, so the selection
    // is deleted instead.
    if (text.isEmpty())
        QTest::keyClick(field.Editor(), Qt::Key_Delete);
    else
        QTest::keyClicks(field.Editor(), text);
}

// Delivers the focus loss straight to the editor, so the tests need neither a visible window nor
// real keyboard focus. The event is handled before sendEvent returns and is not deleted by it, so
// it can live on the stack.
void LeaveByFocus(SpinField& field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field.Editor(), &out);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SpinField

void PlatformQtTest::spinRoundsToDecimals_data() {
    QTest::addColumn<Type>("type");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("shown");
    QTest::newRow("2 decimals, down") << Type::Real << 2 << 1.23456 << "1,23" << 1.23;
    QTest::newRow("2 decimals, up") << Type::Real << 2 << 2.678 << "2,68" << 2.68;
    // 0.25 and 0.75 are exact in binary, so these are true ties at one decimal: the even last
    // digit wins, giving 0,2 and 0,8.
    QTest::newRow("exact half to even, down") << Type::Real << 1 << 0.25 << "0,2" << 0.2;
    QTest::newRow("exact half to even, up") << Type::Real << 1 << 0.75 << "0,8" << 0.8;
    QTest::newRow("negative") << Type::Real << 3 << -12.3456 << "-12,346" << -12.346;
    QTest::newRow("padded with zeros") << Type::Real << 3 << 1.0 << "1,000" << 1.0;
    QTest::newRow("small negative shows no sign") << Type::Real << 2 << -0.001 << "0,00" << 0.0;
    QTest::newRow("no decimals") << Type::Real << 0 << 2.5 << "2" << 2.0;
    // An Integer field ignores the two decimals asked for: the text is "2", not "2,00".
    QTest::newRow("integer, half down to even") << Type::Integer << 2 << 2.5 << "2" << 2.0;
    QTest::newRow("integer, half up to even") << Type::Integer << 2 << 3.5 << "4" << 4.0;
    QTest::newRow("integer, negative half") << Type::Integer << 0 << -1.5 << "-2" << -2.0;
    QTest::newRow("integer, fraction") << Type::Integer << 0 << 7.7 << "8" << 8.0;
}

void PlatformQtTest::spinRoundsToDecimals() {
    QFETCH(Type, type);
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, shown);
    SpinField field;
    field.SetValueType(type);
    field.SetDecimals(decimals);
    // Set last, so that the value is rounded under the type and decimals of the row.
    field.SetValue(value);
    // The text needs its own check: QCOMPARE takes -0.0 and 0.0 as equal, so a stray minus sign
    // would show up only here.
    QCOMPARE(field.Editor()->text(), text);
    QCOMPARE(field.Value(), shown);
}

void PlatformQtTest::spinClampsWhenSet_data() {
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::newRow("inside") << -5.0 << 5.0 << 3.5 << 3.5;
    QTest::newRow("on the upper bound") << -5.0 << 5.0 << 5.0 << 5.0;
    QTest::newRow("above") << -5.0 << 5.0 << 7.25 << 5.0;
    QTest::newRow("below") << -5.0 << 5.0 << -9.0 << -5.0;
    QTest::newRow("below a range from 0") << 0.0 << 10.0 << -3.0 << 0.0;
    // Both bounds at 0 mean no limits, so -1234.5 passes unchanged. A minimum of 0 with a maximum
    // of 10, as in the row above, does limit.
    QTest::newRow("no range, negative") << 0.0 << 0.0 << -1234.5 << -1234.5;
    QTest::newRow("no range, large") << 0.0 << 0.0 << 1e6 << 1e6;
}

void PlatformQtTest::spinClampsWhenSet() {
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(double, shown);
    SpinField field;
    field.SetMinimum(minimum);
    field.SetMaximum(maximum);
    field.SetValue(value);
    QCOMPARE(field.Value(), shown);
}

void PlatformQtTest::spinTypingIsUnboundedUntilLeft_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn");  // left by Return, otherwise by losing the focus
    QTest::addColumn<double>("whileTyping");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<double>("valueAfter");
    // Range -10..10, one decimal.
    QTest::newRow("above, focus out") << "99" << false << 99.0 << "10,0" << 10.0;
    QTest::newRow("below, Return") << "-50" << true << -50.0 << "-10,0" << -10.0;
    // Either separator is accepted, but the rewritten text has a comma. 1.25 is a tie at one
    // decimal and goes to the even 1,2.
    QTest::newRow("decimal point") << "1.25" << false << 1.25 << "1,2" << 1.2;
    QTest::newRow("decimal comma") << "3,75" << true << 3.75 << "3,8" << 3.8;
    // Letters stay visible while typing and read as the minimum, -10; leaving then writes that
    // minimum into the text.
    QTest::newRow("not a number") << "abc" << false << -10.0 << "-10,0" << -10.0;
    QTest::newRow("inside, unchanged") << "4,5" << false << 4.5 << "4,5" << 4.5;
}

void PlatformQtTest::spinTypingIsUnboundedUntilLeft() {
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(double, whileTyping);
    QFETCH(QString, textAfter);
    QFETCH(double, valueAfter);
    SpinField field;
    field.SetMinimum(-10);
    field.SetMaximum(10);
    field.SetDecimals(1);
    field.SetValue(2);
    Type_(field, typed);
    // Before the editor is left, neither rounding nor clamping may touch the text, and Value
    // follows it even beyond the range.
    QCOMPARE(field.Editor()->text(), typed);
    QCOMPARE(field.Value(), whileTyping);
    if (byReturn)
        QTest::keyClick(field.Editor(), Qt::Key_Return);
    else
        LeaveByFocus(field);
    QCOMPARE(field.Editor()->text(), textAfter);
    QCOMPARE(field.Value(), valueAfter);
}

void PlatformQtTest::spinNonNumberReadsAsMinimum_data() {
    QTest::addColumn<Type>("type");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("letters") << Type::Real << 3.0 << 8.0 << "abc" << 3.0;
    QTest::newRow("empty") << Type::Real << 3.0 << 8.0 << "" << 3.0;
    QTest::newRow("two separators") << Type::Real << 3.0 << 8.0 << "1,2,3" << 3.0;
    QTest::newRow("sign only, no range") << Type::Real << 0.0 << 0.0 << "-" << 0.0;
    // What counts as a number depends on the type: 2,5 does not parse in an Integer field, so the
    // minimum is read.
    QTest::newRow("fraction in an integer field") << Type::Integer << -4.0 << 9.0 << "2,5" << -4.0;
    // 1e3 parses as 1000 and is not clamped to 8, because the editor has not been left.
    QTest::newRow("exponent is a number") << Type::Real << 3.0 << 8.0 << "1e3" << 1000.0;
}

void PlatformQtTest::spinNonNumberReadsAsMinimum() {
    QFETCH(Type, type);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, text);
    QFETCH(double, value);
    SpinField field;
    field.SetValueType(type);
    field.SetMinimum(minimum);
    field.SetMaximum(maximum);
    // 5 differs from each expected result, so a value left over from before the typing cannot
    // pass.
    field.SetValue(5);
    Type_(field, text);
    QCOMPARE(field.Value(), value);
}

void PlatformQtTest::spinArrowsStepAndClamp_data() {
    QTest::addColumn<Type>("type");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("clicks");  // positive: up arrow, negative: down arrow
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("text");
    QTest::newRow("tenths up") << Type::Real << 0.0 << 0.0 << 0.1 << 0.0 << 3 << false << "0,30";
    // The step that would overshoot lands on the bound: 0.5, 0.9, then 1.3 cut to 1. Downwards it
    // is 0.5, 0.1, then -0.3 cut to 0.
    QTest::newRow("up to the maximum")
        << Type::Real << 0.0 << 1.0 << 0.4 << 0.5 << 2 << false << "1,00";
    QTest::newRow("down to the minimum")
        << Type::Real << 0.0 << 1.0 << 0.4 << 0.5 << -2 << false << "0,00";
    QTest::newRow("no range, down")
        << Type::Real << 0.0 << 0.0 << 5.0 << 0.0 << -3 << false << "-15,00";
    // The steps give 1, 3, 5, then 7 cut to 6, although 6 is not a whole number of steps from the
    // start.
    QTest::newRow("integer up to the maximum")
        << Type::Integer << 0.0 << 6.0 << 2.0 << 1.0 << 4 << false << "6";
    QTest::newRow("keys up") << Type::Real << 0.0 << 0.0 << 0.25 << 1.0 << 2 << true << "1,50";
    // Reaches -1 after two keys; the other three must leave it there.
    QTest::newRow("keys down, clamped")
        << Type::Integer << -1.0 << 10.0 << 1.0 << 1.0 << -5 << true << "-1";
}

void PlatformQtTest::spinArrowsStepAndClamp() {
    QFETCH(Type, type);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(double, start);
    QFETCH(int, clicks);
    QFETCH(bool, byKeys);
    QFETCH(QString, text);
    SpinField field;
    field.SetValueType(type);
    field.SetMinimum(minimum);
    field.SetMaximum(maximum);
    field.SetStep(step);
    field.SetValue(start);
    for (int i = 0; i < std::abs(clicks); ++i) {
        if (byKeys)
            QTest::keyClick(field.Editor(), clicks > 0 ? Qt::Key_Up : Qt::Key_Down);
        else
            (clicks > 0 ? field.UpButton() : field.DownButton())->click();
    }
    QCOMPARE(field.Editor()->text(), text);
}

// Checks that valueChanged comes only when the value really changes, and that upClicked comes for
// each click on the up button, after any valueChanged.
void PlatformQtTest::spinSignalsFollowValueChanges() {
    SpinField field;
    field.SetDecimals(0);
    field.SetMinimum(0);
    field.SetMaximum(3);
    QStringList log;
    connect(&field, &SpinField::valueChanged, this,
            [&](double v) { log << QString("value %1").arg(v); });
    connect(&field, &SpinField::upClicked, this, [&] { log << "up"; });
    struct Step {
        const char* name;
        std::function<void()> action;
        QStringList expected;
    };
    // The steps share one field and run in order, so each expected list depends on the steps
    // before it. Typing 17,0 reports 1 and 17 only, since "17," and "17,0" still read as 17.
    // Leaving clamps 17 to 3 and reports that once.
    const Step steps[] = {
        {"set 2", [&] { field.SetValue(2); }, {"value 2"}},
        {"set 2 again", [&] { field.SetValue(2); }, {}},
        {"set 2,4 (shows 2)", [&] { field.SetValue(2.4); }, {}},
        {"up", [&] { field.UpButton()->click(); }, {"value 3", "up"}},
        {"up at the maximum", [&] { field.UpButton()->click(); }, {"up"}},
        {"down", [&] { field.DownButton()->click(); }, {"value 2"}},
        {"type 17", [&] { Type_(field, "17"); }, {"value 1", "value 17"}},
        {"type 17,0", [&] { Type_(field, "17,0"); }, {"value 1", "value 17"}},
        {"leave", [&] { LeaveByFocus(field); }, {"value 3"}},
        {"leave again", [&] { LeaveByFocus(field); }, {}},
    };
    for (const Step& step : steps) {
        log.clear();
        step.action();
        // The brackets make the right-hand side a QString first; two plain C strings could not be
        // added. The message names the failing step and what was logged.
        QVERIFY2(log == step.expected, qPrintable(step.name + (": " + log.join(", "))));
    }
}

void PlatformQtTest::spinReadOnlyTextAllowsOnlyArrows() {
    SpinField field;
    field.SetValue(1);
    field.SetReadOnlyText(true);
    QVERIFY(field.IsReadOnlyText());
    QTest::keyClicks(field.Editor(), "5");
    QCOMPARE(field.Editor()->text(), QString("1,00"));
    // The button and the Up key each add the default step of 1, taking 1 to 3 while typing is
    // blocked.
    field.UpButton()->click();
    QTest::keyClick(field.Editor(), Qt::Key_Up);
    QCOMPARE(field.Value(), 3.0);
    field.SetReadOnlyText(false);
    Type_(field, "5");
    QCOMPARE(field.Value(), 5.0);
}

void PlatformQtTest::spinDecimalsAndTypeRewriteTheText() {
    SpinField field;
    // A new field starts at zero with two decimals.
    QCOMPARE(field.Editor()->text(), QString("0,00"));
    QCOMPARE(field.Value(), 0.0);
    field.SetValue(1.5);
    QCOMPARE(field.Editor()->text(), QString("1,50"));
    field.SetDecimals(3);
    QCOMPARE(field.Editor()->text(), QString("1,500"));
    // Changing the type rounds the value itself and not just its display: 1.5 becomes 2, and the
    // fraction does not return with Real below. The three decimals set earlier do survive the
    // change.
    field.SetValueType(SpinField::ValueType::Integer);
    QCOMPARE(field.Editor()->text(), QString("2"));
    field.SetValueType(SpinField::ValueType::Real);
    QCOMPARE(field.Editor()->text(), QString("2,000"));
}
