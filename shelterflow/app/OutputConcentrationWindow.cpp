#include "shelterflow/app/OutputConcentrationWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shelterflow/app/CompositionTable.h"
#include "shelterflow/engine/DustTexts.h"

OutputConcentrationWindow::OutputConcentrationWindow(const shelter::DustTransport& results,
                                                     QWidget* parent)
    : QDialog(parent), results_(results) {
    setObjectName(QStringLiteral("frmShowOutputConcentration"));
    setWindowTitle(QStringLiteral("Результаты расчета выходной концентрации"));
    setModal(true);

    lbRealInputConcentration_ = new QLabel;
    lbRealInputConcentration_->setObjectName(QStringLiteral("lbRealInputConcentration"));
    lbOutputConcentration_ = new QLabel;
    lbOutputConcentration_->setObjectName(QStringLiteral("lbOutputConcentration"));
    auto* labels = new QGridLayout;
    labels->addWidget(new QLabel(QStringLiteral("Полученная входная концентрация: ")), 0, 0);
    labels->addWidget(lbRealInputConcentration_, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("Выходная концентрация: ")), 1, 0);
    labels->addWidget(lbOutputConcentration_, 1, 1);
    lbEscaped_ = new QLabel;
    lbEscaped_->setObjectName(QStringLiteral("lbEscaped"));
    labels->addWidget(lbEscaped_, 2, 0, 1, 2);
    lbInFlight_ = new QLabel;
    lbInFlight_->setObjectName(QStringLiteral("lbInFlight"));
    labels->addWidget(lbInFlight_, 3, 0, 1, 2);
    labels->setColumnStretch(1, 1);

    auto* group = new QGroupBox(QStringLiteral(" Дисперсный состав пыли в отсасываемом воздухе: "));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Доли частиц по фракциям:")));
    table_ = composition::NewTable();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupLayout->addWidget(table_);

    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* top = new QVBoxLayout(this);
    top->addLayout(labels);
    top->addWidget(group);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void OutputConcentrationWindow::Refresh() {
    lbOutputConcentration_->setText(
        QString::fromStdString(shelter::ConcentrationText(results_.OutConcentration)));
    lbRealInputConcentration_->setText(
        QString::fromStdString(shelter::ConcentrationText(results_.InConcentration)));
    lbEscaped_->setText(QString::fromStdString(shelter::EscapedCountText(results_.EscapedCount)));
    lbInFlight_->setVisible(results_.DrainLimitReached);
    lbInFlight_->setText(QString::fromStdString(
        shelter::InFlightAfterDrainText(results_.ParticleCount, results_.DrainLimit)));
    const auto& composition = results_.OutComposition;
    table_->setRowCount(static_cast<int>(composition.size()));
    for (size_t r = 0; r < composition.size(); ++r) {
        const std::vector<std::string> cells =
            shelter::CompositionRowTexts(static_cast<int>(r) + 1, composition[r]);
        for (int c = 0; c < composition::kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // read-only
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
}

void OutputConcentrationWindow::showEvent(QShowEvent* event) {
    Refresh();
    QDialog::showEvent(event);
}
