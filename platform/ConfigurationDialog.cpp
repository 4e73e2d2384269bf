/*
 * Supplies the shared parts of the configuration dialogs, from the check list to the final
 * arrangement and the preview's zoom step. A caller makes its groups first, NewSeparationGroup
 * handing back the inner list for later reading, and passes them to LayOutConfigurationDialog,
 * whose layouts make them children of the dialog.
 */
#include "platform/ConfigurationDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QListWidget* NewTwoColumnCheckList(const QStringList& items, int width) {
    auto* list = new QListWidget;
    const int rowHeight = list->fontMetrics().height() + 4;
    // Rounds up, so that an odd item lands in the first column: 5 items give 3 rows, filled 3 and
    // 2.
    const int rows = (static_cast<int>(items.size()) + 1) / 2;
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize((width - 8) / 2, rowHeight));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The flow wraps where the height runs out, so this height decides where the second column
    // begins.
    list->setFixedSize(width, rows * rowHeight + 2 * list->frameWidth() + 2);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        // ItemIsSelectable is left out: an item can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

QGroupBox* NewSeparationGroup(const QStringList& names, int width, QListWidget*& list) {
    auto* group = new QGroupBox(QStringLiteral(" Учитываемые при моделировании точки отрыва "));
    list = NewTwoColumnCheckList(names, width);
    list->setObjectName(QStringLiteral("cbBreaks"));
    (new QVBoxLayout(group))->addWidget(list);
    return group;
}

void LayOutConfigurationDialog(QDialog* dialog, std::initializer_list<QWidget*> groups,
                               QWidget* preview, QWidget* separation,
                               const std::function<void()>& ok) {
    auto* okButton = new QPushButton(QStringLiteral("OK"));
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    okButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // The button runs only `ok`, so the dialog stays open unless `ok` closes it. With the dialog
    // as context, the connection ends when the dialog is destroyed.
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto* left = new QVBoxLayout;
    for (QWidget* group : groups)
        left->addWidget(group);
    left->addStretch();
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(preview);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    auto* right = new QVBoxLayout;
    right->addWidget(frame);
    right->addWidget(separation);
    right->addStretch();
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(dialog);
    top->addLayout(left);
    top->addLayout(right);
}

// Clicks multiply: two left clicks take a scale of 1 to about 0.826, and two right clicks bring it
// back, up to rounding.
bool ZoomPreviewByClick(Qt::MouseButton button, double& scale) {
    if (button == Qt::LeftButton)
        scale /= 1.1;
    else if (button == Qt::RightButton)
        scale *= 1.1;
    else
        return false;
    return true;
}
