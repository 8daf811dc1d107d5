// random.h -- seeded, repeatable random numbers and smooth noise for the procedural drawing
#pragma once

#include <cmath>
#include <cstdint>

// A small generator (SplitMix64): the same seed always gives the same numbers.
struct Random {
    uint64_t state;
};

inline uint64_t NextBits(Random& r) {
    uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number in [0, 1).
inline double NextUnit(Random& r) {
    return (NextBits(r) >> 11) * (1.0 / 9007199254740992.0);
}

// A number in [lo, hi).
inline double NextRange(Random& r, double lo, double hi) {
    return lo + (hi - lo) * NextUnit(r);
}

// A hash of a lattice point and a seed to [0, 1).
inline double LatticeValue(int x, int y, uint32_t seed) {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x8DA6B343ull ^
                 static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xD8163841ull ^
                 static_cast<uint64_t>(seed) * 0xCB1AB31Full;
    Random r{h};
    return NextUnit(r);
}

// Smooth value noise in [0, 1) at (x, y); lattice cells are one unit wide.
// With period > 0 the noise repeats every period units along x.
inline double ValueNoise(double x, double y, uint32_t seed, int period = 0) {
    double fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    int ix1 = ix + 1;
    if (period > 0) {
        ix = ((ix % period) + period) % period;
        ix1 = ((ix1 % period) + period) % period;
    }
    double a = LatticeValue(ix, iy, seed), b = LatticeValue(ix1, iy, seed);
    double c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Several octaves of value noise, in [0, 1).
inline double FractalNoise(double x, double y, uint32_t seed, int octaves, int period = 0) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, seed + 101u * o, period);
        norm += amp;
        amp *= 0.5;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm;
}
