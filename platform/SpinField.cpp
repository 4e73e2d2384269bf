/*
 * Implements a number field whose editor text is the only store of its value: Value() parses the
 * text, and SetValue() bounds, formats and writes it. Changes of the text, typed or set, arrive at
 * OnTextChanged through textChanged, which updates the mark and emits valueChanged when the number
 * differs from lastValue_. The arrows, the Up and Down keys and Commit all go through SetValue and
 * so share its rounding and bounds.
 */
#include "platform/SpinField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberText.h"
#include "core/Numeric.h"

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kMaxDecimals = 18;
/// The background of a field whose text is not a number: the tint the window system's own
/// validators use for bad input.
const QColor kMarkedBackground(255, 214, 214);

QToolButton* ArrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Without focus of its own, an arrow that is clicked does not take the focus from the editor
    // and so does not end the editing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(16);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    return button;
}

}  // namespace

SpinField::SpinField(QWidget* parent)
    : QWidget(parent),
      editor_(new QLineEdit(this)),
      up_(ArrowButton(Qt::UpArrow, this)),
      down_(ArrowButton(Qt::DownArrow, this)) {
    editor_->setObjectName(QStringLiteral("editor"));
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor_);
    layout->addLayout(arrows);
    setFocusProxy(editor_);
    // Set before the signals are connected; lastValue_ also starts at 0, so no change is reported.
    editor_->setText(TextOf(0));
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textChanged, this, &SpinField::OnTextChanged);
    connect(editor_, &QLineEdit::editingFinished, this, &SpinField::Commit);
    connect(up_, &QToolButton::clicked, this, &SpinField::StepUp);
    connect(down_, &QToolButton::clicked, this, &SpinField::StepDown);
}

void SpinField::SetValueType(ValueType type) {
    // The text is read under the old type, before type_ changes how ReadText parses it: 2.50
    // becomes 2 as an integer.
    const double value = Value();
    type_ = type;
    SetValue(value);
}

void SpinField::SetDecimals(int decimals) {
    const double value = Value();
    decimals_ = std::clamp(decimals, 0, kMaxDecimals);
    SetValue(value);
}

QString SpinField::TextOf(double value) const {
    if (type_ == ValueType::Integer) {
        constexpr double kLow = std::numeric_limits<int32_t>::min();
        constexpr double kHigh = std::numeric_limits<int32_t>::max();
        // Clamped before rounding so that the result fits the 32 bits into which ReadText reads it
        // back.
        return QString::fromStdString(
            numtext::FormatInteger(RoundHalfEven(std::clamp<double>(value, kLow, kHigh))));
    }
    return QString::fromStdString(numtext::FormatFixed(value, decimals_, kSignificantDigits));
}

void SpinField::SetValue(double value) {
    if (std::isnan(value)) value = minimum_;
    // std::clamp needs a lower bound not above the upper one; with minimum 2 and maximum 0 both
    // become 0.
    if (HasRange()) value = std::clamp(value, std::min(minimum_, maximum_), maximum_);
    editor_->setText(TextOf(value));
}

bool SpinField::ReadText(double& value) const {
    const std::string text = editor_->text().toStdString();
    if (type_ == ValueType::Integer) {
        int32_t integer = 0;
        if (!numtext::TryReadInteger(text, integer)) return false;
        value = integer;
        return true;
    }
    Extended real = 0;
    if (!numtext::TryReadReal(text, real)) return false;
    value = static_cast<double>(real);
    return true;
}

double SpinField::Value() const {
    double value = 0;
    return ReadText(value) ? value : minimum_;
}

bool SpinField::TextIsNumber() const {
    double value = 0;
    return ReadText(value);
}

void SpinField::Commit() {
    // Taken first because SetValue replaces the text. The mark must be set after SetValue, since
    // the new text makes OnTextChanged clear it.
    const bool wasNumber = TextIsNumber();
    SetValue(Value());
    // The minimum now stands where the user typed something else: it stays marked until the
    // text changes, so that it is seen before the value is used.
    if (!wasNumber)
        SetMarked(
            true,
            QStringLiteral("Введено не число: взято наименьшее значение %1").arg(editor_->text()));
}

void SpinField::SetMarked(bool marked, const QString& tip) {
    // Set before the early return, because the tip can change while the mark stays.
    editor_->setToolTip(tip);
    if (marked == marked_) return;
    marked_ = marked;
    QPalette palette = editor_->palette();
    if (marked)
        palette.setColor(QPalette::Base, kMarkedBackground);
    else
        palette.setColor(QPalette::Base, QPalette().color(QPalette::Base));
    editor_->setPalette(palette);
}

Extended SpinField::ExtendedValue() const {
    if (type_ == ValueType::Integer) return Value();
    Extended value = 0;
    return numtext::TryReadReal(editor_->text().toStdString(), value) ? value : minimum_;
}

void SpinField::StepUp() {
    // Starts from the text as typed: with maximum 2000 and step 10, a typed 5000 gives 5010 and
    // then 2000. A text that is not a number starts from the minimum.
    SetValue(Value() + step_);
    emit upClicked();
}

void SpinField::StepDown() {
    SetValue(Value() - step_);
}

void SpinField::OnTextChanged() {
    if (TextIsNumber())
        SetMarked(false);
    else
        SetMarked(true, QStringLiteral("Введено не число: будет взято наименьшее значение %1")
                            .arg(TextOf(minimum_)));
    const double value = Value();
    if (value == lastValue_) return;
    // Stored before the signal, so that a slot calling SetValue is compared with the value just
    // reported.
    lastValue_ = value;
    emit valueChanged(value);
}

bool SpinField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            key == Qt::Key_Up ? StepUp() : StepDown();
            // Consumes the key, so the line edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
