// The walk of a sound's positions shared by the forms of the mixer's position loop (private to
// mix_loops*.cpp). Adding a double advance to a position rounds the sum to the grid of the
// position's binade [2^k, 2^(k+1)); while sum and position share the binade, the rounded step is
// the same on every frame (when the advance falls exactly halfway between two grid points, from
// the first even position on), so the positions are whole multiples of the grid apart: their bit
// patterns (positions are >= 0, so the patterns order as the values) step by one integer, the
// stride. Such a straight run is written in blocks; the frame whose step leaves the binade, or
// reaches the loop end, closes it, and that step is the plain addition.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/audio/mix_loops.h"

namespace mix_loops {

// One frame: the double with the bit pattern `bits`.
inline void PositionAt(uint64_t bits, uint32_t* index, float* fraction) {
  const double p = std::bit_cast<double>(bits);
  const int32_t i = static_cast<int32_t>(p);
  *index = static_cast<uint32_t>(i);
  *fraction = static_cast<float>(p - static_cast<double>(i));
}

// Block(first, stride) walks the line first + j * stride; each Next(index, fraction) writes the
// next kSlack frames of it.
// The caller inlines it whole (flatten), so that it runs with the caller's instruction set.
template <class Block>
inline Advanced WalkPositions(double position, double advance, double loopEnd, int limit, uint32_t* index,
                              float* fraction) {
  const uint64_t loopEndBits = std::bit_cast<uint64_t>(loopEnd);
  int done = 0;
  while (done < limit) {
    const uint64_t first = std::bit_cast<uint64_t>(position);
    const uint64_t exponent = first >> 52;
    const double next = position + advance;
    const uint64_t nextBits = std::bit_cast<uint64_t>(next);
    // Zero, or a position far below any advance, or a step leaving the binade: one plain step.
    bool straight = exponent > 53 && nextBits >> 52 == exponent;
    if (straight) {
      // The advance halfway between two grid points: the sum rounds to the even one, so from an
      // even position on the step stays the same; from an odd one only this frame's is known.
      const double step = next - position;  // exact: both on the binade's grid
      const double halfGrid = std::bit_cast<double>((exponent - 53) << 52);
      straight = !(std::fabs(advance - step) == halfGrid && (first & 1) != 0);
    }
    if (!straight) {
      PositionAt(first, index + done, fraction + done);
      ++done;
      position = next;
      if (position >= loopEnd) break;
      continue;
    }
    const uint64_t stride = nextBits - first;
    if (stride == 0) {
      // The advance is below half the grid: the position stands still.
      for (; done < limit; ++done) PositionAt(first, index + done, fraction + done);
      break;
    }
    const uint64_t end = std::min(loopEndBits, (exponent + 1) << 52);
    // Frames first + j * stride below `end`, at most limit - done of them; at least the first.
    uint64_t last = first;  // the last frame of the run
    if (end - first <= kSlack * stride || limit - done < kSlack) {
      // A short run (the low binades after a loop end): frame by frame costs less than a block.
      for (;;) {
        PositionAt(last, index + done, fraction + done);
        ++done;
        if (done == limit || last + stride >= end) break;
        last += stride;
      }
    } else {
      Block block(first, stride);
      const uint64_t blockSpan = kSlack * stride;
      uint64_t start = first;  // the block's first frame, below end
      for (;;) {
        block.Next(index + done, fraction + done);
        const int room = limit - done;
        if (start + blockSpan - stride < end && room > kSlack) {
          done += kSlack;
          start += blockSpan;
          if (start < end) continue;
          last = start - stride;
          break;
        }
        int below = 1;  // counted without branches, which would mispredict at every run's end
        for (int k = 1; k < kSlack; ++k) below += start + static_cast<uint64_t>(k) * stride < end ? 1 : 0;
        below = std::min(below, room);
        done += below;
        last = start + static_cast<uint64_t>(below - 1) * stride;
        break;
      }
    }
    position = std::bit_cast<double>(last) + advance;
    if (position >= loopEnd) break;
  }
  return {done, position};
}

}  // namespace mix_loops
