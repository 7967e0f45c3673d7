/*
 * Converts layer colours and light values to and from the texts and slider positions of the layer
 * dialog. Each pair of functions must keep the same scale in both directions.
 */
#include "editor/map/layer_colour.h"

#include <cstdio>
#include <cwchar>

RgbaParse ParseRgbaPairs(const std::wstring& text) {
  RgbaParse result;
  const size_t length = text.size();
  for (size_t pair = 0; pair < 4; ++pair) {
    const size_t first = pair * 2;
    if (length <= first) break;
    wchar_t digits[3] = {text[first], first + 1 < length ? text[first + 1] : L'0', 0};
    unsigned value = 0;
    // "%x" as the C library reads it: blanks skipped, a sign taken; no digits leaves 0.
    if (std::swscanf(digits, L"%x", &value) == EOF) {
      result.blankPair = true;
      break;
    }
    // The first pair lands in the lowest byte: "ff80" gives 0x000080ff. The mask also cuts a
    // signed "-1" to ff.
    result.color |= (value & 0xffu) << (8 * pair);
  }
  return result;
}

std::wstring FormatRgbaText(uint32_t color) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%02x%02x%02x%02x", color & 0xffu, (color >> 8) & 0xffu,
                (color >> 16) & 0xffu, color >> 24);
  return text;
}

int LightSliderPos(LightField field, float value) {
  if (field == LightField::DayLight || field == LightField::LightConst) return int(value * 1000.0f);
  // A shift of 0.25 gives 625; fractions are cut off.
  return int((value + 1.0f) * 500.0f);
}

float LightFromSlider(LightField field, int pos) {
  if (field == LightField::DayLight || field == LightField::LightConst) return float(pos) / 1000.0f;
  return float(pos) / 500.0f - 1.0f;
}
