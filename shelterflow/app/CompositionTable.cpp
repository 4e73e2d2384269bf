#include "shelterflow/app/CompositionTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace composition {
namespace {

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
    // The headings are long for their columns: a smaller font, from the left edge like the
    // cells, so that what is cut off is the end.
    QHeaderView* header = table->horizontalHeader();
    QFont font = header->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    header->setFont(font);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Fixed);
    int width = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        table->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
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
