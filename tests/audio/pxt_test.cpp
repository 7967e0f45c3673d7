/*
 * Checks the synthesiser that turns up to four text-described channels into 8-bit unsigned
 * samples, where 128 is silence, and packs them into a wave image. Flat builds channels in memory,
 * Render plays one channel alone, and Samples strips the header of a built wave so that a mix can
 * be compared with its separately rendered parts. ChannelText writes a channel in the file's text
 * form, which lets the parser be tested by a round trip. The tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/pxt_synth.h"

namespace {

// A channel with a constant envelope of `level` over the whole sound.
PxtChannel Flat(int model, double freq, int top, int size, int level = 64) {
  PxtChannel c;
  c.use = 1;
  c.size = size;
  c.main = {model, freq, top, 0};
  c.initial = level;
  // The envelope has 256 entries, so an end point at 256 lies just past the last one and the level
  // holds to the end.
  c.cx = 256;
  c.cy = level;
  return c;
}

// The size must not be negative here, since it sizes the vector; negative lengths are tested
// through BuildPxtWave instead. A failed render is recorded with EXPECT_TRUE because ASSERT_TRUE
// cannot be used in a function that returns a value.
std::vector<uint8_t> Render(const PxtChannel& c) {
  std::vector<uint8_t> out(c.size);
  EXPECT_TRUE(RenderPxtChannel(c, out.data()));
  return out;
}

// Needs a wave of at least 44 bytes; an empty result would put the start iterator out of range.
std::vector<uint8_t> Samples(const std::vector<uint8_t>& wave) {
  return std::vector<uint8_t>(wave.begin() + 44, wave.end());
}

// The second pitch has no line here; it belongs to the separate "->" line that ends the text.
std::string ChannelText(const PxtChannel& c) {
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                "use  :%d\nsize :%d\nmain_model   :%d\nmain_freq    :%f\nmain_top     :%d\n"
                "main_offset  :%d\npitch_model  :%d\npitch_freq   :%f\npitch_top    :%d\n"
                "pitch_offset :%d\nvolume_model :%d\nvolume_freq  :%f\nvolume_top   :%d\n"
                "volume_offset:%d\ninitialY:%d\nax      :%d\nay      :%d\nbx      :%d\n"
                "by      :%d\ncx      :%d\ncy      :%d\n\n",
                c.use, c.size, c.main.model, c.main.freq, c.main.top, c.main.offset,
                c.pitch.model, c.pitch.freq, c.pitch.top, c.pitch.offset, c.volume.model,
                c.volume.freq, c.volume.top, c.volume.offset, c.initial, c.ax, c.ay, c.bx, c.by,
                c.cx, c.cy);
  return buf;
}

}  // namespace

TEST(PxtWaveTables, KnownEntries) {
  struct Case {
    int model, index, value;
  };
  // Models 6 and -1 lie outside the known ones and must read as 0.
  const Case cases[] = {
      {0, 0, 0},    {0, 64, 63},   {0, 192, -63}, {1, 10, 10},   {1, 64, 64},  {1, 191, -63},
      {1, 255, -1}, {2, 0, -64},   {2, 255, 63},  {3, 0, 64},    {3, 255, -63}, {4, 127, 64},
      {4, 128, -64}, {5, 0, 19},   {6, 0, 0},     {-1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PxtWave(c.model, c.index), c.value) << c.model << "/" << c.index;
}

TEST(PxtRender, SquareWaveAtFullEnvelope) {
  const auto out = Render(Flat(4, 1.0, 64, 256));
  // One cycle over 256 samples: 128 + 64 = 192 in the first half, 128 - 64 = 64 in the second.
  for (int j = 0; j < 256; ++j) EXPECT_EQ(out[j], j < 128 ? 192 : 64) << j;
}

TEST(PxtRender, ZeroEnvelopeAndUnknownModelsAreSilent) {
  for (const PxtChannel& c : {Flat(4, 1.0, 64, 300, 0), Flat(9, 1.0, 64, 300), Flat(-3, 1.0, 64, 300)}) {
    const auto out = Render(c);
    for (uint8_t s : out) ASSERT_EQ(s, 128);
  }
}

TEST(PxtRender, EnvelopePositionsOutsideTheTableAreClamped) {
  PxtChannel c = Flat(4, 1.0, 64, 512);
  c.ax = 100000;
  c.ay = 64;
  c.bx = -5;
  c.cx = 999;
  const auto out = Render(c);  // must not write outside the 256-entry envelope
  EXPECT_EQ(out.size(), 512u);
  PxtChannel huge[4] = {c, {}, {}, {}};
  // Only the length is asked for, so nothing of this size is rendered.
  huge[0].size = 1 << 30;
  EXPECT_EQ(PxtSoundLength(huge), kPxtMaxSamples);
}

TEST(PxtRender, ExtremeEnvelopeLevelsRiseWithoutWrapping) {
  // The first segment climbs from near INT_MIN to INT_MAX in two steps: halfway it is at 49.5.
  PxtChannel c = Flat(4, 0.0, 64, 256);
  // The rise to 2147483647 is 4294967195, more than a 32-bit int holds. Entry 1 is (-2147483548 +
  // 2147483647) / 2 = 49.5, cut to 49, and frequency 0 keeps the wave at its first, full-scale
  // value.
  c.initial = -2147483548;
  c.ax = 2;
  c.ay = 2147483647;
  c.bx = 2;
  c.by = 0;
  c.cx = 2;
  c.cy = 0;
  const auto out = Render(c);
  EXPECT_EQ(out[1], 128 + 49);
}

TEST(PxtBuild, ChannelsOfDifferentLengthsMix) {
  PxtChannel channels[4] = {Flat(4, 1.0, 32, 100), Flat(4, 2.0, 32, 200), {}, {}};
  const auto wave = BuildPxtWave(channels, 2);
  ASSERT_EQ(wave.size(), 44u + 200u);
  EXPECT_EQ(std::memcmp(wave.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its first 8 bytes: 200 samples + 36 = 236. Two bytes are enough to
  // compare because the values stay below 65536.
  EXPECT_EQ(wave[4] | (wave[5] << 8), 236);
  EXPECT_EQ(wave[24] | (wave[25] << 8), 22050);
  EXPECT_EQ(wave[34], 8);
  EXPECT_EQ(wave[40] | (wave[41] << 8), 200);
  const auto second = Render(channels[1]);
  const auto mixed = Samples(wave);
  for (int j = 100; j < 200; ++j) EXPECT_EQ(mixed[j], second[j]) << j;  // second channel alone
  const auto first = Render(channels[0]);
  // Both samples carry the 128 bias, so one is taken off: 160 + 160 - 128 = 192.
  EXPECT_EQ(mixed[0], first[0] + second[0] - 128);
}

TEST(PxtBuild, FullScaleChannelsSaturate) {
  PxtChannel channels[4] = {Flat(4, 1.0, 64, 256), Flat(4, 1.0, 64, 256), {}, {}};
  const auto mixed = Samples(BuildPxtWave(channels, 2));
  // 128 + 64 + 64 = 256 is one too many for a byte and must clip to 255 instead of wrapping to 0;
  // the low half reaches exactly 0.
  EXPECT_EQ(mixed[0], 255);
  EXPECT_EQ(mixed[200], 0);
}

TEST(PxtBuild, NothingToPlayGivesNoWave) {
  PxtChannel none[4] = {};
  EXPECT_TRUE(BuildPxtWave(none, 0).empty());
  PxtChannel empty[4] = {Flat(4, 1.0, 64, 0), {}, {}, {}};
  EXPECT_TRUE(BuildPxtWave(empty, 1).empty());
  PxtChannel negative[4] = {Flat(4, 1.0, 64, -50), {}, {}, {}};
  EXPECT_TRUE(BuildPxtWave(negative, 1).empty());
}

TEST(PxtParse, ReadsChannelsAndTheSecondPitchLine) {
  PxtChannel a = Flat(4, 1.0, 64, 256);
  a.pitch = {1, 2.5, 12, 3};
  a.volume = {0, 4.0, 10, 0};
  a.ax = 10;
  a.ay = 20;
  a.bx = 30;
  a.by = 40;
  PxtChannel b = Flat(0, 440.0, 32, 1000);
  const PxtChannel off;
  std::string text = ChannelText(a) + ChannelText(b) + ChannelText(off) + ChannelText(off);

  PxtChannel parsed[4];
  ASSERT_TRUE(ParsePxtText(text, parsed));
  EXPECT_EQ(parsed[0].size, 256);
  EXPECT_EQ(parsed[0].pitch.model, 1);
  EXPECT_DOUBLE_EQ(parsed[0].pitch.freq, 2.5);
  EXPECT_EQ(parsed[0].by, 40);
  EXPECT_EQ(parsed[0].cy, 64);
  EXPECT_DOUBLE_EQ(parsed[1].main.freq, 440.0);
  EXPECT_EQ(parsed[2].use, 0);
  EXPECT_EQ(parsed[0].pitch2.top, 0);  // no "->" line: no second pitch
  EXPECT_EQ(CountUsedPxtChannels(parsed), 2);

  // Without the "->" line the second pitch has no effect on the samples.
  const auto before = Render(parsed[0]);
  // Four numbers per channel: model, frequency, top, offset. The second group sets channel 1, and
  // the last group's 8 is channel 3's offset.
  text += "-> {4,8.0,0,0,1,2.0,5,6,0,0.0,0,0,3,1.5,7,8}\n";
  ASSERT_TRUE(ParsePxtText(text, parsed));
  EXPECT_EQ(parsed[1].pitch2.model, 1);
  EXPECT_DOUBLE_EQ(parsed[1].pitch2.freq, 2.0);
  EXPECT_EQ(parsed[3].pitch2.offset, 8);
  EXPECT_EQ(Render(parsed[0]), before);  // top 0: still no effect

  EXPECT_FALSE(ParsePxtText("", parsed));
  // Cut inside a channel: no description. Cut between two channels: the channels before it.
  EXPECT_FALSE(ParsePxtText(text.substr(0, ChannelText(a).size() / 2), parsed));
  // Ten more characters end inside the second channel's size line, which fails the whole parse
  // although the first channel is complete.
  EXPECT_FALSE(ParsePxtText(text.substr(0, ChannelText(a).size() + 10), parsed));
  ASSERT_TRUE(ParsePxtText(text.substr(0, ChannelText(a).size()), parsed));
  // An earlier parse filled two used channels in the same array, so a count of 1 also shows that a
  // channel absent from the text does not stay in use.
  EXPECT_EQ(CountUsedPxtChannels(parsed), 1);
  EXPECT_FALSE(ParsePxtFile(L"./no/such.pxt", parsed));
}
