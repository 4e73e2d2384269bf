#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "core/Numeric.h"

/// A number field with up and down arrows.
///
/// - The value is what the text shows: SetValue and leaving the field (editingFinished: focus
///   out or Return) write
///   the value rounded to the field's decimals (a real field) or to an integer (halves to even),
///   replacing a value outside the range by the nearer bound. There is no range when Minimum and
///   Maximum are both 0.
/// - While the user types, Value() reads the text as typed, without bounds; a text that is not a
///   number reads as Minimum(). Typing accepts the decimal comma and the decimal point.
/// - Such a text is not taken silently: the field is marked (a tinted background and a tip
///   naming the value that will be used) while its text is not a number, and after leaving the
///   field has replaced it by the minimum, until the text changes again.
/// - The arrows (and the Up and Down keys) add or subtract Step() and then apply the range; the
///   up arrow then emits upClicked(), whether or not the value changed.
/// - valueChanged() follows every change of Value(), however it was made.
class SpinField : public QWidget {
    Q_OBJECT
  public:
    enum class ValueType { Real, Integer };

    explicit SpinField(QWidget* parent = nullptr);

    /// Rewrites the shown value in the new type.
    void SetValueType(ValueType type);
    ValueType Type() const { return type_; }
    /// The bounds apply from the next set, arrow or leaving of the field.
    void SetMinimum(double minimum) { minimum_ = minimum; }
    double Minimum() const { return minimum_; }
    void SetMaximum(double maximum) { maximum_ = maximum; }
    double Maximum() const { return maximum_; }
    /// Digits after the separator of a real field (0..18); rewrites the shown value.
    void SetDecimals(int decimals);
    int Decimals() const { return decimals_; }
    void SetStep(double step) { step_ = step; }
    double Step() const { return step_; }

    void SetValue(double value);
    double Value() const;
    /// Value() read straight into the extended format, so that a shown "0,02000" gives the
    /// extended 0.02 rather than the double nearest to it.
    Extended ExtendedValue() const;

    /// When true, typing is ignored and only the arrows change the value.
    void SetReadOnlyText(bool readOnly) { editor_->setReadOnly(readOnly); }
    bool IsReadOnlyText() const { return editor_->isReadOnly(); }

    /// What leaving the field does: the value as shown, within the range.
    void Commit();

    /// Whether the text reads as a number of the field's type.
    bool TextIsNumber() const;
    /// Whether the field is marked as taking its minimum for a text that was not a number.
    bool IsMarked() const { return marked_; }

    /// What the up and down arrows do.
    void StepUp();
    void StepDown();

    QLineEdit* Editor() const { return editor_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  signals:
    void valueChanged(double value);
    void upClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool HasRange() const { return minimum_ != 0 || maximum_ != 0; }
    QString TextOf(double value) const;
    /// The text as a number of the field's type, unbounded; false when it is not one.
    bool ReadText(double& value) const;
    void OnTextChanged();
    /// Marks the field or takes the mark off; `tip` says what is taken instead of the text.
    void SetMarked(bool marked, const QString& tip = {});

    QLineEdit* editor_;
    QToolButton* up_;
    QToolButton* down_;
    ValueType type_ = ValueType::Real;
    double minimum_ = 0, maximum_ = 0, step_ = 1;
    int decimals_ = 2;
    double lastValue_ = 0;
    bool marked_ = false;
};
