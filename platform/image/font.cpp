// SDL_ttf fonts and the once-per-process start of SDL, SDL_ttf and SDL_mixer.
#include "platform/image/font.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <mutex>

namespace image {

Font::~Font() {
  // A font can outlive SDL_ttf, for example in a shared_ptr released late. Closing it after the
  // library has shut down would touch freed library state, so the close is skipped then.
  if (font_ && TTF_WasInit()) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

std::shared_ptr<Font> Font::Open(const std::string& utf8Path, int pointSize, std::string* error) {
  if (!TTF_WasInit()) {
    if (error != nullptr) *error = "SDL_ttf is not started";
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(utf8Path.c_str(), pointSize);
  if (!font) {
    if (error != nullptr) *error = TTF_GetError();
    return nullptr;
  }
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  return std::shared_ptr<Font>(new Font(font));
}

int Font::LineHeight() const { return TTF_FontLineSkip(static_cast<TTF_Font*>(font_)); }

bool Font::RenderGlyph(uint16_t codeUnit, bool solid, DecodedImage* out) const {
  SDL_Color white{255, 255, 255, 255};
  auto* font = static_cast<TTF_Font*>(font_);
  // The solid renderer gives a palette surface and the blended one a 32-bit surface; SurfaceToRgba
  // brings both to the same byte order.
  SDL_Surface* surface = solid ? TTF_RenderGlyph_Solid(font, codeUnit, white)
                               : TTF_RenderGlyph_Blended(font, codeUnit, white);
  if (!surface) return false;
  bool ok = SurfaceToRgba(surface, out, nullptr);
  SDL_FreeSurface(surface);
  return ok;
}

// Takes 32 bits so that characters above U+FFFF, such as U+1F600, fit in one call; in UTF-16 they
// would be two code units.
bool Font::RenderCodePoint(char32_t codePoint, const uint8_t (&rgba)[4], DecodedImage* out) const {
  const SDL_Color colour{rgba[0], rgba[1], rgba[2], rgba[3]};
  SDL_Surface* surface =
      TTF_RenderGlyph32_Blended(static_cast<TTF_Font*>(font_), Uint32(codePoint), colour);
  if (!surface) return false;
  // The pixels are copied, so the surface is freed here whether or not the conversion worked.
  bool ok = SurfaceToRgba(surface, out, nullptr);
  SDL_FreeSurface(surface);
  return ok;
}

int Font::TextWidth(const std::string& utf8) const {
  int w = 0, h = 0;
  // -1 keeps a failed measurement apart from a real width of 0.
  if (TTF_SizeUTF8(static_cast<TTF_Font*>(font_), utf8.c_str(), &w, &h) != 0) return -1;
  return w;
}

SdlStartFailure StartSdlLibrariesOnce() {
  // Concurrent first callers wait in call_once until the start is finished, so none of them reads
  // `result` half way.
  static std::once_flag once;
  static SdlStartFailure result = SdlStartFailure::None;
  std::call_once(once, [] {
    // Every subsystem when it starts; only what drawing needs must start: a machine without
    // audio (or haptics, controllers, sensors) still runs the game.
    bool started = SDL_Init(SDL_INIT_EVERYTHING) == 0;
    if (!started) {
      // One failing subsystem fails the whole SDL_Init, so the optional ones are retried one by
      // one with their results ignored. The required three then share one call that must succeed.
      for (Uint32 flag : {SDL_INIT_AUDIO, SDL_INIT_JOYSTICK, SDL_INIT_HAPTIC,
                          SDL_INIT_GAMECONTROLLER, SDL_INIT_SENSOR}) {
        SDL_InitSubSystem(flag);
      }
      started = SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
      result = SdlStartFailure::Sdl;
    } else if (TTF_Init() != 0) {
      result = SdlStartFailure::Ttf;
    } else if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
      // Mix_Init returns the set of decoders available, not an error code, so the Ogg bit is
      // tested. It opens no audio device.
      result = SdlStartFailure::Mixer;
    }
  });
  return result;
}

}  // namespace image
