/*
 * Lets the user edit the room's parameters and separation points while a preview and a derived
 * inflow speed follow the valid edits. Two tables of parameter names drive the creation of the
 * spin fields, and each field is stored beside its parameter record, whose member pointer serves
 * both loading and reading back. Field edits lead to RoomChanged or SpeedChanged, which return
 * early during a load or on invalid input, so the picture and the label keep their last valid
 * state.
 */
#include "roomflow/app/AreaParamsDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/NumberText.h"
#include "platform/CanvasView.h"
#include "platform/ConfigurationDialog.h"
#include "platform/SpinField.h"

namespace {

constexpr int kPreviewWidth = 436;
constexpr int kPreviewHeight = 268;

/// One numeric field of the dialog: the parameter it edits, its control name and its label.
struct FieldControl {
    // Has to be a name that FindRoomParameterField knows, since the record found is used at once
    // for the field's maximum.
    const char* Parameter;
    const char* Name;
    const char* Label;
};

// Between them, this table and the next must cover every entry of RoomParameterFields():
// TextsAreNumbers looks up a field for each entry and reads its editor straight away.
const FieldControl kMainFields[] = {
    {"H", "edH", "Расстояние между присоед. \nвихрями (расч. точками), м"},
    {"ExhaustSpeed", "edSpeed", "Скорость в отсосе, м/с"},
};

const FieldControl kSizeFields[] = {
    {"RoomHeight", "edRoomHeight", "Высота комнаты, м"},
    {"RoomWidth", "edRoomWidth", "Ширина комнаты, м"},
    {"InflowWidth", "edInflowWidth", "Ширина приточного отверстия, м"},
    {"InflowHeight", "edInflowHeight", "Расстояние между приточным\nотверстием и полом, м"},
    {"ExhaustWidth", "edExhaustWidth", "Ширина отсоса, м"},
    {"ExhaustHeight", "edExhaustHeight", "Расстояние между отсосом\nи полом, м"},
    {"LedgeHeight", "edLedgeHeight", "Высота выступа, м"},
    {"LedgeWidth", "edLedgeWidth", "Ширина выступа, м"},
    {"LedgeDistance", "edLedgeDistanse", "Расcтояние между выступом и\nлевой стенкой, м"},
};

// Entry k labels BreakPoints[k], because LoadFrom and Breaks use the list row as the index.
// Reordering the names alone would tie a check mark to the wrong point.
const char* const kBreakNames[kBreakPointCount] = {
    "На потолке",    "На полу справа",       "На выступе справа",   "На выступе слева",
    "На полу слева", "Возле притока вверху", "Возле притока внизу",
};

}  // namespace

AreaParamsDialog::AreaParamsDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), previewCanvas_(kPreviewWidth, kPreviewHeight) {
    setObjectName(QStringLiteral("frmAreaParams"));
    setWindowTitle(QStringLiteral("Конфигурация области"));
    setModal(true);
    BuildControls();
    // Needs the controls from BuildControls. A default engine supplies the starting values until
    // the owner loads its own.
    LoadFrom(RoomEngine{});
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void AreaParamsDialog::BuildControls() {
    auto addFields = [this](QGridLayout* grid, const auto& table) {
        for (const FieldControl& c : table) {
            const RoomParameterField* parameter = FindRoomParameterField(c.Parameter);
            auto* field = new SpinField;
            field->setObjectName(QString::fromUtf8(c.Name));
            field->SetMinimum(kParameterMinimum);
            field->SetMaximum(parameter->Maximum);
            field->SetDecimals(kParameterDecimals);
            field->SetStep(0.01);
            field->setFixedWidth(110);
            // An empty QGridLayout already reports one row, so the fields start at row 1, and each
            // later one lands just below the last.
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(QString::fromUtf8(c.Label)), row, 0);
            grid->addWidget(field, row, 1);
            fields_.emplace_back(parameter, field);
        }
    };

    auto* mainGroup = new QGroupBox(QStringLiteral(" Основные параметры "));
    auto* mainGrid = new QGridLayout(mainGroup);
    addFields(mainGrid, kMainFields);
    auto* speedRow = new QHBoxLayout;
    lbInflowSpeed_ = new QLabel;
    lbInflowSpeed_->setObjectName(QStringLiteral("lbInflowSpeed"));
    speedRow->addWidget(new QLabel(QStringLiteral("( Скорость в приточ. отверстии = ")));
    speedRow->addWidget(lbInflowSpeed_);
    speedRow->addWidget(new QLabel(QStringLiteral("м/с )")));
    speedRow->addStretch();
    mainGrid->addLayout(speedRow, mainGrid->rowCount(), 0, 1, 2);

    auto* sizeGroup = new QGroupBox(QStringLiteral(" Размеры области "));
    addFields(new QGridLayout(sizeGroup), kSizeFields);

    previewCanvas_.Resize(kPreviewWidth, kPreviewHeight);
    image1_ = new CanvasView(previewCanvas_);
    image1_->setObjectName(QStringLiteral("Image1"));
    // Redraws directly instead of through RoomChanged, so zooming also works while a field is
    // invalid; the picture then still shows the last valid room.
    connect(image1_, &CanvasView::mousePressed, this, [this](Qt::MouseButton button) {
        if (ZoomPreviewByClick(button, preview_.Scale)) DrawPreview();
    });

    QStringList breakNames;
    for (const char* name : kBreakNames)
        breakNames << QString::fromUtf8(name);
    QGroupBox* separation = NewSeparationGroup(breakNames, kPreviewWidth, cbBreaks_);
    // Check marks are not part of the validity test, so a change is drawn at once over the last
    // valid room. During a load the flag stops a redraw for each item.
    connect(cbBreaks_, &QListWidget::itemChanged, this, [this] {
        if (!loading_) DrawPreview();
    });

    for (auto& [parameter, field] : fields_) {
        const std::string_view name = parameter->Name;
        if (name == "H") continue;  // the spacing does not change the picture
        if (name == "ExhaustSpeed") {
            // The exhaust speed affects the label but not the picture, hence no link to
            // RoomChanged.
            connect(field, &SpinField::valueChanged, this, &AreaParamsDialog::SpeedChanged);
            continue;
        }
        connect(field, &SpinField::valueChanged, this, &AreaParamsDialog::RoomChanged);
        // These two widths enter the inflow speed formula as well as the picture, so they refresh
        // both.
        if (name == "InflowWidth" || name == "ExhaustWidth")
            connect(field, &SpinField::valueChanged, this, &AreaParamsDialog::SpeedChanged);
    }

    LayOutConfigurationDialog(this, {mainGroup, sizeGroup}, image1_, separation,
                              [this] { TryAccept(); });
}

// Compares the text through string_view, because == on two char pointers would compare addresses.
// A name without a field gives null.
SpinField* AreaParamsDialog::Field(const char* parameterName) const {
    for (const auto& [parameter, field] : fields_)
        if (std::string_view(parameter->Name) == parameterName) return field;
    return nullptr;
}

void AreaParamsDialog::LoadFrom(const RoomEngine& engine) {
    const RoomParameters values = RoomParameters::From(engine);
    loading_ = true;
    for (auto& [parameter, field] : fields_)
        field->SetValue(values.*(parameter->Member));
    for (int k = 0; k < kBreakPointCount; ++k)
        cbBreaks_->item(k)->setCheckState(engine.BreakPoints[k].Enabled ? Qt::Checked
                                                                        : Qt::Unchecked);
    loading_ = false;
    // The values were set one by one, some of them invalid together with the others still
    // old; the label and the picture follow the complete set.
    RoomChanged();
    // Both calls must come after loading_ is cleared, or they would return without doing anything.
    SpeedChanged();
}

// Members that no field edits would keep the defaults of RoomParameters.
RoomParameters AreaParamsDialog::Parameters() const {
    RoomParameters p;
    for (const auto& [parameter, field] : fields_)
        p.*(parameter->Member) = field->Value();
    return p;
}

std::array<bool, kBreakPointCount> AreaParamsDialog::Breaks() const {
    std::array<bool, kBreakPointCount> checked{};
    for (int k = 0; k < kBreakPointCount; ++k)
        checked[k] = cbBreaks_->item(k)->checkState() == Qt::Checked;
    return checked;
}

bool AreaParamsDialog::TextsAreNumbers() const {
    // In the order of the checks' table, which is the order of RoomParameterFields().
    for (const RoomParameterField& parameter : RoomParameterFields()) {
        // Only the success of the parse matters here; the number is dropped, and Parameters()
        // takes its values from the fields themselves.
        Extended value;
        if (!numtext::TryReadReal(Field(parameter.Name)->Editor()->text().toStdString(), value))
            return false;
    }
    return true;
}

bool AreaParamsDialog::InputValid() const {
    // The text check comes first, so the values are judged only once every text reads as a number.
    return TextsAreNumbers() && Parameters().Valid();
}

void AreaParamsDialog::RoomChanged() {
    if (loading_ || !InputValid()) return;
    // Kept as a copy so that later zooms, check marks and showings can redraw without depending on
    // what the fields hold by then.
    shown_ = Parameters();
    DrawPreview();
}

void AreaParamsDialog::SpeedChanged() {
    if (loading_ || !InputValid()) return;
    const RoomParameters p = Parameters();
    // The inflow through its opening balances the outflow through the exhaust, so the speed is
    // scaled by the ratio of widths: 2 m/s over an exhaust of 0.1 m gives 0.4 m/s in an inflow of
    // 0.5 m. The cast comes first so that the whole calculation runs in Extended.
    lbInflowSpeed_->setText(QString::fromStdString(numtext::FormatFixed(
        static_cast<Extended>(p.ExhaustSpeed) / p.InflowWidth * p.ExhaustWidth, 5, 6)));
}

void AreaParamsDialog::DrawPreview() {
    // Combines the stored room with the check marks as they stand now.
    preview_.Draw(previewCanvas_, shown_, Breaks());
    image1_->update();
}

void AreaParamsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RoomChanged();
    // RoomChanged draws nothing when the input is invalid, so this call makes sure that the dialog
    // opens with a picture.
    DrawPreview();
}

// Each refusal shows its message and returns with the dialog still open, and so does answering No
// to the question. Only Yes reaches accept().
void AreaParamsDialog::TryAccept() {
    if (!TextsAreNumbers()) {
        dialogs_.ShowMessage(QString::fromUtf8(kParameterTextError));
        return;
    }
    if (!Parameters().Valid()) {
        dialogs_.ShowMessage(QString::fromUtf8(kParameterValueError));
        return;
    }
    if (dialogs_.Confirm(QString::fromUtf8(kConfigurationChangeQuestion))) accept();
}
