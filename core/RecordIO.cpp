/*
 * Writes and reads a point as X, Y, then padding; both functions must change together.
 */
#include "core/RecordIO.h"

void WriteRealPoint(BinaryWriter& w, const TRealPoint& p) {
    w.WriteExtended(p.X);
    w.WriteExtended(p.Y);
    w.WritePadding(4);
}

TRealPoint ReadRealPoint(BinaryReader& r) {
    TRealPoint p;
    p.X = r.ReadExtended();
    p.Y = r.ReadExtended();
    r.Skip(4);
    return p;
}
