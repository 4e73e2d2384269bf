#pragma once
/// Parts that the configuration dialogs of both programs share.

#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QStringList>
#include <functional>
#include <initializer_list>

/// The question before a new configuration replaces the present one.
inline constexpr const char* kConfigurationChangeQuestion =
    "Изменение конфигурации области приведет к потере\n"
    "несохраненных результатов моделирования.\n"
    "Продолжить?";

/// A list of unchecked check items that run down the first of two columns and wrap into the
/// second, `width` pixels wide and tall enough to show them all without scrolling.
QListWidget* NewTwoColumnCheckList(const QStringList& items, int width);

/// " Учитываемые при моделировании точки отрыва ": the separation points as a two-column check
/// list ("cbBreaks", returned in `list`) as wide as the preview.
QGroupBox* NewSeparationGroup(const QStringList& names, int width, QListWidget*& list);

/// Lays out a configuration dialog: `groups` one under the other on the left; on the right the
/// `preview` in a sunken frame, the `separation` group under it, and OK ("BitBtn1", the default
/// button, running `ok`) and Cancel ("BitBtn2", rejecting) at the bottom.
void LayOutConfigurationDialog(QDialog* dialog, std::initializer_list<QWidget*> groups,
                               QWidget* preview, QWidget* separation,
                               const std::function<void()>& ok);

/// The preview's zoom by a click: the left button shows more of the area (the scale / 1.1), the
/// right button less; false for any other button, which leaves the scale.
bool ZoomPreviewByClick(Qt::MouseButton button, double& scale);
