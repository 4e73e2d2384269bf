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

namespace room {

void WriteRib(BinaryWriter& w, const TRib& rib) {
    WriteRealPoint(w, rib.P1);
    WriteRealPoint(w, rib.P2);
}

TRib ReadRib(BinaryReader& r) {
    TRib rib;
    rib.P1 = ReadRealPoint(r);
    rib.P2 = ReadRealPoint(r);
    return rib;
}

void WriteVortex(BinaryWriter& w, const TVortex& v) {
    WriteRealPoint(w, v.P);
    w.WriteDouble(v.Gamma);
}

TVortex ReadVortex(BinaryReader& r) {
    TVortex v;
    v.P = ReadRealPoint(r);
    v.Gamma = r.ReadDouble();
    return v;
}

void WriteCalcPoint(BinaryWriter& w, const TCalcPoint& c) {
    WriteRealPoint(w, c.P);
    WriteRealPoint(w, c.N);
    w.WriteDouble(c.Vn);
}

TCalcPoint ReadCalcPoint(BinaryReader& r) {
    TCalcPoint c;
    c.P = ReadRealPoint(r);
    c.N = ReadRealPoint(r);
    c.Vn = r.ReadDouble();
    return c;
}

}  // namespace room

namespace shelter {
namespace {
/// An Extended field followed by the 6 padding bytes that align the next field.
void WritePaddedExtended(BinaryWriter& w, Extended v) {
    w.WriteExtended(v);
    w.WritePadding(6);
}
Extended ReadPaddedExtended(BinaryReader& r) {
    const Extended v = r.ReadExtended();
    r.Skip(6);
    return v;
}
}  // namespace

void WriteRib(BinaryWriter& w, const TRib& rib) {
    WriteRealPoint(w, rib.P1);
    WriteRealPoint(w, rib.P2);
    WritePaddedExtended(w, rib.Speed);
}

TRib ReadRib(BinaryReader& r) {
    TRib rib;
    rib.P1 = ReadRealPoint(r);
    rib.P2 = ReadRealPoint(r);
    rib.Speed = ReadPaddedExtended(r);
    return rib;
}

void WriteVortex(BinaryWriter& w, const TVortex& v) {
    WriteRealPoint(w, v.P);
    WritePaddedExtended(w, v.Gamma);
}

TVortex ReadVortex(BinaryReader& r) {
    TVortex v;
    v.P = ReadRealPoint(r);
    v.Gamma = ReadPaddedExtended(r);
    return v;
}

void WriteCalcPoint(BinaryWriter& w, const TCalcPoint& c) {
    WriteRealPoint(w, c.P);
    WriteRealPoint(w, c.N);
    WritePaddedExtended(w, c.Vn);
}

TCalcPoint ReadCalcPoint(BinaryReader& r) {
    TCalcPoint c;
    c.P = ReadRealPoint(r);
    c.N = ReadRealPoint(r);
    c.Vn = ReadPaddedExtended(r);
    return c;
}

void WriteEdgeElement(BinaryWriter& w, const TEdgeElement& e) {
    WriteRealPoint(w, e.P1);
    WriteRealPoint(w, e.P2);
    WritePaddedExtended(w, e.Sigma);
}

TEdgeElement ReadEdgeElement(BinaryReader& r) {
    TEdgeElement e;
    e.P1 = ReadRealPoint(r);
    e.P2 = ReadRealPoint(r);
    e.Sigma = ReadPaddedExtended(r);
    return e;
}

void WriteParticle(BinaryWriter& w, const TParticle& p) {
    WriteRealPoint(w, p.P);
    WritePaddedExtended(w, p.D);
    WriteRealPoint(w, p.V);
}

TParticle ReadParticle(BinaryReader& r) {
    TParticle p;
    p.P = ReadRealPoint(r);
    p.D = ReadPaddedExtended(r);
    p.V = ReadRealPoint(r);
    return p;
}

}  // namespace shelter
