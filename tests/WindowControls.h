#pragma once
/// The controls of both programs' main windows as the window tests reach them: by object name,
/// with the texts, enabled states and pixels that the cases compare.

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>

#include "RoomflowAppTestSupport.h"
#include "platform/QtCanvas.h"

namespace window_cases {

inline QString Text(const QWidget& window, const char* name) {
    if (auto* label = Child<QLabel>(window, name)) return label->text();
    if (auto* field = Child<QLineEdit>(window, name)) return field->text();
    if (auto* button = Child<QAbstractButton>(window, name)) return button->text();
    return QStringLiteral("<no control %1>").arg(name);
}

inline void SetText(const QWidget& window, const char* name, const QString& text) {
    Child<QLineEdit>(window, name)->setText(text);
}

inline QPushButton* Button(const QWidget& window, const char* name) {
    return Child<QPushButton>(window, name);
}

inline QAction* Action(const QWidget& window, const char* name) {
    return window.findChild<QAction*>(QString::fromUtf8(name));
}

/// Runs `f` at the first processing of events, which during a run is after its first step.
inline void AtFirstStep(const std::function<void()>& f) {
    QTimer::singleShot(0, f);
}

inline int CountPixels(const QtCanvas& canvas, CanvasColor color) {
    int n = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            n += canvas.PixelAt(x, y) == color;
    return n;
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

/// "Прошло времени: t сек." with t written here independently: 3 decimals, decimal comma.
inline QString ElapsedLabel(long double t) {
    return "Прошло времени: " + QString::number(static_cast<double>(t), 'f', 3).replace('.', ',') +
           " сек.";
}

/// Enabled states of Start, Continue and Stop of the vortex run as "SCT" ('-' when disabled).
inline QString RunButtons(const QWidget& window) {
    QString s;
    s += Child<QPushButton>(window, "btnStart")->isEnabled() ? 'S' : '-';
    s += Child<QPushButton>(window, "btnContinue")->isEnabled() ? 'C' : '-';
    s += Child<QPushButton>(window, "btnStop")->isEnabled() ? 'T' : '-';
    return s;
}

/// A time typed as the window reads it (decimal comma), in the precision of the program's time.
template <class Real>
Real TimeOf(const char* text) {
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = '.';
    if constexpr (std::is_same_v<Real, double>)
        return std::strtod(s.c_str(), nullptr);
    else
        return std::strtold(s.c_str(), nullptr);
}

/// Whether the command or button of that name is available.
inline bool IsEnabled(const QWidget& window, const char* name) {
    if (QAction* action = Action(window, name)) return action->isEnabled();
    return Child<QAbstractButton>(window, name)->isEnabled();
}

/// The enabled states of the named commands and buttons, in order.
inline QList<bool> EnabledStates(const QWidget& window, const QList<const char*>& names) {
    QList<bool> states;
    for (const char* name : names)
        states << IsEnabled(window, name);
    return states;
}

}  // namespace window_cases
