#pragma once
/// The stored form of the records in the vortex structure files: each field at its offset,
/// Extended as 10 bytes, padding written as zeros and ignored when read.

#include "core/BinaryIO.h"
#include "core/Records.h"

/// Sizes in bytes of the stored records.
inline constexpr size_t kStoredRealPointSize = 24;

void WriteRealPoint(BinaryWriter& w, const TRealPoint& p);
TRealPoint ReadRealPoint(BinaryReader& r);

namespace room {
inline constexpr size_t kStoredRibSize = 48;
inline constexpr size_t kStoredVortexSize = 32;
inline constexpr size_t kStoredCalcPointSize = 56;

void WriteRib(BinaryWriter& w, const TRib& rib);
TRib ReadRib(BinaryReader& r);
void WriteVortex(BinaryWriter& w, const TVortex& v);
TVortex ReadVortex(BinaryReader& r);
void WriteCalcPoint(BinaryWriter& w, const TCalcPoint& c);
TCalcPoint ReadCalcPoint(BinaryReader& r);
}  // namespace room

namespace shelter {
inline constexpr size_t kStoredRibSize = 64;
inline constexpr size_t kStoredVortexSize = 40;
inline constexpr size_t kStoredCalcPointSize = 64;
inline constexpr size_t kStoredEdgeElementSize = 64;
inline constexpr size_t kStoredParticleSize = 64;

void WriteRib(BinaryWriter& w, const TRib& rib);
TRib ReadRib(BinaryReader& r);
void WriteVortex(BinaryWriter& w, const TVortex& v);
TVortex ReadVortex(BinaryReader& r);
void WriteCalcPoint(BinaryWriter& w, const TCalcPoint& c);
TCalcPoint ReadCalcPoint(BinaryReader& r);
void WriteEdgeElement(BinaryWriter& w, const TEdgeElement& e);
TEdgeElement ReadEdgeElement(BinaryReader& r);
void WriteParticle(BinaryWriter& w, const TParticle& p);
TParticle ReadParticle(BinaryReader& r);
}  // namespace shelter
