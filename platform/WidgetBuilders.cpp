/*
 * Builds controls from UTF-8 literals and, apart from the grid, returns them without a parent, so
 * the caller's layout or parent widget has to take them over.
 */
#include "platform/WidgetBuilders.h"

#include "platform/SpinField.h"

QLabel* Label(const char* text) {
    return new QLabel(QString::fromUtf8(text));
}

QPushButton* Button(const char* name, const char* caption) {
    return Named(new QPushButton(QString::fromUtf8(caption)), name);
}

QLineEdit* EditField(const char* name, const char* text, int width) {
    auto* field = Named(new QLineEdit(QString::fromUtf8(text)), name);
    field->setFixedWidth(width);
    return field;
}

QGridLayout* Grid(QWidget* group) {
    // Passing the group installs the grid as its layout, so the group must not have one yet.
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    return grid;
}

SpinField* IntegerSpinField(const char* name, int minimum, int maximum, int value, int width) {
    auto* field = Named(new SpinField, name);
    // Type and limits go in before the value, so the starting value meets a field that already has
    // its range.
    field->SetValueType(SpinField::ValueType::Integer);
    field->SetMinimum(minimum);
    field->SetMaximum(maximum);
    field->SetStep(1);
    field->SetValue(value);
    field->setFixedWidth(width);
    return field;
}
