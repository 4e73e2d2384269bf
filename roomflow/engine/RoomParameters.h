#pragma once
/// The eleven room parameters that the configuration dialog edits, with its checks.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/ParameterTable.h"

class RoomEngine;

/// Messages of the two checks.
inline constexpr const char* kParameterTextError = "Ошибка при вводе параметров";
inline constexpr const char* kParameterValueError = "Параметры заданы некорректно";

struct RoomParameters {
    double H = 0.05;
    double ExhaustSpeed = 0.015;
    double RoomHeight = 3.0;
    double RoomWidth = 5.0;
    double InflowWidth = 2.0;
    double InflowHeight = 0.7;
    double ExhaustWidth = 0.2;
    double ExhaustHeight = 2.0;
    double LedgeHeight = 0.75;
    double LedgeWidth = 0.8;
    double LedgeDistance = 1.4;

    static RoomParameters From(const RoomEngine& engine);
    /// Copies the values into the engine and derives the inflow speed from them, so that the air
    /// sucked out equals the air coming in.
    void ApplyTo(RoomEngine& engine) const;
    /// Every value greater than 0, and the openings and the ledge inside the room.
    bool Valid() const;
    /// ExhaustSpeed / InflowWidth * ExhaustWidth.
    double InflowSpeed() const;
};

inline constexpr double kParameterMinimum = 0.0001;

/// One field of the dialog: its name, its member, its range and unit (the minimum is 0.0001 for
/// all, values are shown and passed on with 5 decimals). A plain member each, as the dialog copies
/// them; the table functions of ParameterTable.h take it as they take a ParameterField.
struct RoomParameterField {
    const char* Name;
    double RoomParameters::*Member;
    double Maximum;
    const char* Unit;
    static constexpr double Minimum = kParameterMinimum;

    double ValueIn(const RoomParameters& p) const { return p.*Member; }
    bool InRange(double v) const { return v >= Minimum && v <= Maximum; }
};
inline constexpr int kParameterDecimals = 5;

/// The fields in the order the dialog checks them.
const std::array<RoomParameterField, 11>& RoomParameterFields();
const RoomParameterField* FindRoomParameterField(std::string_view name);
