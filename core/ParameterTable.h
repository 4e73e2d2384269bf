#pragma once
/// The tables of a configuration dialog's fields, which the dialogs, the vortex file loaders and
/// the command-line tools' --set read alike: each field's name, its range and where its value lives
/// in the parameters. Values pass through a field as the text it shows, with a fixed number of
/// decimals. The table functions take any field with a Name, ValueIn(params) and InRange(value).

#include <array>
#include <string_view>

#include "core/NumberText.h"
#include "core/Numeric.h"

template <class Params, class Number>
struct ParameterField {
    const char* Name;
    Number Minimum;
    Number Maximum;
    Number& (*Value)(Params&);
    const char* Unit;  ///< as the help of the command-line tools writes it ("m/s")

    Number ValueIn(Params p) const { return Value(p); }
    bool InRange(Number v) const { return v >= Minimum && v <= Maximum; }
};

/// The field of that name among the first `settable` fields of the table (all by default), or
/// null.
template <class Field, size_t N>
const Field* FindParameterField(const std::array<Field, N>& table, std::string_view name,
                                size_t settable = N) {
    for (size_t k = 0; k < settable && k < N; ++k)
        if (name == table[k].Name) return &table[k];
    return nullptr;
}

/// The first field of the table whose value in `p` lies outside its range (or is NaN), or null.
template <class Field, size_t N, class Params>
const Field* FirstFieldOutOfRange(const std::array<Field, N>& table, const Params& p) {
    for (const Field& f : table)
        if (!f.InRange(f.ValueIn(p))) return &f;
    return nullptr;
}

/// A value as a field with `decimals` decimals passes it on: through the text it shows.
inline Extended AsFieldPassesIt(Extended value, int decimals) {
    return numtext::ReadReal(numtext::FormatFixed(value, decimals, 18));
}
