#include "shelterflow/app/CompositionTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

namespace composition {
namespace {

/// The columns' least widths; a heading that needs more in the font it is shown in widens its
/// column.
constexpr int kColumnWidths[kColumnCount] = {24, 167, 168, 71};
constexpr int kRowHeight = 20;
constexpr int kVisibleRows = 8;

}  // namespace

QTableWidget* NewTable() {
    auto* table = new QTableWidget(0, kColumnCount);
    table->setObjectName(QStringLiteral("sgDispersedComposition"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Нижняя граница фракции, мкм"),
         QStringLiteral("Верхняя граница фракции, мкм"), QStringLiteral("Доля частиц")});
    // Each heading whole in the header's own font, from the left edge like the cells.
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Fixed);
    int width = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        const int needed = header->sectionSizeHint(c);
        table->setColumnWidth(c, std::max(kColumnWidths[c], needed));
        width += table->columnWidth(c);
    }
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * table->frameWidth();
    table->setFixedWidth(width + frame + table->verticalScrollBar()->sizeHint().width());
    table->setFixedHeight(header->sizeHint().height() + kVisibleRows * kRowHeight + frame);
    return table;
}

}  // namespace composition
