#pragma once

#include <QDialog>

/// The about box of a program: what it computes (several lines) and its version line.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    AboutDialog(const QString& description, const QString& versionLine, QWidget* parent = nullptr);
};
