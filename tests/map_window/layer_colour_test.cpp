/*
 * Checks the conversions between colour text and a packed 32-bit colour, and between light values
 * and slider positions. The text lists red, green, blue and alpha as hex pairs, while the number
 * holds red in its lowest byte, so the pairs appear reversed in the expected values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/map/layer_colour.h"

TEST(LayerColour, RgbaText) {
  struct Case {
    std::wstring text;
    uint32_t color;
    bool blank;
  };
  const Case cases[] = {
      {L"ff8000ff", 0xff0080ffu, false},
      {L"ff8000", 0x000080ffu, false},        // alpha 0
      {L"f", 0x000000f0u, false},             // "f0"
      {L"0102033", 0x30030201u, false},       // lone last "3": "30"
      {L"01020304ffff", 0x04030201u, false},  // past the eighth character: ignored
      {L"FF00", 0x000000ffu, false},
      {L"zz10", 0x00001000u, false},          // no digits: 0, reading goes on
      {L"10  20", 0x00000010u, true},         // a blank pair ends the reading
      {L"", 0u, false},
  };
  for (const Case& c : cases) {
    const RgbaParse parsed = ParseRgbaPairs(c.text);
    EXPECT_EQ(parsed.color, c.color) << c.text.size();
    EXPECT_EQ(parsed.blankPair, c.blank) << c.text.size();
    EXPECT_EQ(ParseRgbaText(c.text), c.color);
  }
  EXPECT_EQ(FormatRgbaText(0xff0080ffu), L"ff8000ff");
  // Red is the low byte, so 0a comes first, and each byte keeps its leading zero.
  EXPECT_EQ(FormatRgbaText(0x0000000au), L"0a000000");
}

TEST(LayerColour, LightSliders) {
  struct Case {
    LightField field;
    float value;
    int pos;
    const char* shown;  // "%f" of the slider's value
  };
  // Day light and light const use value x 1000, so 0.1234 gives 123 and comes back as 0.123. The
  // three shifts run from -1 to 1 and use (value + 1) x 500, so 0.5 gives 750.
  const Case cases[] = {
      {LightField::DayLight, 0.1234f, 123, "0.123000"},
      {LightField::LightConst, 1.0f, 1000, "1.000000"},
      {LightField::HueShift, 0.0f, 500, "0.000000"},
      {LightField::SaturationShift, -1.0f, 0, "-1.000000"},
      {LightField::ValueShift, 0.5f, 750, "0.500000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LightSliderPos(c.field, c.value), c.pos);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%f", double(LightFromSlider(c.field, c.pos)));
    EXPECT_STREQ(shown, c.shown);
  }
}
