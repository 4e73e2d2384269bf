/*
 * Builds the about box entirely in its constructor: two centred texts above an OK button that
 * accepts the dialog.
 */
#include "platform/AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QString& description, const QString& versionLine, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setModal(true);
    auto* text = new QLabel(description);
    text->setObjectName(QStringLiteral("lbText"));
    text->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(versionLine);
    version->setObjectName(QStringLiteral("lbVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("ОК"));
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    // Given the dialog as parent, this layout makes the widgets added to it, created without
    // parents, children of the dialog, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addWidget(version);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Ties the dialog's size to the layout's size hint, so it fits the texts and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
