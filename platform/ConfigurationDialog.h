#pragma once
/// Parts that the configuration dialogs of both programs share.

#include <QListWidget>
#include <QStringList>

/// The question before a new configuration replaces the present one.
inline constexpr const char* kConfigurationChangeQuestion =
    "Изменение конфигурации области приведет к потере\n"
    "несохраненных результатов моделирования.\n"
    "Продолжить?";

/// A list of unchecked check items that run down the first of two columns and wrap into the
/// second, `width` pixels wide and tall enough to show them all without scrolling.
QListWidget* NewTwoColumnCheckList(const QStringList& items, int width);
