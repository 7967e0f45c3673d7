// The own mixer's inner loops, inside the audio library only: the sample positions of a stretch
// of frames, and the accumulation of one sound's interpolated samples into the output. Each comes
// in a baseline form (the build's own instruction set) and an AVX2 form; both give the same bits,
// which the mixer's tests check form by form. The mixer picks a form through MixLoopsFor.
//
// Thread: the functions are pure over their arguments; the mixer calls them under its lock.
#pragma once

#include <cstdint>

#include "engine/audio/own_mixer.h"

namespace mix_loops {

// The position loops work in blocks of this many frames; the arrays they fill hold this many
// entries more than the frames they describe.
inline constexpr int kSlack = 8;

struct Advanced {
  int frames;   // frames whose positions were written
  double next;  // the position after the last of them, not wrapped
};

// From `position` (0 <= position < loopEnd < 2^28) on, the positions of up to `limit` (>= 1)
// frames as adding `advance` (>= 0) frame by frame gives them: for frame j, index[j] is the whole
// part and fraction[j] the difference rounded to float. Stops early after the first frame whose
// next position reaches `loopEnd`. May write up to kSlack - 1 entries past the frames it returns
// (with further positions, left unused by the caller).
using PositionsFn = Advanced (*)(double position, double advance, double loopEnd, int limit, uint32_t* index,
                                 float* fraction);

// For f = 0 .. count - 1, with S0 and S1 the samples at index[f] and index[f] + 1 taken as whole
// numbers: s = S0 + (S1 - S0) * fraction[f] in float, then out[2f] += s * left, out[2f + 1] +=
// s * right. Reads up to kMixerSampleSlack bytes from samples + index[f] on, which the buffer holds
// past its last sample.
using AccumulateFn = void (*)(const int8_t* samples, const uint32_t* index, const float* fraction, int count,
                              float left, float right, float* out);

struct Loops {
  PositionsFn positions;
  AccumulateFn accumulate;
};

// The loops of one form; null members when this processor lacks it.
Loops MixLoopsFor(MixerLoops form);

// The forms, each compiled for its own instruction set.
Advanced PositionsBaseline(double position, double advance, double loopEnd, int limit, uint32_t* index,
                           float* fraction);
void AccumulateBaseline(const int8_t* samples, const uint32_t* index, const float* fraction, int count, float left,
                        float right, float* out);
#if defined(__x86_64__) || defined(__i386__)
Advanced PositionsAvx2(double position, double advance, double loopEnd, int limit, uint32_t* index,
                       float* fraction);
void AccumulateAvx2(const int8_t* samples, const uint32_t* index, const float* fraction, int count, float left,
                    float right, float* out);
#endif

}  // namespace mix_loops
