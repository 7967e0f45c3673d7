// audiogen: makes the binary audio files of the sample data folder from nothing but code and text.
//   audiogen wavetable OUT              the tracker's wave table (100 waves x 256 signed bytes)
//   audiogen song IN.txt OUT.org        an Organya song from a text description (song_text.h)
//   audiogen drum KIND OUT.wav          an 8-bit mono drum sample: bass, snare, hihat, tom
//   audiogen piece KIND OUT.wav         16-bit stereo PCM of the streamed sample piece: intro, loop
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/organya_song.h"
#include "engine/audio/wave_image.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "tools/audiogen/song_text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise, independent of any library generator.
struct Noise {
  // Both callers start a fresh generator from this fixed seed, so repeated runs give the same
  // noise bytes.
  uint32_t state = 0x12345678u;
  double Next() {  // -1..1
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus. The result uses the
    // upper 24 bits, since the low bits of such a generator repeat after short periods. Dividing
    // by 2^23 gives 0 up to just under 2, so 1.0 itself is not reached.
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// Returns the process exit code, which main passes straight on: 0 when written, 1 after printing
// the error.
int Write(const char* path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!win32::WriteFileReplacing(win32::Utf8ToWide(path), bytes.data(), bytes.size(), &error)) {
    std::fprintf(stderr, "audiogen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Wave w: ten base shapes, each blended with a higher sine harmonic for the following tens.
double BaseShape(int shape, int i, Noise& noise) {
  const double x = i / 256.0;
  switch (shape) {
    case 0: return std::sin(2 * kPi * x);
    // Triangle in three straight pieces that meet: 0 at x = 0, 1 at 0.25, -1 at 0.75, then back
    // towards 0.
    case 1: return x < 0.25 ? 4 * x : (x < 0.75 ? 2 - 4 * x : 4 * x - 4);
    case 2: return 2 * x - 1;
    case 3: return 1 - 2 * x;
    case 4: return x < 0.5 ? 1 : -1;
    case 5: return x < 0.25 ? 1 : -1;
    case 6: return x < 0.125 ? 1 : -1;
    // The only shape that draws from the generator, one value per sample. The state carries on
    // between waves, so waves 7, 17, 27 and so on get different noise, and changing the loop order
    // in WaveTable would change them.
    case 7: return noise.Next();
    case 8: return 0.6 * std::sin(2 * kPi * x) + 0.4 * std::sin(4 * kPi * x);
    default: return 0.7 * std::sin(2 * kPi * x) + 0.3 * std::sin(6 * kPi * x);
  }
}

std::vector<uint8_t> WaveTable() {
  std::vector<uint8_t> out;
  Noise noise;
  for (int w = 0; w < 100; ++w) {
    // Wave 37, for example, is shape 7 with a blend of 0.15 of the 4th harmonic. Waves 0 to 9 have
    // a blend of 0 and stay pure, and the last ten reach 0.45.
    const int harmonic = w / 10 + 1;
    const double blend = (w / 10) * 0.05;
    for (int i = 0; i < 256; ++i) {
      const double v = (1 - blend) * BaseShape(w % 10, i, noise) +
                       blend * std::sin(2 * kPi * harmonic * i / 256.0);
      // Full scale is 64, half the signed byte range. A value of -0.5 becomes -32, stored as byte
      // 224.
      const long s = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 64);
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(s)));
    }
  }
  return out;
}

bool Drum(const std::string& kind, std::vector<uint8_t>& samples) {
  constexpr int rate = 22050;
  Noise noise;
  // For the hihat, phase holds the previous noise value instead of an angle.
  double seconds = 0, phase = 0;
  if (kind == "bass") seconds = 0.25;
  else if (kind == "snare") seconds = 0.2;
  else if (kind == "hihat") seconds = 0.06;
  else if (kind == "tom") seconds = 0.3;
  else return false;
  const int n = static_cast<int>(seconds * rate);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The time constant is a quarter of the duration, so every kind ends near exp(-4), about 2% of
    // its starting level.
    const double decay = std::exp(-t / (seconds / 4));
    double v = 0;
    if (kind == "bass") {
      // The pitch falls from 130 Hz towards 40 Hz. Adding up the angle step by step keeps the sine
      // continuous while the frequency changes; sin(2 * kPi * f * t) with a moving f would give a
      // different pitch.
      phase += 2 * kPi * (40 + 90 * std::exp(-t * 30)) / rate;
      v = std::sin(phase);
    } else if (kind == "snare") {
      phase += 2 * kPi * 180 / rate;
      v = 0.6 * noise.Next() + 0.4 * std::sin(phase);
    } else if (kind == "hihat") {
      const double a = noise.Next();
      v = a - 0.9 * phase;  // crude high-pass
      phase = a;
    } else {
      phase += 2 * kPi * (90 + 60 * std::exp(-t * 12)) / rate;
      v = std::sin(phase);
    }
    // The hihat difference can reach 1.9 in size, hence the clamp after the decay. 8-bit WAV
    // samples are unsigned with silence at 128, so the output stays within 8 to 248.
    const long s = std::lround(std::fmax(-1.0, std::fmin(1.0, v * decay)) * 120) + 128;
    samples.push_back(static_cast<uint8_t>(s));
  }
  return true;
}

// A calm chord progression: the intro rises once, the loop part cycles four chords.
bool Piece(const std::string& kind, std::vector<uint8_t>& pcm) {
  constexpr int rate = 44100;
  struct Chord {
    double root, third, fifth;
  };
  const std::vector<Chord> intro = {{220.0, 277.18, 329.63}, {246.94, 311.13, 369.99}};
  const std::vector<Chord> loop = {
      {261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}};
  const std::vector<Chord>* chords = kind == "intro" ? &intro : (kind == "loop" ? &loop : nullptr);
  if (chords == nullptr) return false;
  constexpr double chordSeconds = 1.0;
  for (size_t c = 0; c < chords->size(); ++c) {
    const Chord& chord = (*chords)[c];
    const int n = static_cast<int>(chordSeconds * rate);
    for (int i = 0; i < n; ++i) {
      // Time runs on across chords for the oscillators, while local restarts at each chord for the
      // envelope.
      const double t = (static_cast<double>(c) * n + i) / rate;
      const double local = static_cast<double>(i) / rate;
      // Fades each chord in and out over 50 ms; at local = 0.025 the factor is 0.5. Chords start
      // at zero and end almost there, so neither a chord change nor the wrap of the loop jumps.
      const double env = std::fmin(1.0, local * 20) * std::fmin(1.0, (chordSeconds - local) * 20);
      const double left = std::sin(2 * kPi * chord.root * t) * 0.5 + std::sin(2 * kPi * chord.third * t) * 0.3;
      const double right = std::sin(2 * kPi * chord.fifth * t) * 0.5 + std::sin(2 * kPi * chord.third * t) * 0.3;
      for (double v : {left, right}) {
        // The two sine weights add up to 0.8, so the peak is about 7200, well inside 16 bits.
        const int16_t s = static_cast<int16_t>(std::lround(v * env * 9000));
        // Low byte first, left before right, as WAV PCM expects: four bytes per frame.
        pcm.push_back(static_cast<uint8_t>(s));
        pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
      }
    }
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: audiogen wavetable OUT | song IN.txt OUT.org | drum KIND OUT.wav | "
               "piece KIND OUT.wav\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Makes sure argv[1] and argv[2] exist before they are read below.
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "wavetable" && argc == 3) return Write(argv[2], WaveTable());
  if (command == "song" && argc == 4) {
    std::vector<uint8_t> text;
    std::string error;
    if (!win32::ReadWholeFile(win32::Utf8ToWide(argv[2]), text, &error)) {
      std::fprintf(stderr, "audiogen: %s\n", error.c_str());
      return 1;
    }
    OrgSong song;
    if (!ParseSongText(std::string(text.begin(), text.end()), song, &error)) {
      std::fprintf(stderr, "audiogen: %s: %s\n", argv[2], error.c_str());
      return 1;
    }
    return Write(argv[3], EncodeOrganyaSong(song));
  }
  if (command == "drum" && argc == 4) {
    std::vector<uint8_t> samples;
    if (!Drum(argv[2], samples)) return Usage();
    // The rate, channel count and sample width must match what Drum produces, because the sample
    // bytes carry none of them. The same goes for Piece below.
    return Write(argv[3], MakeWaveImage(1, 1, 22050, 8, samples));
  }
  if (command == "piece" && argc == 4) {
    std::vector<uint8_t> pcm;
    if (!Piece(argv[2], pcm)) return Usage();
    return Write(argv[3], MakeWaveImage(1, 2, 44100, 16, pcm));
  }
  return Usage();
}
