#include "engine/audio/mix_loops.h"

#include <bit>
#include <cstring>

#include "engine/audio/mix_runs.h"

namespace mix_loops {

namespace {

// Inner loops of a fixed number of frames, which the compiler turns into vector code.
constexpr int kBlock = kSlack;

// The two signed samples of two bytes read from memory at once (sign-extended by shifts, which
// vector code does four at a time).
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
int32_t LowByte(uint32_t pair) { return static_cast<int32_t>(pair << 24) >> 24; }
int32_t HighByte(uint32_t pair) { return static_cast<int32_t>(pair << 16) >> 24; }
uint32_t ReadPair(const int8_t* at) {
  uint16_t bytes;
  std::memcpy(&bytes, at, 2);
  return bytes;
}
int32_t FirstOfPair(uint32_t pair) { return kLittleEndian ? LowByte(pair) : HighByte(pair); }
int32_t SecondOfPair(uint32_t pair) { return kLittleEndian ? HighByte(pair) : LowByte(pair); }

bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();  // may run before the library's own start-up code
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// A block of frames on a straight line, one at a time (the compiler vectorises the block).
class BaselineBlock {
 public:
  BaselineBlock(uint64_t first, uint64_t stride) : bits_(first), stride_(stride) {}
  void Next(uint32_t* __restrict index, float* __restrict fraction) {
    for (int k = 0; k < kBlock; ++k) {
      PositionAt(bits_, index + k, fraction + k);
      bits_ += stride_;
    }
  }

 private:
  uint64_t bits_;
  const uint64_t stride_;
};

}  // namespace

__attribute__((flatten)) Advanced PositionsBaseline(double position, double advance, double loopEnd, int limit,
                                                   uint32_t* index, float* fraction) {
  return WalkPositions<BaselineBlock>(position, advance, loopEnd, limit, index, fraction);
}

// The pointers never alias (restrict), which lets the compiler vectorise the loops.
void AccumulateBaseline(const int8_t* __restrict samples, const uint32_t* __restrict index,
                        const float* __restrict fraction, int count, float left, float right, float* __restrict out) {
  uint32_t pair[kOwnAudioBufferFrames];  // samples[i] and samples[i + 1], as two bytes lie in memory
  for (int done = 0; done < count; done += kOwnAudioBufferFrames) {
    const int n = count - done < kOwnAudioBufferFrames ? count - done : kOwnAudioBufferFrames;
    const uint32_t* at = index + done;
    const int fours = n & ~3;
    for (int f = 0; f < fours; f += 4) {
      pair[f] = ReadPair(samples + at[f]);
      pair[f + 1] = ReadPair(samples + at[f + 1]);
      pair[f + 2] = ReadPair(samples + at[f + 2]);
      pair[f + 3] = ReadPair(samples + at[f + 3]);
    }
    for (int f = fours; f < n; ++f) pair[f] = ReadPair(samples + at[f]);
    const float* fr = fraction + done;
    float* o = out + 2 * done;
    const int blocks = n & ~(kBlock - 1);
    for (int f = 0; f < blocks; ++f) {
      const int32_t s0 = FirstOfPair(pair[f]);
      const float s = static_cast<float>(s0) + static_cast<float>(SecondOfPair(pair[f]) - s0) * fr[f];
      o[2 * f] += s * left;
      o[2 * f + 1] += s * right;
    }
    for (int f = blocks; f < n; ++f) {
      const int32_t s0 = FirstOfPair(pair[f]);
      const float s = static_cast<float>(s0) + static_cast<float>(SecondOfPair(pair[f]) - s0) * fr[f];
      o[2 * f] += s * left;
      o[2 * f + 1] += s * right;
    }
  }
}

Loops MixLoopsFor(MixerLoops form) {
  [[maybe_unused]] static const bool avx2 = HasAvx2();
  switch (form) {
    case MixerLoops::kBaseline:
      return {PositionsBaseline, AccumulateBaseline};
    case MixerLoops::kAvx2:
#if defined(__x86_64__) || defined(__i386__)
      if (avx2) return {PositionsAvx2, AccumulateAvx2};
#endif
      break;
  }
  return {nullptr, nullptr};
}

}  // namespace mix_loops
