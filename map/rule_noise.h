// The noise of LDtk's noise-gated rules: Heaps' Perlin noise (hxd.Perlin) as LDtk sets it up
// (normalised, its lattice hashed with a repeat of 50), worked in doubles in Heaps' order so
// that its sign, which is all a rule asks, is LDtk's to the last bit.
#pragma once

#include <cstdint>

// `octaves` layers of noise at (x, y), each at twice the frequency and half the weight of the
// one before; the seed of the i-th is seed + i.
double rule_noise(int64_t seed, double x, double y, int32_t octaves);
