/*
 * Checks the text conversions, the comma list parser and the parallax scale, where the conversions
 * reuse the caller's vector, so the returned count with its NUL, not the vector's size, tells how
 * much is current.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/resource/parallax.h"
#include "engine/resource/text_conversion.h"

TEST(TextConversion, BuffersGrowButNeverShrink) {
  std::vector<char> bytes;
  EXPECT_EQ(WideToUtf8(L"雾沼x", bytes), 8);  // 3 + 3 + 1 bytes and the NUL
  EXPECT_STREQ(bytes.data(), "雾沼x");
  EXPECT_EQ(WideToUtf8(L"a", bytes), 2);
  EXPECT_EQ(bytes.size(), 8u);
  EXPECT_STREQ(bytes.data(), "a");

  std::vector<wchar_t> wide;
  EXPECT_EQ(Utf8ToWide("雾沼x", wide), 4);
  EXPECT_EQ(std::wstring(wide.data()), L"雾沼x");
  EXPECT_EQ(Utf8ToWide("", wide), 1);
  EXPECT_EQ(wide.size(), 4u);
  EXPECT_EQ(Utf8ToWide("\xFF", wide), 2);
  EXPECT_EQ(wide[0], L'\uFFFD');
}

TEST(ParseCommaIntList, Cases) {
  struct Case {
    const wchar_t* text;
    bool ok;
    std::vector<int> values;
  };
  const Case cases[] = {
      {L"3,5,7", true, {3, 5, 7}},
      {L"3,,7", false, {3}},
      {L"", true, {}},
      {L"12abc", true, {12}},
      {L" -4, +6", true, {-4, 6}},
      {L"1,", false, {1}},
      {L"1,99999999999", false, {1}},
      {L"x", false, {}},
  };
  for (const Case& c : cases) {
    // The 42 must disappear in each case, even for empty text; on failure the numbers read before
    // the bad item remain, as "3,,7" leaves 3.
    std::vector<int> out{42};
    EXPECT_EQ(ParseCommaIntList(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.values) << c.text;
  }
}

TEST(ParallaxScale, Values) {
  EXPECT_FLOAT_EQ(ParallaxScale(0.0f), 1.0f);
  // Both -16 and -20 give the value at -15.9, so these inputs share a lower limit.
  EXPECT_EQ(ParallaxScale(-16.0f), ParallaxScale(-15.9f));
  EXPECT_EQ(ParallaxScale(-20.0f), ParallaxScale(-15.9f));
  EXPECT_GT(ParallaxScale(-8.0f), 1.0f);
  EXPECT_LT(ParallaxScale(16.0f), 1.0f);
  EXPECT_FLOAT_EQ(ParallaxScale(16.0f), 2.0f * std::atan(std::tan(0.5f) / 2.0f));
}
