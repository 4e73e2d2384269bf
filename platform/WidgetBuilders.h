#pragma once
/// Small builders of the windows' controls: named widgets, the tight grids of the group boxes,
/// edit and spin fields with their widths.

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

class SpinField;

/// The widget with its object name (tests and the window's own look-ups find it by that name).
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QLabel* Label(const char* text);
QPushButton* Button(const char* name, const char* caption);
QLineEdit* EditField(const char* name, const char* text, int width);
/// A grid with the windows' tight spacing.
QGridLayout* Grid(QWidget* group);
/// An integer spin field with its range and starting value.
SpinField* IntegerSpinField(const char* name, int minimum, int maximum, int value, int width);
