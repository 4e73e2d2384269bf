#pragma once
/// The shelter's parameters as the configuration dialog edits them: the spacing and shedding
/// distance, the shelter's size, the eight segments' speeds and lengths, the cylinder and the
/// separation choices, with the dialog's derived lengths and its checks and messages.

#include <array>
#include <string>
#include <string_view>

#include "core/Numeric.h"
#include "core/ParameterTable.h"
#include "shelterflow/engine/ShelterEngine.h"

struct ShelterParameters {
    Extended H = 0.02L;
    Extended HPrevious = 0.002L;
    Extended RoomHeight = 0.7L;
    Extended RoomWidth = 1.0L;
    std::array<Extended, kShelterWallRibCount> Speed{};   ///< AB … HA, m/s
    std::array<Extended, kShelterWallRibCount> Length{};  ///< AB … HA, m
    bool AreaWithCylinder = false;
    Extended CylinderX = 0.7L;
    Extended CylinderY = 0.5L;
    Extended CylinderR = 0.1L;
    Extended CylinderSpeed = 0.1L;
    Extended CylExhaustWidth = 0.1L;
    Extended CylExhaustSpeed = 1.0L;
    std::array<bool, kShelterBreakPointCount> Breaks{};

    /// The dialog as the configuration command fills it from the engine: the lengths from the
    /// segments' end points.
    static ShelterParameters From(const ShelterEngine& engine);

    /// The dialog's reactions: DE and HA take the height; CD and EF take what the width leaves
    /// of the two others when it leaves something, and keep their value otherwise.
    void DeriveLengths();

    /// Every numeric value as the dialog's fields show it and give it back: rounded to their
    /// decimals through the text the field shows.
    void RoundAsFields();

    /// The dialog's geometry checks in its order: "" when they pass, else the failure's text.
    /// Beyond the dialog, a cylinder must have an opening wider than 0 and at most its diameter,
    /// and a spacing of at most its diameter: the geometry build needs both arcsines.
    std::string CheckGeometry() const;
    /// The flow balance: "" when the air sucked out equals the air let in (within 1e-4 m^2/s),
    /// else "сейчас cуммарный расход воздуха равен Q м2/с".
    std::string CheckFlowBalance() const;
    /// The message the dialog's OK button shows for these values, or "" when it would accept them.
    std::string Refusal() const;
    /// The name of the first field outside the dialog's range, or "".
    std::string FieldOutOfRange() const;
    /// The name of the first value the dialog could not have stored, as its fields round values
    /// (the lengths, which the segments' places give, and HPrevious left out), or "".
    std::string FieldNotAsStored() const;

    /// The configuration command's copy into the engine: sizes, segments placed from the lengths
    /// as entered, speeds, separation flags, and the cylinder's values only when it is used.
    void ApplyTo(ShelterEngine& engine) const;
};

/// Messages of the dialog's OK button.
inline constexpr const char* kShelterGeometryError = "Параметры заданы некорректно:";

/// One numeric field of the dialog; the command-line tool sets most of them by name.
using ShelterParameterField = ParameterField<ShelterParameters, Extended>;

/// Values pass through the dialog's fields with this many decimals.
inline constexpr int kShelterParameterDecimals = 5;

const std::array<ShelterParameterField, 26>& ShelterParameterFields();
const ShelterParameterField* FindShelterParameterField(std::string_view name);
