/*
 * Builds a modal box with a centred description, a version line and an OK button, all in the
 * constructor. The widgets are created without a parent; adding them to the dialog's layout makes
 * the dialog their owner.
 */
#include "roomflow/app/AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setModal(true);
    auto* text =
        new QLabel(QStringLiteral("Расчет отрывного течения\n"
                                  "у щелевого отсоса в области,\n"
                                  "имеющей вид комнаты с приточным отверстием,\n"
                                  "на основе метода дискретных вихрей"));
    text->setObjectName(QStringLiteral("lbText"));
    text->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Версия 1.1.0"));
    version->setObjectName(QStringLiteral("lbVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("ОК"));
    ok->setObjectName(QStringLiteral("btnOk"));
    // Enter presses the default button, and its click closes the dialog through accept().
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    // The equal stretches on both sides keep the button centred.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addWidget(version);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
