#!/usr/bin/env python3
"""Remakes the regression corpus from the seed corpus: files that each break one rule of the loaders
and must be refused, and files named taken-* that a loader once took with a fault and must take
without one. Run from anywhere: fuzz/make_regressions.py"""

import math
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
SEEDS = ROOT / "tests/data/fuzz/seeds"
OUT = ROOT / "tests/data/fuzz/regressions"


def extended(value, scale2=0):
    """The 10-byte x87 extended form of value * 2**scale2 (value a finite double or infinity)."""
    if math.isinf(value):
        return struct.pack("<QH", 1 << 63, 0x7FFF | (0x8000 if value < 0 else 0))
    if value == 0:
        return bytes(10)
    m, e = math.frexp(abs(value))
    significand = int(m * (1 << 64))
    exponent = e - 1 + 16383 + scale2
    return struct.pack("<QH", significand, exponent | (0x8000 if value < 0 else 0))


def patched(data, offset, new):
    data = bytearray(data)
    data[offset:offset + len(new)] = new
    return bytes(data)


def write(folder, name, data):
    path = OUT / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def room_cases():
    seed = (SEEDS / "room/default-0.05s.evt").read_bytes()
    (n,) = struct.unpack_from("<i", seed, 167)
    first_vortex = 195 + 56 * n
    first_free = first_vortex + 32 * n
    d = lambda v: struct.pack("<d", v)
    i = lambda v: struct.pack("<i", v)
    return {
        "max-free-10-million.evt": patched(seed, 163, i(10_000_000)),
        "free-vortex-x-beyond-double.evt": patched(seed, first_free, extended(1.0, 1100)),
        "free-vortex-gamma-1e308.evt": patched(seed, first_free + 24, d(1e308)),
        "attached-vortex-gamma-1e308.evt": patched(seed, first_vortex + 24, d(1e308)),
        "calc-point-normal-speed-1e308.evt": patched(seed, 195 + 48, d(1e308)),
        "start-time-minus-1e17.evt": patched(seed, 147, d(-1e17)),
        "room-height-infinity.evt": patched(seed, 71, d(math.inf)),
        # The lowest significand bit of the first calculation point's x.
        "calc-point-moved.evt": patched(seed, 195, bytes([seed[195] ^ 1])),
    }


def pulsation_cases():
    seed = (SEEDS / "pulsation/two-points.pls").read_bytes()
    (points,) = struct.unpack_from("<i", seed, 16)
    first_sample = 24 + 24 * points
    (samples,) = struct.unpack_from("<i", seed, first_sample - 4)
    return {
        "no-points-100-million-samples.pls": seed[:16] + struct.pack("<ii", 0, 100_000_000),
        "start-time-minus-1e17.pls": patched(seed, 0, struct.pack("<d", -1e17)),
        "sample-beyond-double.pls": patched(seed, first_sample, extended(1.0, 1100)),
        # Finite samples whose sum overflows when the viewer forms the mean.
        "samples-overflowing-sums.pls": patched(
            seed, first_sample, extended(1.7e308) * samples),
    }


def shelter_cases():
    seed = (SEEDS / "shelter/default-0.05s.evt").read_bytes()
    (n,) = struct.unpack_from("<i", seed, 724)
    first_free = 728 + 40 * n
    i = lambda v: struct.pack("<i", v)
    return {
        "max-free-10-million.evt": patched(seed, 720, i(10_000_000)),
        "free-vortex-x-beyond-double.evt": patched(seed, first_free, extended(1.0, 1100)),
        "free-vortex-gamma-1e308.evt": patched(seed, first_free + 24, extended(1e308)),
        "segment-speed-1e308.evt": patched(seed, 97 + 48, extended(1e308)),
        "start-time-minus-1e17.evt": patched(seed, 700, extended(-1e17)),
        "room-height-infinity.evt": patched(seed, 77, extended(math.inf)),
        "attached-count-plus-one.evt": patched(seed, 724, i(n + 1)) + seed[728:768],
        # A step of 1e-30 s, as "run --dt 1e-30 --max-time 0" writes one: taken, and the proposal
        # after loading (end time over step, 1e30) must not leave the integers.
        "taken-step-1e-30.evt": patched(
            patched(patched(seed[:728 + 40 * n], 696, i(0)), 700, bytes(10)), 710,
            extended(1e-30)),
    }


for folder, cases in (("room", room_cases()), ("pulsation", pulsation_cases()),
                      ("shelter", shelter_cases())):
    for name, data in cases.items():
        write(folder, name, data)
