#pragma once

#include <QDialog>

/// The about box: what the program computes and its version.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
