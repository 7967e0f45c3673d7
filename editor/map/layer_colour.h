// The colour and light texts of the layer properties dialog.
// Colour: Color holds R | G << 8 | B << 16 | A << 24; its text is eight hexadecimal digits
// RRGGBBAA. Light sliders: DayLight and LightConst as value x 1000, the H, S and V shifts as
// (value + 1) x 500.
// Thread: any.
#pragma once

#include <cstdint>
#include <string>

struct RgbaParse {
  uint32_t color = 0;
  bool blankPair = false;  // a present pair read as nothing (blanks only); it and later pairs are 0
};

// Pairs of two characters (a lone last character gets "0" appended: "f" is "f0"), read as
// hexadecimal numbers that keep their low 8 bits; absent pairs are 0, characters after the eighth
// are ignored. So "ff8000ff" is R 255, G 128, B 0, A 255 and "ff8000" has alpha 0.
RgbaParse ParseRgbaPairs(const std::wstring& text);
inline uint32_t ParseRgbaText(const std::wstring& text) { return ParseRgbaPairs(text).color; }
// "rrggbbaa", lower-case.
std::wstring FormatRgbaText(uint32_t color);

enum class LightField { DayLight, HueShift, SaturationShift, ValueShift, LightConst };
int LightSliderPos(LightField field, float value);
float LightFromSlider(LightField field, int pos);
