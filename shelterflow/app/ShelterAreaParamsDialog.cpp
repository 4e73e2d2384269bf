/*
 * Edits the shelter's parameters as a copy held in the widgets, with a live preview beside them.
 * The fields are created from the parameter table and found again by object name or by table
 * index; LoadFrom fills them from an engine, Parameters reads them back and StoreInto applies
 * them. A field's change runs through FieldChanged, which updates the derived lengths, then
 * RefreshPreview, which lets through only geometry that passes its check, then DrawPreview. OK
 * leads to TryAccept, which closes the dialog only after the numbers, the refusals, a trial engine
 * and the user have agreed.
 */
#include "shelterflow/app/ShelterAreaParamsDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "core/NumberText.h"
#include "core/RunControl.h"
#include "platform/CanvasView.h"
#include "platform/ConfigurationDialog.h"
#include "platform/SpinField.h"

namespace {

// The canvas, its view, the separation group and the scale's fitting share this size; the picture
// fits its view only while they agree.
constexpr int kPreviewWidth = 396;
constexpr int kPreviewHeight = 302;

const char* const kNotNumbers = "Ошибка при вводе параметров";
// Indexed by wall rib. The names also form the object names of the speed and length fields ("ed" +
// "AB" + "Speed"), so they must match the parameter table as well as the labels.
const char* const kSegmentNames[kShelterWallRibCount] = {"AB", "BC", "CD", "DE",
                                                         "EF", "FG", "GH", "HA"};

/// The fields whose texts must read as numbers, in the order they are read.
const char* const kNumberFields[] = {"edH",          "edHPrevious",    "edRoomWidth",
                                     "edRoomHeight", "edCylinderX",    "edCylinderY",
                                     "edCylinderR",  "edCylinderSpeed"};

// The position in this list is the index into Breaks: the corners A to H come first, then the
// segments AB to HA. Reordering it would tick the wrong separation.
const char* const kBreakNames[kShelterBreakPointCount] = {
    "Отрыв с точки A",    "Отрыв с точки B",    "Отрыв с точки C",    "Отрыв с точки D",
    "Отрыв с точки E",    "Отрыв с точки F",    "Отрыв с точки G",    "Отрыв с точки H",
    "Отрыв с отрезка AB", "Отрыв с отрезка BC", "Отрыв с отрезка CD", "Отрыв с отрезка DE",
    "Отрыв с отрезка EF", "Отрыв с отрезка FG", "Отрыв с отрезка GH", "Отрыв с отрезка HA",
};

/// What a field's change recomputes before the preview: the top's derived length CD, the
/// bottom's EF, both, or neither (DE and HA follow the height on every change).
enum class Derives { None, Top, Bottom, Both, Nothing };

/// How a change of the field reacts: no reaction at all for the spacing, the shedding distance
/// and the two derived lengths that nothing reads back.
Derives ReactionOf(std::string_view name) {
    if (name == "edH" || name == "edHPrevious" || name == "edDEWidth" || name == "edEFWidth")
        return Derives::Nothing;
    if (name == "edABWidth" || name == "edBCWidth") return Derives::Top;
    if (name == "edFGWidth" || name == "edGHWidth") return Derives::Bottom;
    // The width bounds the top and the bottom alike, so both remainders change with it.
    if (name == "edRoomWidth") return Derives::Both;
    // Unlike Nothing, None still gets connected: FieldChanged then runs with neither flag, which
    // updates DE and HA and the preview. A new field in the table lands here by default.
    return Derives::None;
}

// The key that Field looks up: the table's name with "ed" before it, so "H" becomes "edH".
QString ObjectName(const ShelterParameterField& f) {
    return QStringLiteral("ed") + QString::fromUtf8(f.Name);
}

}  // namespace

ShelterAreaParamsDialog::ShelterAreaParamsDialog(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), previewCanvas_(kPreviewWidth, kPreviewHeight) {
    setObjectName(QStringLiteral("frmAreaParams"));
    setWindowTitle(QStringLiteral("Конфигурация области"));
    setModal(true);
    preview_.PlaceOrigin(kPreviewHeight);
    BuildControls();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Comes last because it writes into the widgets that BuildControls creates. The temporary
    // engine serves only to supply the starting values.
    LoadFrom(ShelterEngine{});
}

void ShelterAreaParamsDialog::BuildControls() {
    // Creates the fields in the table's order, which Parameters relies on when it pairs entry k
    // with field k.
    for (const ShelterParameterField& f : ShelterParameterFields()) {
        auto* field = new SpinField;
        field->setObjectName(ObjectName(f));
        field->SetMinimum(static_cast<double>(f.Minimum));
        field->SetMaximum(static_cast<double>(f.Maximum));
        field->SetDecimals(kShelterParameterDecimals);
        field->SetStep(0.01);
        field->setFixedWidth(100);
        fields_.push_back(field);
    }
    auto addRow = [this](QGridLayout* grid, const char* name, const char* label) {
        // An empty grid already reports one row, so the first field goes to row 1. In the cylinder
        // group row 0 is taken by the check box, and the fields follow under it.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        grid->addWidget(Field(name), row, 1);
    };

    auto* mainGroup = new QGroupBox(QStringLiteral(" Основные параметры "));
    auto* mainGrid = new QGridLayout(mainGroup);
    addRow(mainGrid, "edH", "Расстояние между присоед. \nвихрями (расч. точками), м");
    addRow(mainGrid, "edHPrevious",
           "Расстояние между точкой отры-\nва и последним свобод. вихрем, \nкогда происходит "
           "след. отрыв, м");

    auto* boundGroup = new QGroupBox(QStringLiteral(" Параметры границы "));
    auto* boundLayout = new QVBoxLayout(boundGroup);
    auto* sizeGrid = new QGridLayout;
    addRow(sizeGrid, "edRoomHeight", "Высота укрытия, м");
    addRow(sizeGrid, "edRoomWidth", "Ширина укрытия, м");
    boundLayout->addLayout(sizeGrid);
    auto* segments = new QGridLayout;
    segments->addWidget(new QLabel(QStringLiteral("Отрезок")), 0, 0);
    segments->addWidget(new QLabel(QStringLiteral("Скорость, м/с")), 0, 1);
    segments->addWidget(new QLabel(QStringLiteral("Длина, м")), 0, 2);
    for (int s = 0; s < kShelterWallRibCount; ++s) {
        const std::string name = kSegmentNames[s];
        segments->addWidget(new QLabel(QString::fromStdString(name)), s + 1, 0);
        segments->addWidget(Field(("ed" + name + "Speed").c_str()), s + 1, 1);
        SpinField* length = Field(("ed" + name + "Width").c_str());
        segments->addWidget(length, s + 1, 2);
        // CD and EF follow the width, DE and HA the height.
        if (s == kCD || s == kDE || s == kEF || s == kHA) length->setEnabled(false);
    }
    boundLayout->addLayout(segments);

    auto* cylinderGroup = new QGroupBox(QStringLiteral(" Параметры цилиндра "));
    auto* cylinderGrid = new QGridLayout(cylinderGroup);
    cbAreaWithCylinder_ = new QCheckBox(QStringLiteral("Область содержит вращающийся цилиндр"));
    cbAreaWithCylinder_->setObjectName(QStringLiteral("cbAreaWithCylinder"));
    cylinderGrid->addWidget(cbAreaWithCylinder_, 0, 0, 1, 2);
    addRow(cylinderGrid, "edCylinderX", "Положение цилиндра по оси X, м");
    addRow(cylinderGrid, "edCylinderY", "Положение цилиндра по оси Y, м");
    addRow(cylinderGrid, "edCylinderR", "Радиус цилиндра, м");
    addRow(cylinderGrid, "edCylinderSpeed", "Линейная скорость вращения цилиндра, м/с");
    addRow(cylinderGrid, "edCylExhaustWidth", "Ширина всасывающего отверстия, м");
    addRow(cylinderGrid, "edCylExhaustSpeed", "Скорость во всасывающем отверстии, м/с");

    areaImage_ = new CanvasView(previewCanvas_);
    areaImage_->setObjectName(QStringLiteral("AreaImage"));
    areaImage_->setFixedSize(kPreviewWidth, kPreviewHeight);
    connect(areaImage_, &CanvasView::mousePressed, this, [this](Qt::MouseButton button) {
        if (ZoomPreviewByClick(button, preview_.Scale)) DrawPreview();
    });

    QStringList breakNames;
    for (const char* name : kBreakNames)
        breakNames << QString::fromUtf8(name);
    // Called before the connection below because it supplies the list through `cbBreaks_`; the
    // items take the order of the names.
    QGroupBox* separation = NewSeparationGroup(breakNames, kPreviewWidth, cbBreaks_);
    // Goes straight to DrawPreview: a tick changes no geometry, and DrawPreview reads the ticks
    // itself.
    connect(cbBreaks_, &QListWidget::itemChanged, this, &ShelterAreaParamsDialog::DrawPreview);

    connect(cbAreaWithCylinder_, &QCheckBox::toggled, this,
            &ShelterAreaParamsDialog::RefreshPreview);
    for (SpinField* field : fields_) {
        const Derives reaction = ReactionOf(field->objectName().toStdString());
        // Fields with no reaction are left unconnected, so writing the derived DE and EF does not
        // start another round of FieldChanged.
        if (reaction == Derives::Nothing) continue;
        const bool top = reaction == Derives::Top || reaction == Derives::Both;
        const bool bottom = reaction == Derives::Bottom || reaction == Derives::Both;
        connect(field, &SpinField::valueChanged, this,
                [this, top, bottom] { FieldChanged(top, bottom); });
    }

    LayOutConfigurationDialog(this, {mainGroup, boundGroup, cylinderGroup}, areaImage_, separation,
                              [this] { TryAccept(); });
}

// Returns null for an unknown name, and callers use the result unchecked: a name passed here must
// match a table entry exactly, including the "ed".
SpinField* ShelterAreaParamsDialog::Field(const char* name) const {
    const QString wanted = QString::fromUtf8(name);
    for (SpinField* field : fields_)
        if (field->objectName() == wanted) return field;
    return nullptr;
}

void ShelterAreaParamsDialog::LoadFrom(const ShelterEngine& engine) {
    const ShelterParameters p = ShelterParameters::From(engine);
    auto set = [this](const char* name, Extended value) {
        Field(name)->SetValue(static_cast<double>(value));
    };
    set("edH", p.H);
    set("edHPrevious", p.HPrevious);
    set("edRoomHeight", p.RoomHeight);
    set("edRoomWidth", p.RoomWidth);
    for (int s = 0; s < kShelterWallRibCount; ++s)
        set(("ed" + std::string(kSegmentNames[s]) + "Speed").c_str(), p.Speed[s]);
    // Written after the room's size, so that the engine's own lengths come after those
    // FieldChanged works out from width and height.
    for (int s = 0; s < kShelterWallRibCount; ++s)
        set(("ed" + std::string(kSegmentNames[s]) + "Width").c_str(), p.Length[s]);
    cbAreaWithCylinder_->setChecked(p.AreaWithCylinder);
    set("edCylinderX", p.CylinderX);
    set("edCylinderY", p.CylinderY);
    set("edCylinderR", p.CylinderR);
    set("edCylinderSpeed", p.CylinderSpeed);
    set("edCylExhaustWidth", p.CylExhaustWidth);
    set("edCylExhaustSpeed", p.CylExhaustSpeed);
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        cbBreaks_->item(k)->setCheckState(p.Breaks[k] ? Qt::Checked : Qt::Unchecked);
}

ShelterParameters ShelterAreaParamsDialog::Parameters() const {
    ShelterParameters p;
    const auto& table = ShelterParameterFields();
    // Value(p) gives the member to assign to, so one loop covers all numeric parameters. The
    // cylinder flag and the separations are not in the table and are read separately below.
    for (size_t k = 0; k < table.size(); ++k)
        table[k].Value(p) = fields_[k]->ExtendedValue();
    p.AreaWithCylinder = cbAreaWithCylinder_->isChecked();
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        p.Breaks[k] = cbBreaks_->item(k)->checkState() == Qt::Checked;
    return p;
}

// Applies whatever the fields now read as, with no check of its own; the checks are made in
// TryAccept, so call this after the dialog has been accepted.
void ShelterAreaParamsDialog::StoreInto(ShelterEngine& engine) const {
    Parameters().ApplyTo(engine);
}

// Tests the texts rather than the values, because a text that is no number still yields a value,
// the field's minimum, and the mistake would go unseen.
bool ShelterAreaParamsDialog::CheckNumbers() const {
    for (const char* name : kNumberFields) {
        Extended value;
        if (!numtext::TryReadReal(Field(name)->Editor()->text().toStdString(), value)) return false;
    }
    return true;
}

// Keeps each horizontal wall adding up to the width by giving CD or EF the remainder, and sets DE
// and HA to the height. With width 3, AB 1 and BC 0.5, CD becomes 1.5; if AB and BC together reach
// 3 or more, CD keeps its former value.
void ShelterAreaParamsDialog::FieldChanged(bool top, bool bottom) {
    const Extended width = Field("edRoomWidth")->ExtendedValue();
    const double height = Field("edRoomHeight")->Value();
    Field("edDEWidth")->SetValue(height);
    Field("edHAWidth")->SetValue(height);
    auto leave = [&](const char* derived, const char* first, const char* second) {
        const Extended taken = Field(first)->ExtendedValue() + Field(second)->ExtendedValue();
        // Only when the two others leave room; otherwise the sum check reports the mismatch.
        if (taken < width) Field(derived)->SetValue(static_cast<double>(width - taken));
    };
    if (top) leave("edCDWidth", "edABWidth", "edBCWidth");
    if (bottom) leave("edEFWidth", "edGHWidth", "edFGWidth");
    RefreshPreview();
}

void ShelterAreaParamsDialog::RefreshPreview() {
    // A text that is not a number is drawn as the minimum it reads as (the field is marked for
    // it): the preview shows what leaving the field and OK would take.
    const ShelterParameters p = Parameters();
    // While the entries make no valid shape, as may happen halfway through typing, the last good
    // picture stays.
    if (!p.CheckGeometry().empty()) return;
    shown_ = p;
    DrawPreview();
}

void ShelterAreaParamsDialog::DrawPreview() {
    // Works on a copy of the last valid geometry with the present ticks, so separations can be
    // shown even while a field holds a refused size.
    ShelterParameters p = shown_;
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        p.Breaks[k] = cbBreaks_->item(k)->checkState() == Qt::Checked;
    preview_.Draw(previewCanvas_, p);
    // Drawing changes the canvas alone; the view has to be asked to repaint.
    areaImage_->update();
}

void ShelterAreaParamsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fits the scale to the room at each showing, in place of the one left by clicks on the
    // preview.
    preview_.FitScale(Field("edRoomWidth")->ExtendedValue(), Field("edRoomHeight")->ExtendedValue(),
                      kPreviewWidth, kPreviewHeight);
    RefreshPreview();
    // RefreshPreview returns without drawing when the geometry is refused; this call still redraws
    // the last valid shape at the new scale.
    DrawPreview();
}

void ShelterAreaParamsDialog::TryAccept() {
    // What leaving the field being edited does: a number beyond its range becomes the nearer
    // bound, and the value is rounded to the decimals shown. Texts that are not numbers stay.
    for (SpinField* field : fields_) {
        Extended value;
        // Skipping texts that are no numbers leaves them in place for CheckNumbers to find and for
        // the user to correct.
        if (numtext::TryReadReal(field->Editor()->text().toStdString(), value)) field->Commit();
    }
    if (!CheckNumbers()) {
        dialogs_.ShowMessage(QString::fromUtf8(kNotNumbers));
        return;
    }
    // Read after the commits, so the checks see the clamped and rounded values that will be
    // stored.
    const ShelterParameters p = Parameters();
    std::string refusal = p.Refusal();
    if (refusal.empty()) {
        // The checks above leave out what only the build sees (too many vortices for the
        // system); refuse that here rather than after the configuration has been replaced.
        ShelterEngine trial;
        // A throwaway engine takes the parameters, so a failed check leaves the engine in use
        // untouched.
        p.ApplyTo(trial);
        try {
            trial.CheckBuildable();
        } catch (const InvalidInput& e) {
            // Puts the build's own reason under the general geometry message. Only InvalidInput
            // becomes a refusal; another exception passes on to the caller.
            refusal = std::string(kShelterGeometryError) + "\n" + e.what();
        }
    }
    if (!refusal.empty()) {
        dialogs_.ShowMessage(QString::fromStdString(refusal));
        return;
    }
    // The question comes last, when nothing else can refuse. Answering no leaves the dialog open
    // with its entries.
    if (dialogs_.Confirm(QString::fromUtf8(kConfigurationChangeQuestion))) accept();
}
