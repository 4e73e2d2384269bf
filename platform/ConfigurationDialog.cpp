#include "platform/ConfigurationDialog.h"

QListWidget* NewTwoColumnCheckList(const QStringList& items, int width) {
    auto* list = new QListWidget;
    const int rowHeight = list->fontMetrics().height() + 4;
    const int rows = (static_cast<int>(items.size()) + 1) / 2;
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize((width - 8) / 2, rowHeight));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedSize(width, rows * rowHeight + 2 * list->frameWidth() + 2);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}
