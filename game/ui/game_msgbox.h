// GameMsgbox: the message box of one running game. The event scripts fill it with text, text
// styles, a face picture, key waits and the yes/no choice; the owning game updates it once per
// frame after its event runner, draws it last and rebuilds its textures when the window resizes.
//
// Text is typed one character at a time into one of two render targets of three lines each,
// every character rendered once; the fourth line starts the second target below the first and
// the pair scrolls up smoothly; the targets then take turns, so text grows without limit in a
// fixed amount of texture memory. While text is being typed, Update holds the event runner
// (`waitFrames` = 1), so the script that wrote it goes on only once it is typed ("TUR" excepted).
//
// With no renderer at all (a headless game) the box still types, holds and scrolls, with glyphs
// of no size and nothing drawn. With a renderer, typing waits until both targets exist (the
// first RebuildTextures). Until a box first types, its targets are a blank pair shared by every
// such box of the same size; its first character gives it targets of its own, which it keeps
// through rebuilds at the same size (cleared) and gives up for the shared pair at another size.
//
// Thread: game thread only. The typing sound's "still playing" answer comes from the tracked
// sound of engine/audio, safe against the audio thread's channel-finished hook.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include <vector>

#include "engine/render/renderer_types.h"
#include "game/ui/msgbox_glyph_atlas.h"
#include "platform/d3d11/d3d11.h"

class Entity;
class EventRunner;
class MyDX11Renderer;
struct EntityView;
namespace image {
class Font;
struct DecodedImage;
}

// Red, green, blue, alpha bytes.
using MsgboxColour = std::array<uint8_t, 4>;

// One of the two text render targets, with the pen: where the next glyph goes inside it (pen y
// counts from the target's top line).
struct MsgboxTextTarget {
  RenderTarget target;  // texture, view, width, height, render view
  float penX = 0.0f, penY = 0.0f;
  bool Exists() const { return target.texture != nullptr && target.rtv != nullptr; }
};

// A style change at a text position; it applies from there on, until a later run.
struct MsgboxStyleRun {
  int position = 0;
  MsgboxColour colour{255, 255, 255, 255};
  int size = 16;
  std::wstring font;
};

class GameMsgbox {
 public:
  GameMsgbox();
  ~GameMsgbox();
  GameMsgbox(const GameMsgbox&) = delete;
  GameMsgbox& operator=(const GameMsgbox&) = delete;

  // Stores the links; the font of the next characters becomes the high-quality font setting.
  // Any link may be null (no renderer: nothing is drawn; no runner: nothing is held).
  void Init(MyDX11Renderer* renderer, const EntityView* view, EventRunner* runner,
            std::weak_ptr<Entity>* player1Ref, std::weak_ptr<Entity>* player2Ref);
  // Layout, scrolling, typing, face slide and blink; nothing while hidden.
  void Update();
  // Frame, text, next-page cursor and face; `alpha` is the frame fraction 0..1. Only while shown.
  void Draw(float alpha);
  // Remakes both targets at the current scale and types the text so far again, silently.
  void RebuildTextures();
  void Hide() { visible = false; }
  // Makes ready what a box would otherwise make in the frame that first opens it: the skin's
  // picture, the font at the box's size, the glyph page and the typing sound (each kept for the
  // run, as their first use keeps them). Nothing is shown, typed or played; what fails is left
  // to that first use. Without a renderer, nothing.
  void Prepare();

  // Appends the text, after blanks that right-align (mode 1) or centre (mode 2) it.
  void AddText(const std::wstring& added, int mode);
  // The runner of the event that writes into this box: held while the text types, and the one
  // whose key wait "NOD" sets. An item script writes into its owner's box under "SUB" and its own
  // runner waits. Null, and after Reset: the box's own runner.
  void SetWriter(EventRunner* runner) { writer_ = runner; }
  // A runner that goes away (its game ends) is no longer held.
  void ForgetRunner(const EventRunner* runner) {
    if (writer_ == runner) writer_ = nullptr;
  }
  // "NOD": the writer's key wait; the skip ends; ok and jump count as held on the writer's
  // players.
  void WaitForKey();
  // Empty id: no face; another id: that face slides in; the same id: nothing.
  void SetFace(const std::wstring& id);
  void SetFont(const std::wstring& name);
  void SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // The size in logical pixels, held at 1..kMaxFontSize: a glyph of thousands of pixels takes
  // gigabytes and minutes to render, and beyond that the font library refuses the size.
  static constexpr int kMaxFontSize = 256;
  void SetFontSize(int size);
  void ResetFontSize();
  // No text, no style runs, no lines, no scroll; both targets cleared.
  void ClearText();
  // Hidden, no choice, no face, no instant or skipped text, no text; default colour and size.
  // Typing delay, skin, layout, font and the typing counter stay.
  void Reset();

  bool TypingDone() const { return typePos >= int(text.size()); }
  // The blanks AddText puts before a text in `mode` (0 for other modes, for an empty text, and
  // when no font opens or its blank has no width).
  int CountPaddingBlanks(const std::wstring& added, int mode);

  // --- state, written directly by the script commands and read by tests -------------------
  bool visible = false;
  bool choiceShown = false;
  bool yesSelected = true;
  std::wstring skinName;  // empty: "default"
  int layoutMode = 0;     // 0 bottom with frame, 1 top with frame, 2 top without frame
  float boxX = 0.0f, boxY = 0.0f;
  int boxWidthTiles = 24;
  int boxHeightTiles = 5;
  float faceTextOffset = 66.0f;
  MsgboxTextTarget firstTarget, secondTarget;
  bool upperIsSecond = false;
  bool typingIntoSecond = false;
  int typeDelay = 5;
  int typeCounter = 0;
  int lineHeight = 23;
  bool scrolling = false;
  int scrollStep = 2;
  int scrollOffset = 0;
  float firstY = 0.0f, firstPrevY = 0.0f, secondY = 0.0f, secondPrevY = 0.0f;
  bool instantText = false;
  bool skipText = false;
  int lineCount = 0;
  int blinkCounter = 0;
  int blinkPeriod = 30;
  std::wstring currentFont;
  int fontSize = 16;
  int defaultFontSize = 16;
  MsgboxColour colour{255, 255, 255, 255};
  std::wstring text;
  int typePos = 0;
  std::unordered_map<int, MsgboxStyleRun> styleRuns;
  std::wstring faceId;
  float faceSlide = 0.0f, prevFaceSlide = 0.0f;
  std::wstring soundName = L"MSGNormal";
  bool replaying = false;
  int position = 0;  // -1 left half, 0 centred, 1 right half
  // The settings' debug display (cleared targets show red and blue while set); may be null.
  const uint8_t* showDebug = nullptr;
  // Opens fonts once per name and size for the run; off: every glyph opens and closes its font.
  bool cacheFonts = true;

  struct Counters {
    uint64_t glyphs = 0;       // characters rendered into a target
    uint64_t sounds = 0;       // typing sounds started
    uint64_t fontOpens = 0;    // fonts opened
  };
  Counters counters;

 private:
  float Scale() const;
  bool TargetsReady() const;
  void Layout();
  void Scroll(bool fast);
  void TypeStep();
  void TypeOne(wchar_t ch);
  bool ReadInput(uint32_t bits) const;
  void SetStyle(int which);
  void ClearTarget(MsgboxTextTarget& target, bool second);
  // Replaces the shared blank pair by targets of the box's own, of the same size, cleared.
  void OwnTargets();
  void ResetMetrics();
  std::shared_ptr<image::Font> FontFor(int size, const std::wstring& name);
  // A rendered glyph: its picture's place in a texture (a cell of the atlas page, or a texture of
  // its own when it is larger than a page) and its size.
  struct Glyph {
    std::shared_ptr<d3d11::Texture2D> texture;  // own texture only
    std::shared_ptr<d3d11::ShaderResourceView> srv;
    DrawRect source;
    int32_t width = 0, height = 0;
    // The picture's texels with alpha above 0: columns inkLeft..inkRight-1, rows
    // inkTop..inkBottom-1 of the picture (all 0: none).
    int32_t inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
  };
  // The glyph of `ch` in the current font and colour at `size`, rendered and uploaded on first
  // use; null when it renders nothing.
  const Glyph* GlyphFor(wchar_t ch, int size);
  // Empties the glyph cache and the atlas page (after drawing the glyphs still queued).
  void ForgetGlyphs();
  // Makes the atlas page's texture unless it exists; false when it cannot be made.
  bool MakeAtlasPage();
  // Copies the picture into the atlas page at `cell` and points `glyph` there.
  bool UploadIntoAtlas(Glyph& glyph, const MsgboxGlyphAtlas::Cell& cell,
                       const image::DecodedImage& image);
  // Queues one glyph quad into `target`; a queued run goes out as one batch when the target or
  // the glyph texture changes, and at the latest when the typing step ends (FlushGlyphs).
  void QueueGlyph(const RenderTarget& target, const Glyph& glyph, const DrawRect& destination);
  void FlushGlyphs();
  void DrawFrame();
  void DrawTextTargets(float alpha);
  void DrawFace(float alpha);
  void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);

  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  EventRunner* Writer() const { return writer_ != nullptr ? writer_ : runner_; }

  EventRunner* runner_ = nullptr;
  EventRunner* writer_ = nullptr;
  std::weak_ptr<Entity>* player1Ref_ = nullptr;
  std::weak_ptr<Entity>* player2Ref_ = nullptr;
  std::map<std::pair<std::string, int>, std::shared_ptr<image::Font>> fonts_;
  // The targets are the shared blank pair (nothing typed into them since the last rebuild).
  bool sharedTargets_ = false;
  struct GlyphKey {
    std::wstring font;  // empty with the pixel font (scale 1)
    int size = 0;       // 0 with the pixel font
    uint32_t rgba = 0;
    wchar_t ch = 0;
    bool operator<(const GlyphKey& o) const {
      return std::tie(font, size, rgba, ch) < std::tie(o.font, o.size, o.rgba, o.ch);
    }
  };
  static constexpr size_t kMaxCachedGlyphs = 4096;  // then emptied: text of many colours or sizes
  std::map<GlyphKey, Glyph> glyphs_;
  // The cached glyphs' shared page (made on the first glyph).
  MsgboxGlyphAtlas atlas_;
  std::shared_ptr<d3d11::Texture2D> atlasTexture_;
  std::shared_ptr<d3d11::ShaderResourceView> atlasView_;
  // Glyph quads not drawn yet: all into one target from one texture.
  struct QueuedQuad {
    DrawRect source, destination;
  };
  std::shared_ptr<d3d11::RenderTargetView> queuedTarget_;
  std::shared_ptr<d3d11::ShaderResourceView> queuedView_;
  std::vector<QueuedQuad> queued_;
};
