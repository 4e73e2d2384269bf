#pragma once
/// The stored form of the records in the vortex structure files: each record's fields in their
/// order, listed once for writing and reading. A point takes 24 bytes (two 10-byte Extended and 4
/// of padding), a double 8, any other Extended 16 (10 and 6 of padding); padding is written as
/// zeros and ignored when read.

#include <tuple>

#include "core/BinaryIO.h"
#include "core/Records.h"

inline constexpr size_t kStoredRealPointSize = 24;

void WriteRealPoint(BinaryWriter& w, const TRealPoint& p);
TRealPoint ReadRealPoint(BinaryReader& r);

/// The stored fields of a record, in their order in the file.
template <class Record>
struct StoredFields;

namespace room {
inline constexpr size_t kStoredRibSize = 48;
inline constexpr size_t kStoredVortexSize = 32;
inline constexpr size_t kStoredCalcPointSize = 56;
}  // namespace room

namespace shelter {
inline constexpr size_t kStoredRibSize = 64;
inline constexpr size_t kStoredVortexSize = 40;
inline constexpr size_t kStoredCalcPointSize = 64;
inline constexpr size_t kStoredEdgeElementSize = 64;
inline constexpr size_t kStoredParticleSize = 64;
}  // namespace shelter

template <>
struct StoredFields<room::TRib> {
    static constexpr auto kMembers = std::tuple{&room::TRib::P1, &room::TRib::P2};
};
template <>
struct StoredFields<room::TVortex> {
    static constexpr auto kMembers = std::tuple{&room::TVortex::P, &room::TVortex::Gamma};
};
template <>
struct StoredFields<room::TCalcPoint> {
    static constexpr auto kMembers =
        std::tuple{&room::TCalcPoint::P, &room::TCalcPoint::N, &room::TCalcPoint::Vn};
};
template <>
struct StoredFields<shelter::TRib> {
    static constexpr auto kMembers =
        std::tuple{&shelter::TRib::P1, &shelter::TRib::P2, &shelter::TRib::Speed};
};
template <>
struct StoredFields<shelter::TVortex> {
    static constexpr auto kMembers = std::tuple{&shelter::TVortex::P, &shelter::TVortex::Gamma};
};
template <>
struct StoredFields<shelter::TCalcPoint> {
    static constexpr auto kMembers =
        std::tuple{&shelter::TCalcPoint::P, &shelter::TCalcPoint::N, &shelter::TCalcPoint::Vn};
};
template <>
struct StoredFields<shelter::TEdgeElement> {
    static constexpr auto kMembers = std::tuple{
        &shelter::TEdgeElement::P1, &shelter::TEdgeElement::P2, &shelter::TEdgeElement::Sigma};
};
template <>
struct StoredFields<shelter::TParticle> {
    static constexpr auto kMembers =
        std::tuple{&shelter::TParticle::P, &shelter::TParticle::D, &shelter::TParticle::V};
};

namespace recordio {
inline void WriteField(BinaryWriter& w, const TRealPoint& p) {
    WriteRealPoint(w, p);
}
inline void WriteField(BinaryWriter& w, double v) {
    w.WriteDouble(v);
}
inline void WriteField(BinaryWriter& w, Extended v) {
    w.WriteExtended(v);
    w.WritePadding(6);
}
inline void ReadField(BinaryReader& r, TRealPoint& p) {
    p = ReadRealPoint(r);
}
inline void ReadField(BinaryReader& r, double& v) {
    v = r.ReadDouble();
}
inline void ReadField(BinaryReader& r, Extended& v) {
    v = r.ReadExtended();
    r.Skip(6);
}
}  // namespace recordio

/// Writes the record's stored fields in their order.
template <class Record>
void WriteRecord(BinaryWriter& w, const Record& record) {
    std::apply([&](auto... member) { (recordio::WriteField(w, record.*member), ...); },
               StoredFields<Record>::kMembers);
}

/// Reads a record's stored fields in their order (fields not stored keep their defaults).
template <class Record>
Record ReadRecord(BinaryReader& r) {
    Record record;
    std::apply([&](auto... member) { (recordio::ReadField(r, record.*member), ...); },
               StoredFields<Record>::kMembers);
    return record;
}
