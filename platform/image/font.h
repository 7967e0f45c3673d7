// TrueType fonts through SDL_ttf. A Font owns its TTF_Font; glyphs come out as RGBA pictures
// (white text, coverage in alpha for blended rendering). Thread: the thread that started SDL_ttf.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image/image.h"

namespace image {

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens `utf8Path` at `pointSize`; null when it does not open (or SDL_ttf is not started), with
  // the font library's reason in `error` when given.
  static std::shared_ptr<Font> Open(const std::string& utf8Path, int pointSize,
                                    std::string* error = nullptr);

  // Renders one UTF-16 code unit in white: `solid` for the unsmoothed renderer, otherwise
  // blended. The picture's width is the glyph's advance and its height the font's line height.
  // False when nothing could be rendered.
  bool RenderGlyph(uint16_t codeUnit, bool solid, DecodedImage* out) const;
  int LineHeight() const;
  // Renders one whole code point with the blended renderer in the colour (r, g, b, a bytes).
  // The picture's width is the glyph's advance and its height the font's line height.
  // False when nothing could be rendered.
  bool RenderCodePoint(char32_t codePoint, const uint8_t (&rgba)[4], DecodedImage* out) const;
  // The width of a UTF-8 text rendered on one line; -1 when it cannot be measured.
  int TextWidth(const std::string& utf8) const;

 private:
  explicit Font(void* font) : font_(font) {}
  void* font_;  // TTF_Font
};

// Starts SDL (every subsystem that starts; timer, events and video must), SDL_ttf and SDL_mixer
// with Ogg Vorbis support, once per process. Returns what failed at the first call (later calls
// return the same result).
enum class SdlStartFailure { None, Sdl, Ttf, Mixer };
SdlStartFailure StartSdlLibrariesOnce();

}  // namespace image
