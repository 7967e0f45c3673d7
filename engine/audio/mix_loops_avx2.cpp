// The AVX2 form of the mixer's inner loops. Only these functions are compiled for AVX2 (the rest
// of the program keeps the build's baseline), and the mixer calls them only on a processor that
// has it. Every operation is the one the baseline form does, lane by lane: exact integer steps,
// truncation, an exact difference, conversions rounded to nearest, and separate multiplies and
// adds in the same order (no fused multiply-add), so both forms give the same bits. Only the way
// the samples are fetched differs: eight frames close together shuffle them out of one 16-byte
// read.
#include "engine/audio/mix_loops.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "engine/audio/mix_runs.h"

#define MIX_AVX2 __attribute__((target("avx2")))

static_assert(kMixerSampleSlack >= 15, "a window of bytes from the last sample on stays inside the buffer");

namespace mix_loops {

namespace {

// Bytes read at once from a sound's samples.
constexpr int kWindow = 16;

// Four frames: whole parts and fractions of the doubles with the bit patterns `bits`.
MIX_AVX2 inline void FourPositions(__m256i bits, uint32_t* index, float* fraction) {
  const __m256d p = _mm256_castsi256_pd(bits);
  const __m128i whole = _mm256_cvttpd_epi32(p);
  // The whole part as a double straight from p (the same value as converting `whole` back).
  const __m256d truncated = _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m128 part = _mm256_cvtpd_ps(_mm256_sub_pd(p, truncated));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(index), whole);
  _mm_storeu_ps(fraction, part);
}

// A block of frames on a straight line, four to a register.
class Avx2Block {
 public:
  MIX_AVX2 Avx2Block(uint64_t first, uint64_t stride) {
    const auto s = static_cast<long long>(stride);
    low_ = _mm256_add_epi64(_mm256_set1_epi64x(static_cast<long long>(first)), _mm256_setr_epi64x(0, s, 2 * s, 3 * s));
    high_ = _mm256_add_epi64(low_, _mm256_set1_epi64x(4 * s));
    eight_ = _mm256_set1_epi64x(8 * s);
  }
  MIX_AVX2 void Next(uint32_t* index, float* fraction) {
    FourPositions(low_, index, fraction);
    FourPositions(high_, index + 4, fraction + 4);
    low_ = _mm256_add_epi64(low_, eight_);
    high_ = _mm256_add_epi64(high_, eight_);
  }

 private:
  __m256i low_, high_, eight_;
};

}  // namespace

MIX_AVX2 __attribute__((flatten)) Advanced PositionsAvx2(double position, double advance, double loopEnd, int limit,
                                                         uint32_t* index, float* fraction) {
  return WalkPositions<Avx2Block>(position, advance, loopEnd, limit, index, fraction);
}

MIX_AVX2 void AccumulateAvx2(const int8_t* samples, const uint32_t* index, const float* fraction, int count,
                             float left, float right, float* out) {
  const __m256 gains = _mm256_setr_ps(left, right, left, right, left, right, left, right);
  const __m256i firstHalf = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i secondHalf = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  // Byte shuffles that put byte r of a 16-byte window at the top of a lane, zeros below.
  const __m256i lowZeros = _mm256_set1_epi32(0x00808080);
  const __m256i nextByte = _mm256_set1_epi32(1 << 24);
  const __m256i lastStart = _mm256_set1_epi32(kWindow - 2);
  const int* base = reinterpret_cast<const int*>(samples);
  const int blocks = count & ~7;
  for (int f = 0; f < blocks; f += 8) {
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + f));
    __m256i s0, s1;
    // Eight frames close together (the usual case below twice the output rate) read their samples
    // from one window of bytes starting at the first frame's; others gather them one by one.
    const __m256i relative = _mm256_sub_epi32(at, _mm256_set1_epi32(static_cast<int>(index[f])));
    if (_mm256_testc_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(relative, lastStart), relative),
                           _mm256_set1_epi32(-1))) {
      const __m256i window =
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + index[f])));
      const __m256i pick = _mm256_or_si256(_mm256_slli_epi32(relative, 24), lowZeros);
      s0 = _mm256_srai_epi32(_mm256_shuffle_epi8(window, pick), 24);
      s1 = _mm256_srai_epi32(_mm256_shuffle_epi8(window, _mm256_add_epi32(pick, nextByte)), 24);
    } else {
      // Bytes i .. i + 3 of each frame: the first two are its two samples.
      const __m256i bytes = _mm256_i32gather_epi32(base, at, 1);
      s0 = _mm256_srai_epi32(_mm256_slli_epi32(bytes, 24), 24);
      s1 = _mm256_srai_epi32(_mm256_slli_epi32(bytes, 16), 24);
    }
    const __m256 slope = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(s1, s0)), _mm256_loadu_ps(fraction + f));
    const __m256 s = _mm256_add_ps(_mm256_cvtepi32_ps(s0), slope);
    // Each value twice, beside each other, against the gains left, right, left, right ...
    const __m256 low = _mm256_mul_ps(_mm256_permutevar8x32_ps(s, firstHalf), gains);
    const __m256 high = _mm256_mul_ps(_mm256_permutevar8x32_ps(s, secondHalf), gains);
    float* o = out + 2 * f;
    _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), low));
    _mm256_storeu_ps(o + 8, _mm256_add_ps(_mm256_loadu_ps(o + 8), high));
  }
  for (int f = blocks; f < count; ++f) {
    const int32_t s0 = samples[index[f]];
    const float s = static_cast<float>(s0) + static_cast<float>(samples[index[f] + 1] - s0) * fraction[f];
    out[2 * f] += s * left;
    out[2 * f + 1] += s * right;
  }
}

}  // namespace mix_loops

#undef MIX_AVX2

#endif
