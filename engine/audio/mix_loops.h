// The own mixer's inner loops, inside the audio library only: the positions of a straight run of
// frames, and the accumulation of one sound's interpolated samples into the output. Each comes in
// a baseline form (the build's own instruction set) and an AVX2 form; both give the same bits,
// which the mixer's tests check form by form. The mixer picks a form once through MixLoopsFor.
//
// Thread: the functions are pure over their arguments; the mixer calls them under its lock.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/audio/own_mixer.h"

namespace mix_loops {

// The position loops work in blocks of this many frames; the arrays they fill hold this many
// entries more than the frames they describe.
inline constexpr int kSlack = 8;

// Frame j = 0 .. n - 1 of a run sits at the double whose bit pattern is first + j * stride (all
// of them in one binade, below 2^28). Writes its whole part index[j] and its fraction, the
// difference rounded to float, fraction[j]; the last block goes on past the run, up to the next
// multiple of kSlack, with positions further along the same line (below 2^31, as the buffer is
// shorter than 2^28 samples), which the next run or nothing overwrites and the caller leaves
// unused.
using PositionsFn = void (*)(uint64_t first, uint64_t stride, int n, uint32_t* index, float* fraction);

// For f = 0 .. count - 1, with S0 and S1 the samples at index[f] and index[f] + 1 taken as whole
// numbers: s = S0 + (S1 - S0) * fraction[f] in float, then out[2f] += s * left, out[2f + 1] +=
// s * right. Reads the four bytes from samples + index[f] (the buffer holds three bytes more than
// the guard sample after the last).
using AccumulateFn = void (*)(const int8_t* samples, const uint32_t* index, const float* fraction, int count,
                              float left, float right, float* out);

// One frame of PositionsFn: the double with the bit pattern `bits`.
inline void PositionAt(uint64_t bits, uint32_t* index, float* fraction) {
  const double p = std::bit_cast<double>(bits);
  const int32_t i = static_cast<int32_t>(p);
  *index = static_cast<uint32_t>(i);
  *fraction = static_cast<float>(p - static_cast<double>(i));
}

struct Loops {
  PositionsFn positions;
  AccumulateFn accumulate;
};

// The loops of one form; null members when this processor lacks it.
Loops MixLoopsFor(MixerLoops form);

// The forms, each compiled for its own instruction set.
void PositionsBaseline(uint64_t first, uint64_t stride, int n, uint32_t* index, float* fraction);
void AccumulateBaseline(const int8_t* samples, const uint32_t* index, const float* fraction, int count, float left,
                        float right, float* out);
#if defined(__x86_64__) || defined(__i386__)
void PositionsAvx2(uint64_t first, uint64_t stride, int n, uint32_t* index, float* fraction);
void AccumulateAvx2(const int8_t* samples, const uint32_t* index, const float* fraction, int count, float left,
                    float right, float* out);
#endif

}  // namespace mix_loops
