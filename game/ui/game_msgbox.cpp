/*
 * Runs a message box that types its text one character at a time into two off-screen targets of
 * three lines each, which take turns as the upper and lower half of a scrolling strip. Init
 * supplies the pointers the rest relies on, and RebuildTextures provides the targets, without
 * which a box with a renderer does not type. Update then lays out the box, scrolls and types.
 * TypeOne moves the pens and queues glyph quads, which FlushGlyphs draws into the targets as a
 * batch. Draw only composes finished targets with the frame, the wait marker and the face,
 * blending between the last two update positions.
 */
#include "game/ui/game_msgbox.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/sound_effects.h"
#include "engine/render/my_dx11_renderer.h"
#include "engine/render/picture_cache.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/event_runner.h"
#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"
#include "platform/image/font.h"
#include "platform/d3d11/texture_region.h"
#include "platform/image/image.h"
#include "platform/win32/message_box.h"
#include "platform/win32/saturating.h"
#include "platform/win32/text.h"

namespace {

constexpr uint32_t kOkBit = 0x10u;
constexpr uint32_t kCancelBit = 0x20u;
constexpr uint32_t kJumpBit = 0x40u;
// While text is being typed this bit switches on skipText, which types the rest at once.
// WaitForKey and Reset switch it off again.
constexpr uint32_t kSwitchCharacterBit = 0x2000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr float kTile = 16.0f;
constexpr const wchar_t* kFacePattern = L"./data/face/%ls.webp";

enum StyleAttribute { kStyleColour, kStyleSize, kStyleFont };

// The face pictures: plain, and area-averaged to the view scale (emptied on a rebuild, since the
// scaled cache is keyed by name alone).
PictureCache& FacePictures() {
  static PictureCache cache;
  return cache;
}
PictureCache& ScaledFacePictures() {
  static PictureCache cache;
  return cache;
}

// The blank pair of text targets that boxes share until they first type: a running game has a box
// per game instance and per item-script game, and most never show text. Kept by weak references
// (the boxes own them), per device and size.
struct SharedBlankPair {
  std::weak_ptr<d3d11::Device> device;
  int32_t width = 0, height = 0;
  std::weak_ptr<d3d11::Texture2D> texture[2];
  std::weak_ptr<d3d11::ShaderResourceView> srv[2];
  std::weak_ptr<d3d11::RenderTargetView> rtv[2];
};
std::vector<SharedBlankPair>& SharedBlankPairs() {
  static std::vector<SharedBlankPair> pairs;
  return pairs;
}

// The shared pair of `width` x `height` on the renderer's device, made (and cleared) when there is
// none alive; false when it cannot be made.
bool TakeSharedBlankPair(MyDX11Renderer& renderer, int32_t width, int32_t height,
                         RenderTarget& first, RenderTarget& second) {
  std::vector<SharedBlankPair>& pairs = SharedBlankPairs();
  // The search also sweeps the list: an entry is erased as soon as its device or one of its six
  // target objects has expired. A match returns at once, so dead entries behind it wait for a
  // later call.
  for (auto it = pairs.begin(); it != pairs.end();) {
    RenderTarget found[2];
    bool alive = it->device.lock() != nullptr;
    for (int i = 0; i < 2 && alive; ++i) {
      found[i] = RenderTarget{it->texture[i].lock(), it->width, it->height, it->srv[i].lock(),
                              it->rtv[i].lock()};
      alive = found[i].texture && found[i].srv && found[i].rtv;
    }
    if (!alive) {
      it = pairs.erase(it);
      continue;
    }
    if (it->device.lock() == renderer.device && it->width == width && it->height == height) {
      first = found[0];
      second = found[1];
      return true;
    }
    ++it;
  }
  first = second = RenderTarget{};
  renderer.CreateRenderTarget(width, height, first, L"MsgboxText1");
  renderer.CreateRenderTarget(width, height, second, L"MsgboxText2");
  // Both outputs are emptied when either target is incomplete, so a caller gets a whole pair or
  // none. With none, TargetsReady is false and Update stops after Layout.
  if (!renderer.device || !first.texture || !first.rtv || !second.texture || !second.rtv) {
    first = second = RenderTarget{};
    return false;
  }
  SharedBlankPair pair;
  pair.device = renderer.device;
  pair.width = width;
  pair.height = height;
  const RenderTarget* made[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    // The pair has to start transparent here, because ClearTarget skips a shared pair when the
    // debug colours are off.
    if (renderer.context) renderer.context->ClearRenderTargetView(*made[i]->rtv, {0, 0, 0, 0});
    pair.texture[i] = made[i]->texture;
    pair.srv[i] = made[i]->srv;
    pair.rtv[i] = made[i]->rtv;
  }
  pairs.push_back(pair);
  return true;
}

// Direct3D 11 does not let one resource be a shader input and a render target at the same time.
// The text targets change between these two roles, so both kinds of binding are dropped at each
// change.
void UnbindPixelResources(MyDX11Renderer& r) {
  if (!r.context) return;
  for (uint32_t slot = 0; slot < 4; ++slot) r.context->PSSetShaderResource(slot, nullptr);
  r.context->OMSetRenderTarget(nullptr, nullptr);
}

// The bounds of the picture's texels whose alpha is above 0 (none: all four 0).
template <typename GlyphRecord>
void InkBox(const image::DecodedImage& image, GlyphRecord& glyph) {
  // Right and bottom are exclusive. Ink at texels (1,2) and (2,2) of a 4x4 picture gives left 1,
  // top 2, right 3, bottom 3.
  int32_t left = image.width, top = image.height, right = 0, bottom = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.width) * 4;
    for (int32_t x = 0; x < image.width; ++x) {
      if (row[size_t(x) * 4 + 3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      // Rows are visited from top to bottom, so the last assignment is the largest and needs no
      // max.
      bottom = y + 1;
    }
  }
  // Without ink, left and top still hold the picture size. Zeroing them gives an empty box, which
  // QueueGlyph recognises and skips.
  if (right == 0) left = top = 0;
  glyph.inkLeft = left;
  glyph.inkTop = top;
  glyph.inkRight = right;
  glyph.inkBottom = bottom;
}

DrawRect Rect(float left, float top, float width, float height) {
  DrawRect r;
  r.left = left;
  r.top = top;
  r.right = left + width;
  r.bottom = top + height;
  return r;
}

}  // namespace

GameMsgbox::GameMsgbox() = default;
GameMsgbox::~GameMsgbox() = default;

// The box keeps raw pointers, so everything passed here must outlive it. The player references are
// pointers to the caller's weak pointers and are locked at each use, so a player replaced later is
// picked up. The view must be stored before ResetMetrics, which reads the scale from it.
void GameMsgbox::Init(MyDX11Renderer* renderer, const EntityView* view, EventRunner* runner,
                      std::weak_ptr<Entity>* player1Ref, std::weak_ptr<Entity>* player2Ref) {
  renderer_ = renderer;
  view_ = view;
  runner_ = runner;
  player1Ref_ = player1Ref;
  player2Ref_ = player2Ref;
  currentFont = win32::Utf8ToWide(GetConfigTables().hqFont);
  ResetMetrics();
}

float GameMsgbox::Scale() const { return view_ != nullptr ? view_->scale : 1.0f; }

// A box without a renderer counts as ready, so it can still step through its text. Its glyphs then
// have no width.
bool GameMsgbox::TargetsReady() const {
  return renderer_ == nullptr || (firstTarget.Exists() && secondTarget.Exists());
}

// Pixel measures are truncated to whole numbers: at scale 1.5 a line is int(34.5) = 34 pixels, a
// scroll step 3 and the face offset 99. Below scale 0.5 the step becomes 0, which Scroll handles
// separately.
void GameMsgbox::ResetMetrics() {
  const float s = Scale();
  colour = {255, 255, 255, 255};
  fontSize = defaultFontSize = 16;
  lineHeight = int(23.0f * s);
  scrollStep = int(2.0f * s);
  faceTextOffset = 66.0f * s;
}

// True when either player has at least one of the given bits set. Unset and expired references are
// passed over.
bool GameMsgbox::ReadInput(uint32_t bits) const {
  for (std::weak_ptr<Entity>* ref : {player1Ref_, player2Ref_}) {
    if (ref == nullptr) continue;
    if (std::shared_ptr<Entity> p = ref->lock(); p && (p->inputBits & bits) != 0) return true;
  }
  return false;
}

// --- update ------------------------------------------------------------------------------------

void GameMsgbox::Layout() {
  const float s = Scale();
  const float w = view_ != nullptr ? view_->width : 640.0f;
  const float h = view_ != nullptr ? view_->height : 360.0f;
  // With a view 640 wide at scale 1, the centred box is 384 wide at x 128. The left box is 304
  // wide at x 12 and the right one starts at x 324, leaving a gap of 8 around the middle. Only the
  // position and tile count change here; the text targets take a new width in RebuildTextures.
  if (position == 0) {
    boxWidthTiles = 24;
    boxX = (w - float(boxWidthTiles) * kTile * s) / 2.0f;
  } else if (position < 0) {
    boxWidthTiles = 19;
    boxX = w / 2.0f - float(boxWidthTiles) * kTile * s - 4.0f * s;
  } else {
    boxWidthTiles = 19;
    boxX = w / 2.0f + 4.0f * s;
  }
  boxY = layoutMode == 1 || layoutMode == 2 ? 8.0f * s
                                            : h - (float(boxHeightTiles) * kTile + 8.0f) * s;
}

void GameMsgbox::Scroll(bool fast) {
  do {
    // The old positions are what Draw blends from. They are taken inside the loop, so when a
    // scroll is run to its end at once, the final pass makes old and new equal and no movement is
    // left to show.
    firstPrevY = firstY;
    secondPrevY = secondY;
    const MsgboxTextTarget& upper = upperIsSecond ? secondTarget : firstTarget;
    // The goal keeps the newest line on the third row. With 23-pixel lines, the third newline puts
    // the upper pen at 69, so the goal is 69 - 46 = 23, one line up. Before the second newline the
    // goal is negative and the text rests at the top of the box.
    const int goal = int(upper.penY - 2.0f * float(lineHeight));
    float upperY = boxY;
    if (goal >= 0) {
      // The step that reaches the goal leaves scrolling set, and only the next pass clears it. For
      // a goal of 23 and a step of 2 the offset runs 2, 4 up to 22, then is cut from 24 to 23.
      // TypeStep holds back normal typing until the flag clears.
      if (scrollOffset < goal) {
        scrolling = true;
        scrollOffset += scrollStep;
        if (fast) scrollOffset += scrollStep;
        if (scrollOffset >= goal) scrollOffset = goal;
      } else {
        scrolling = false;
      }
      upperY = boxY - float(scrollOffset);
    }
    const float lowerY = upperY + 3.0f * float(lineHeight);
    (upperIsSecond ? secondY : firstY) = upperY;
    (upperIsSecond ? firstY : secondY) = lowerY;
    // A scroll step of 0 (a tiny scale) cannot reach the goal: the text then jumps there.
    if (scrolling && scrollStep <= 0) scrollOffset = goal;
  } while ((instantText || skipText) && scrolling);
}

void GameMsgbox::Update() {
  if (!visible) return;
  // Scroll needs the boxY that Layout sets. Typing comes last, so a newline typed now starts its
  // scroll on the next update.
  Layout();
  if (!TargetsReady()) return;
  Scroll(ReadInput(kOkBit | kCancelBit));
  TypeStep();
  if (!faceId.empty()) {
    // The previous slide is saved even when the face has arrived, so that both values become 0 and
    // DrawFace stops blending.
    prevFaceSlide = faceSlide;
    if (faceSlide > 0.0f) faceSlide = std::max(0.0f, faceSlide - 2.0f * float(scrollStep));
  }
  // The counter cycles through 1 to blinkPeriod. Draw shows the wait marker in the first half of
  // that cycle.
  blinkCounter = (blinkCounter >= blinkPeriod ? 0 : blinkCounter) + 1;
}

void GameMsgbox::TypeStep() {
  if (typePos >= int(text.size())) return;
  EventRunner* const writer = Writer();
  // The writer's wait is renewed on each update that still has text to type, except for instant
  // text.
  if (!instantText && writer != nullptr) writer->waitFrames = 1;
  if (!instantText && !skipText) {
    const bool fast = ReadInput(kOkBit | kCancelBit);
    if (ReadInput(kSwitchCharacterBit)) skipText = true;
    if (fast) {
      if (writer != nullptr) writer->confirmHeld = 1;
      // Adding a full delay lifts the counter to the threshold, so a held key types on every
      // update that is not scrolling. The addition saturates so that a very large delay cannot
      // overflow.
      typeCounter = win32::SaturatingAdd(typeCounter, typeDelay);
    }
    // With a delay of 3 the counter goes from 1 to 2, then to 3, and the third update types and
    // sets it back to 1: one character every three updates.
    if (typeCounter < typeDelay) {
      ++typeCounter;
      return;
    }
    typeCounter = 1;
    // A newline may swap the halves and zero scrollOffset, so typing on during a scroll would cut
    // the movement short.
    if (scrolling) return;
  }
  bool blank = false;
  // Blanks take no time of their own: a run of them is typed together with the character that
  // follows. Instant and skipped text runs to the end in this one call, without a Scroll between
  // lines; the next update catches up.
  do {
    if (!instantText && !skipText && writer != nullptr) writer->waitFrames = 1;
    const wchar_t ch = text[size_t(typePos)];
    TypeOne(ch);
    ++typePos;
    blank = ch == L' ';
  } while ((instantText || skipText || blank) && typePos < int(text.size()));
  // The quads queued by TypeOne must reach the targets before Draw samples them.
  FlushGlyphs();
}

void GameMsgbox::ClearTarget(MsgboxTextTarget& target, bool second) {
  if (renderer_ == nullptr || !renderer_->context || !target.Exists()) return;
  // Quads still queued belong to text from before the clear. Left in the queue, they would be
  // drawn onto the emptied target afterwards.
  FlushGlyphs();
  const bool debug = showDebug != nullptr && *showDebug != 0;
  if (sharedTargets_) {
    // The shared pair is blank already; the debug colours are this box's own.
    if (!debug) return;
    // OwnTargets replaces the textures inside the member that `target` refers to, so the reference
    // stays good but its contents must be checked again.
    OwnTargets();
    if (!target.Exists()) return;
  }
  std::array<float, 4> rgba{0, 0, 0, 0};
  if (debug) rgba = second ? std::array<float, 4>{0, 0, 1, 0.5f} : std::array<float, 4>{1, 0, 0, 0.5f};
  UnbindPixelResources(*renderer_);
  renderer_->context->ClearRenderTargetView(*target.target.rtv, rgba);
}

void GameMsgbox::OwnTargets() {
  // The flag drops first because OwnTargets ends by calling ClearTarget, which would otherwise
  // skip the new textures or, with debug colours on, call back into this method.
  sharedTargets_ = false;
  if (renderer_ == nullptr) return;
  FlushGlyphs();
  // The size is read before the old pair is let go. Letting go releases only this box's share;
  // other boxes still holding the blank pair keep it alive.
  const int32_t w = firstTarget.target.width, h = firstTarget.target.height;
  UnbindPixelResources(*renderer_);
  firstTarget.target = RenderTarget{};
  secondTarget.target = RenderTarget{};
  renderer_->CreateRenderTarget(w, h, firstTarget.target, L"MsgboxText1");
  renderer_->CreateRenderTarget(w, h, secondTarget.target, L"MsgboxText2");
  // A half-made target is emptied completely, so that TargetsReady reports it and Update stops
  // typing.
  if (!firstTarget.Exists()) firstTarget.target = RenderTarget{};
  if (!secondTarget.Exists()) secondTarget.target = RenderTarget{};
  ClearTarget(firstTarget, false);
  ClearTarget(secondTarget, true);
}

void GameMsgbox::TypeOne(wchar_t ch) {
  // The box leaves the shared pair before its first character, even a newline, so no box draws
  // text into textures that others show as blank.
  if (sharedTargets_) OwnTargets();
  const float s = Scale();
  if (ch == L'\n') {
    // Both pens go down together. The upper half's pen thereby keeps growing past its own three
    // lines, and Scroll derives its goal from it.
    for (MsgboxTextTarget* t : {&firstTarget, &secondTarget}) {
      t->penY += float(lineHeight);
      t->penX = 0.0f;
    }
    ++lineCount;
    // When the half being typed into is full, the other one is cleared and continues below it.
    // With 23-pixel lines, the third newline moves typing to the second target. By the sixth the
    // offset has reached 69, which puts the second target at the top of the box; it becomes the
    // upper half with offset 0 and so stays in place on screen.
    if (!typingIntoSecond && firstTarget.penY >= 3.0f * float(lineHeight)) {
      upperIsSecond = false;
      typingIntoSecond = true;
      secondTarget.penY = 0.0f;
      scrollOffset = 0;
      ClearTarget(secondTarget, true);
    } else if (typingIntoSecond && secondTarget.penY >= 3.0f * float(lineHeight)) {
      upperIsSecond = true;
      typingIntoSecond = false;
      firstTarget.penY = 0.0f;
      scrollOffset = 0;
      ClearTarget(firstTarget, false);
    }
    return;
  }
  // Runs are keyed by the index of the character about to be typed. RebuildTextures resets colour
  // and size and types again from index 0, so the styles have to be found by position.
  if (auto run = styleRuns.find(typePos); run != styleRuns.end()) {
    colour = run->second.colour;
    fontSize = run->second.size;
    currentFont = run->second.font;
  }
  MsgboxTextTarget& target = typingIntoSecond ? secondTarget : firstTarget;
  float w = 0.0f;
  if (renderer_ != nullptr && renderer_->context && target.Exists()) {
    const Glyph* glyph = GlyphFor(ch, int(float(fontSize) * s));
    if (glyph != nullptr) {
      w = float(glyph->width);
      const float h = float(glyph->height);
      const float x = target.penX, y = target.penY;
      // Glyphs share a bottom edge, whatever their height. At scale 1 with 23-pixel lines, a
      // 16-pixel glyph on the first line starts at 2 + 23 - 16 = 9 and ends at 25.
      QueueGlyph(target.target, *glyph,
                 Rect(8.0f * s + x, 2.0f * s + y + float(lineHeight) - h, w, h));
      ++counters.glyphs;
    }
  }
  // The pen advances by the picture's width, or by nothing when no glyph could be made. Lines are
  // not wrapped here; only a newline starts a new one.
  target.penX += w;
  // The typing sound is left out for blanks, for text shown at once and for replays after a
  // rebuild, and it does not start again while the last one is still playing. A negative result
  // means it did not play and is not counted.
  if (!replaying && !instantText && !skipText && ch != L' ' && !TrackedSoundPlaying()) {
    if (PlayTrackedSound(soundName) >= 0) ++counters.sounds;
  }
}

// The pointer returned leads into glyphs_ and holds only until ForgetGlyphs, which a later call
// may trigger, so it should be used at once. Null means there is nothing to draw.
const GameMsgbox::Glyph* GameMsgbox::GlyphFor(wchar_t ch, int size) {
  // Retyping (a resize, a long text shown at once) draws the same few glyphs again and again:
  // each is rendered and uploaded once per font, size and colour.
  // Keyed as FontFor picks the font (the pixel font at scale 1). Without the font cache every
  // glyph opens its font, so nothing is kept either.
  std::wstring keyFont = currentFont;
  int keySize = size;
  if (Scale() == 1.0f) {
    const PixelFontSetting& pixel = GetConfigTables().pixelFont14;
    keyFont = win32::Utf8ToWide(pixel.name);
    keySize = pixel.size;
  }
  // Red goes into the lowest byte: opaque red {255, 0, 0, 255} packs to 0xff0000ff.
  const uint32_t rgba = uint32_t(colour[0]) | uint32_t(colour[1]) << 8 | uint32_t(colour[2]) << 16 |
                        uint32_t(colour[3]) << 24;
  GlyphKey key{std::move(keyFont), keySize, rgba, ch};
  if (!cacheFonts) ForgetGlyphs();
  // An entry without a view records a glyph that failed to render or upload, so it is not tried
  // again until the cache is emptied.
  if (auto it = glyphs_.find(key); it != glyphs_.end()) {
    return it->second.srv ? &it->second : nullptr;
  }
  // A full cache is emptied as a whole. This has to come before the new entry is made, since it
  // would destroy that entry too.
  if (glyphs_.size() >= kMaxCachedGlyphs) ForgetGlyphs();
  std::shared_ptr<image::Font> font = FontFor(size, currentFont);
  image::DecodedImage image;
  const uint8_t bytes[4] = {colour[0], colour[1], colour[2], colour[3]};
  // A font that does not open is not kept: it is asked (and reported) again, as before.
  if (!font) return nullptr;
  // The entry is created before rendering, so a failure further down leaves it behind without a
  // view, as the mark that the lookup above reads.
  Glyph& cached = glyphs_[key];
  if (!font->RenderCodePoint(char32_t(ch), bytes, &image) || image.width <= 0 || image.height <= 0)
    return nullptr;
  const int32_t w = image.width, h = image.height;
  InkBox(image, cached);
  if (atlas_.Fits(w + 2, h + 2)) {
    if (!MakeAtlasPage()) return nullptr;
    // A cell with a transparent border of one texel: a sample that strays past the picture's
    // edge reads transparent, as the picture's own texture had there.
    MsgboxGlyphAtlas::Cell cell;
    if (!atlas_.Place(w + 2, h + 2, &cell)) {
      // The page is full: start it again with this glyph alone.
      const Glyph ink = cached;
      // This destroys the entry that `cached` refers to, so the ink bounds were copied out first
      // and go into a fresh entry below.
      ForgetGlyphs();
      if (!atlas_.Place(w + 2, h + 2, &cell)) return nullptr;
      Glyph& again = glyphs_[key];
      again = ink;
      return UploadIntoAtlas(again, cell, image) ? &again : nullptr;
    }
    return UploadIntoAtlas(cached, cell, image) ? &cached : nullptr;
  }
  // A glyph too large for the page gets a texture of its own. Its source rectangle starts at 0,
  // and QueueGlyph flushes around it because its view differs from the page's.
  std::shared_ptr<d3d11::Texture2D> texture;
  std::shared_ptr<d3d11::ShaderResourceView> view;
  if (renderer_->CreateTextureFromPixels(&texture, w, h, image.pixels.data()) &&
      d3d11::Succeeded(renderer_->CreateTextureView(texture, &view))) {
    cached.texture = std::move(texture);
    cached.srv = std::move(view);
    cached.source = Rect(0.0f, 0.0f, float(w), float(h));
    cached.width = w;
    cached.height = h;
    return &cached;
  }
  return nullptr;
}

bool GameMsgbox::MakeAtlasPage() {
  if (atlasTexture_) return true;
  // Sampled only, never drawn into: the page starts out transparent.
  d3d11::Texture2DDesc desc;
  desc.width = desc.height = uint32_t(atlas_.Size());
  desc.format = d3d11::Format::R8G8B8A8_UNORM;
  desc.bindFlags = d3d11::kBindShaderResource;
  if (!renderer_->device ||
      d3d11::Failed(renderer_->device->CreateTexture2D(desc, nullptr, &atlasTexture_)) ||
      d3d11::Failed(renderer_->CreateTextureView(atlasTexture_, &atlasView_))) {
    // Both are dropped on failure, so a texture without a view is not mistaken for a finished page
    // and the next call tries again.
    atlasTexture_.reset();
    atlasView_.reset();
    return false;
  }
  return true;
}

void GameMsgbox::Prepare() {
  if (renderer_ == nullptr || view_ == nullptr || !renderer_->context) return;
  GetMsgboxImage(*renderer_, skinName.empty() ? std::wstring(L"default") : skinName);
  // Without the font cache the opened font would be thrown away at once, so opening it early gains
  // nothing.
  if (cacheFonts) FontFor(int(float(fontSize) * Scale()), currentFont);
  MakeAtlasPage();
  PrepareSound(soundName);
}

bool GameMsgbox::UploadIntoAtlas(Glyph& glyph, const MsgboxGlyphAtlas::Cell& cell,
                                 const image::DecodedImage& image) {
  if (!renderer_->context || !atlasTexture_) return false;
  // The picture sits one texel inside its cell. A 10x16 picture in a cell at (0,0) fills x 1 to 11
  // and y 1 to 17.
  const int32_t x = cell.x + 1, y = cell.y + 1;
  const d3d11::Rect region{x, y, x + image.width, y + image.height};
  if (!d3d11::UpdateTextureRegion(*atlasTexture_, region, image.pixels.data(),
                                  uint32_t(image.width) * 4u))
    return false;
  // The view is set only after the upload succeeded, since GlyphFor takes its presence as the sign
  // of a usable glyph.
  glyph.srv = atlasView_;
  glyph.source = Rect(float(x), float(y), float(image.width), float(image.height));
  glyph.width = image.width;
  glyph.height = image.height;
  return true;
}

void GameMsgbox::ForgetGlyphs() {
  // Queued quads may read cells that the page hands out again.
  FlushGlyphs();
  // Pointers returned by GlyphFor and references into glyphs_ are invalid from here on.
  glyphs_.clear();
  atlas_.Clear();
}

void GameMsgbox::QueueGlyph(const RenderTarget& target, const Glyph& glyph,
                            const DrawRect& destination) {
  DrawRect source = glyph.source;
  DrawRect drawn = destination;
  // Where the picture is transparent, the plain textured shaders under the renderer's straight
  // alpha blend (the state between draws: a draw that blends otherwise sets it back) leave the
  // target as it is (colour × 0 + target × 1, alpha 0 + target alpha), so only the inked part is
  // drawn: the same pixels, a fraction of the work. Its texture coordinates follow the whole
  // quad's mapping (the renderer insets a source by 0.01 texel on each side), so every pixel
  // samples the texel it sampled before.
  const bool plain = renderer_->texturedPixelShader == renderer_->defaultTexturedPixelShader &&
                     renderer_->texturedVertexShader == renderer_->defaultTexturedVertexShader;
  // Other shaders might colour transparent texels or depend on the whole quad, so in that case the
  // full picture is drawn.
  if (plain) {
    if (glyph.inkLeft >= glyph.inkRight || glyph.inkTop >= glyph.inkBottom) return;
    // At a whole-pixel position pixel k of the quad samples texel k. At a fractional one a pixel
    // just outside the ink may sample an inked texel through the inset: one texel more there.
    const int32_t mx = destination.left == std::floor(destination.left) ? 0 : 1;
    const int32_t my = destination.top == std::floor(destination.top) ? 0 : 1;
    const int32_t left = std::max(glyph.inkLeft - mx, 0);
    const int32_t right = std::min(glyph.inkRight + mx, glyph.width);
    const int32_t top = std::max(glyph.inkTop - my, 0);
    const int32_t bottom = std::min(glyph.inkBottom + my, glyph.height);
    const float w = float(glyph.width), h = float(glyph.height);
    // For a glyph 10 wide with ink from 2 to 7, sx is 0.998, giving source edges 1.996 and 7.006.
    // After the renderer's inset of 0.01 they are 2.006 and 6.996, exactly where the whole quad's
    // mapping puts pixels 2 and 7.
    const float sx = (w - 0.02f) / w, sy = (h - 0.02f) / h;
    source = DrawRect{glyph.source.left + float(left) * sx,
                      glyph.source.left + 0.02f + float(right) * sx,
                      glyph.source.top + float(top) * sy,
                      glyph.source.top + 0.02f + float(bottom) * sy, glyph.source.depth};
    // The edges move by whole pixels, so the trimmed quad keeps the fractional position of the
    // full one.
    drawn = DrawRect{destination.left + float(left), destination.left + float(right),
                     destination.top + float(top), destination.top + float(bottom),
                     destination.depth};
  }
  // A batch has one target and one texture. A change of either, such as typing moving to the other
  // half, draws what is queued first and so keeps the glyph order.
  if (!queued_.empty() && (queuedTarget_ != target.rtv || queuedView_ != glyph.srv)) FlushGlyphs();
  queuedTarget_ = target.rtv;
  queuedView_ = glyph.srv;
  queued_.push_back(QueuedQuad{source, drawn});
}

void GameMsgbox::FlushGlyphs() {
  if (queued_.empty()) return;
  if (renderer_ != nullptr && renderer_->context) {
    // One batch in glyph order (later glyphs blend over earlier ones, as one by one), drawn into
    // the text target; the renderer's own target comes back afterwards.
    const std::shared_ptr<d3d11::RenderTargetView> remembered = renderer_->currentTarget;
    // The text target may still be bound as a shader input from the last Draw, so it is released
    // before becoming the output. The second call below releases it as output so that it can be
    // sampled again.
    UnbindPixelResources(*renderer_);
    renderer_->currentTarget = queuedTarget_;
    renderer_->BeginTexturedBatch(queuedView_);
    for (const QueuedQuad& quad : queued_)
      renderer_->AddTexturedQuad(&quad.source, &quad.destination, kWhite);
    renderer_->FlushTexturedBatch();
    renderer_->currentTarget = remembered;
    UnbindPixelResources(*renderer_);
  }
  // The queue is emptied even when nothing could be drawn, so old quads do not pile up or keep
  // their textures alive.
  queued_.clear();
  queuedTarget_.reset();
  queuedView_.reset();
}

// At scale 1 the configured pixel font replaces both the name and the size asked for. Callers must
// expect null, which comes back without a renderer, for a size of 0 or less, or when the font does
// not open.
std::shared_ptr<image::Font> GameMsgbox::FontFor(int size, const std::wstring& name) {
  std::string utf8;
  if (Scale() == 1.0f) {
    const PixelFontSetting& pixel = GetConfigTables().pixelFont14;
    utf8 = pixel.name;
    size = pixel.size;
  } else {
    utf8 = win32::WideToUtf8(name);
  }
  if (renderer_ == nullptr || size <= 0) return nullptr;
  const auto key = std::make_pair(utf8, size);
  if (cacheFonts) {
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  }
  ++counters.fontOpens;
  std::shared_ptr<image::Font> font = renderer_->OpenFont(utf8, size);
  // A font that does not open is remembered too, so its box is shown once per name and size.
  if (cacheFonts) fonts_[key] = font;
  return font;
}

// --- text and style operations ------------------------------------------------------------------

int GameMsgbox::CountPaddingBlanks(const std::wstring& added, int mode) {
  if ((mode != 1 && mode != 2) || added.empty() || renderer_ == nullptr) return 0;
  const float s = Scale();
  std::shared_ptr<image::Font> font = FontFor(int(float(fontSize) * s), currentFont);
  if (!font) return 0;
  const int textW = font->TextWidth(win32::WideToUtf8(added));
  image::DecodedImage blankGlyph;
  const uint8_t rgba[4] = {colour[0], colour[1], colour[2], colour[3]};
  if (textW < 0 || !font->RenderCodePoint(U' ', rgba, &blankGlyph)) return 0;
  const int blankW = blankGlyph.width;
  if (blankW <= 0) return 0;
  // Mode 1 fills all free room and so aligns right; mode 2 fills half and centres. With a target
  // 384 wide at scale 1, text 100 wide and blanks 8 wide, the room is 260: 32 blanks for mode 1,
  // 16 for mode 2. Text wider than the room gives a negative count, which the max turns into 0.
  const int room = int(float(firstTarget.target.width) - 24.0f * s - float(textW));
  const int count = mode == 1 ? room / blankW : (room / 2) / blankW;
  return std::max(count, 0);
}

// This only appends; TypeStep shows the text later. The padding is measured for the added part
// alone, so alignment comes out right only when that part starts a line.
void GameMsgbox::AddText(const std::wstring& added, int mode) {
  const int blanks = CountPaddingBlanks(added, mode);
  text.append(size_t(blanks), L' ');
  text += added;
}

void GameMsgbox::WaitForKey() {
  EventRunner* const writer = Writer();
  if (writer != nullptr) writer->waitKey = 1;
  // Skipping ends at a key wait, so the text after it is typed at normal speed again.
  skipText = false;
  // When another runner is writing into this box, the bits are set on that runner's players
  // instead of the box's own.
  const bool own = writer == nullptr || writer == runner_;
  for (std::weak_ptr<Entity>* ref : {own ? player1Ref_ : writer->player1,
                                     own ? player2Ref_ : writer->player2}) {
    if (ref == nullptr) continue;
    if (std::shared_ptr<Entity> p = ref->lock()) p->heldBits |= kOkBit | kJumpBit;
  }
}

void GameMsgbox::SetFace(const std::wstring& id) {
  if (id.empty()) {
    faceId.clear();
  } else if (id != faceId) {
    faceId = id;
    // Only a change of face starts the slide. At scale 1 it begins 48 pixels to the left and loses
    // 4 per update, so it takes 12 updates; setting the same face again does not restart it.
    faceSlide = prevFaceSlide = 24.0f * float(scrollStep);
  }
}

void GameMsgbox::SetStyle(int which) {
  // The key is the number of characters typed so far, not the length of the text, so the style
  // begins at the next character typed. A new run stores colour, size and font together, whichever
  // was set, so that one lookup restores them all; `which` matters only when a run already exists
  // there.
  auto run = styleRuns.find(typePos);
  if (run == styleRuns.end()) {
    styleRuns.emplace(typePos, MsgboxStyleRun{typePos, colour, fontSize, currentFont});
    return;
  }
  if (which == kStyleColour) run->second.colour = colour;
  if (which == kStyleSize) run->second.size = fontSize;
  if (which == kStyleFont) run->second.font = currentFont;
}

void GameMsgbox::SetFont(const std::wstring& name) {
  currentFont = name;
  SetStyle(kStyleFont);
}

void GameMsgbox::SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  colour = {red, green, blue, alpha};
  SetStyle(kStyleColour);
}

void GameMsgbox::SetFontSize(int size) {
  // FontFor gives no font for a size of 0 or less, so the lower bound is 1.
  fontSize = std::clamp(size, 1, kMaxFontSize);
  SetStyle(kStyleSize);
}

void GameMsgbox::ResetFontSize() {
  fontSize = defaultFontSize;
  SetStyle(kStyleSize);
}

void GameMsgbox::ClearText() {
  typePos = 0;
  text.clear();
  // Style runs are positions in the text and would mean nothing once it is gone. The current
  // colour, size and font carry on into the next text.
  styleRuns.clear();
  lineCount = 0;
  upperIsSecond = typingIntoSecond = false;
  scrolling = false;
  scrollOffset = 0;
  firstTarget.penX = firstTarget.penY = 0.0f;
  secondTarget.penX = secondTarget.penY = 0.0f;
  ClearTarget(firstTarget, false);
  ClearTarget(secondTarget, true);
}

void GameMsgbox::Reset() {
  writer_ = nullptr;
  visible = false;
  choiceShown = false;
  yesSelected = true;
  faceId.clear();
  instantText = skipText = false;
  ClearText();
  ResetMetrics();
}

// --- resize ---------------------------------------------------------------------------------

void GameMsgbox::RebuildTextures() {
  if (view_ == nullptr) return;
  // A scroll in progress is finished first; a box that makes no progress (hidden) stops it.
  while (scrolling) {
    // Each Update moves the scroll or ends it. An unchanged offset therefore means that nothing is
    // left to do or that the box cannot run, and both end the loop.
    const int before = scrollOffset;
    Update();
    if (scrollOffset == before) break;
  }
  const float s = Scale();
  if (renderer_ != nullptr) {
    ScaledFacePictures().clear();
    const int32_t w = int32_t(float(boxWidthTiles) * view_->tileWidth * s);
    const int32_t h = int32_t(float(boxHeightTiles) * view_->tileHeight * s);
    UnbindPixelResources(*renderer_);
    const bool keepOwn = !sharedTargets_ && firstTarget.Exists() && secondTarget.Exists() &&
                         firstTarget.target.width == w && firstTarget.target.height == h &&
                         secondTarget.target.width == w && secondTarget.target.height == h;
    if (!keepOwn) {
      firstTarget.target = RenderTarget{};
      secondTarget.target = RenderTarget{};
      // The shared blank pair until the box types (OwnTargets): a box made ready but never used
      // costs no texture memory of its own, and a start makes two targets instead of two a box.
      // A box that has its own pair at the size already keeps it (cleared below): a new pair
      // would be the same.
      sharedTargets_ =
          TakeSharedBlankPair(*renderer_, w, h, firstTarget.target, secondTarget.target);
    }
    ClearTarget(firstTarget, false);
    ClearTarget(secondTarget, true);
  }
  // The line height and scroll step must match the new scale before the text is typed again below.
  ResetMetrics();
  // The number of characters already typed is the goal of the replay; characters beyond it are
  // left to normal updates.
  const int n = typePos;
  typePos = 0;
  lineCount = 0;
  upperIsSecond = typingIntoSecond = false;
  firstTarget.penX = firstTarget.penY = 0.0f;
  secondTarget.penX = secondTarget.penY = 0.0f;
  replaying = true;
  // Replays only while the box can type and each update makes progress; what is left is typed
  // as the box updates.
  while (typePos < n && visible && TargetsReady()) {
    // A pass counts as progress if it typed, counted down the delay or scrolled. If none of these
    // changed, further passes would repeat without end.
    const int before[3] = {typePos, typeCounter, scrollOffset};
    Update();
    if (typePos == before[0] && typeCounter == before[1] && scrollOffset == before[2]) break;
  }
  replaying = false;
}

// --- drawing -----------------------------------------------------------------------------------

void GameMsgbox::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The scissor stays until it is set again, so the drawing methods put it back to the full target
  // when done.
  renderer_->SetScissor(left, top, right, bottom);
}

void GameMsgbox::Draw(float alpha) {
  if (!visible || renderer_ == nullptr || view_ == nullptr || !renderer_->context) return;
  if (skinName.empty()) skinName = L"default";
  // Mode 2 draws text without a frame, and since DrawFrame also draws the choice panel, that is
  // left out too.
  if (layoutMode != 2) DrawFrame();
  DrawTextTargets(alpha);
  const float s = Scale();
  const bool waiting = Writer() != nullptr && Writer()->waitKey != 0;
  if (!choiceShown && waiting && blinkCounter < blinkPeriod / 2) {
    const float size = float(fontSize) * s;
    const MsgboxTextTarget& target = typingIntoSecond ? secondTarget : firstTarget;
    float left = boxX + size + target.penX;
    if (!faceId.empty()) left += faceTextOffset;
    // Up to the third row the marker follows the pen; after that the newest line rests on the
    // third row. Both forms agree there: with 23-pixel lines and size 16 at scale 1, they give 2 +
    // 46 + 23 - 16 = 55 and 69 + 2 - 16 = 55.
    const float top =
        boxY + (lineCount < 3 ? 2.0f * s + target.penY + float(lineHeight) - size
                              : 3.0f * float(lineHeight) + 2.0f * s - size);
    renderer_->BeginPenBatch();
    renderer_->AddPenFilledRect(Rect(left, top, size / 2.0f, size), kWhite);
    renderer_->FlushPenTriangles();
  }
  DrawFace(alpha);
}

void GameMsgbox::DrawFrame() {
  const CachedTexture* skin = GetMsgboxImage(*renderer_, skinName);
  if (skin == nullptr || !skin->srv) return;
  const float s = Scale();
  const float tw = view_->tileWidth, th = view_->tileHeight;
  // The frame is built from a 3x3 block of 16-texel cells: the first, the repeated middle and the
  // last. Of 24 columns, column 0 takes x 0, columns 1 to 22 take 16 and column 23 takes 32.
  auto cellColumn = [](int k, int count) { return k == 0 ? 0.0f : k == count - 1 ? 32.0f : 16.0f; };
  renderer_->BeginTexturedBatch(skin->srv);
  for (int i = 0; i < boxHeightTiles; ++i) {
    for (int j = 0; j < boxWidthTiles; ++j) {
      const DrawRect source = Rect(cellColumn(j, boxWidthTiles), cellColumn(i, boxHeightTiles), 16, 16);
      const DrawRect destination =
          Rect(boxX + float(j) * tw * s, boxY + float(i) * th * s, tw * s, th * s);
      renderer_->AddTexturedQuad(&source, &destination, kWhite);
    }
  }
  if (choiceShown) {
    // The panel is 7 tiles wide and lines up with an edge of the box: 17 + 7 = 24 and 12 + 7 = 19
    // reach the right edge, while 0 starts at the left edge of a left-hand box.
    const float c = position == 0 ? 17.0f : position > 0 ? 12.0f : 0.0f;
    const bool above = layoutMode == 0;
    for (int i = 0; i < 3; ++i) {
      const float y = above ? boxY + (float(i - 3) * th - 4.0f) * s
                            : boxY + (float(i + 5) * th + 4.0f) * s;
      for (int k = 0; k < 7; ++k) {
        const DrawRect source = Rect(cellColumn(k, 7), 48.0f + 16.0f * float(i), 16, 16);
        const DrawRect destination = Rect(boxX + (c + float(k)) * tw * s, y, tw * s, th * s);
        renderer_->AddTexturedQuad(&source, &destination, kWhite);
      }
    }
    const float labelY = above ? boxY + (-2.0f * th - 4.0f) * s : boxY + (6.0f * th + 4.0f) * s;
    // Each label has two pictures: 96 and 128 are the selected looks of yes and no, 112 and 144
    // the unselected ones.
    const DrawRect yes = Rect(0, yesSelected ? 96.0f : 112.0f, 48, 16);
    const DrawRect no = Rect(0, yesSelected ? 144.0f : 128.0f, 48, 16);
    const DrawRect yesAt = Rect(boxX + (c + 1.0f) * tw * s, labelY, 48.0f * s, 16.0f * s);
    const DrawRect noAt = Rect(boxX + (c + 4.0f) * tw * s, labelY, 48.0f * s, 16.0f * s);
    renderer_->AddTexturedQuad(&yes, &yesAt, kWhite);
    renderer_->AddTexturedQuad(&no, &noAt, kWhite);
  }
  renderer_->FlushTexturedBatch();
}

void GameMsgbox::DrawTextTargets(float alpha) {
  if (!firstTarget.Exists() || !secondTarget.Exists()) return;
  const float s = Scale();
  float x0 = boxX + 6.0f * s;
  if (!faceId.empty()) x0 += faceTextOffset;
  const float y0 = boxY + 6.0f * s;
  // The targets move up past the top of the box as they scroll, so the scissor hides the lines
  // that have left it.
  SetClip(int32_t(boxX), int32_t(y0),
          int32_t(boxX + float(boxWidthTiles) * view_->tileWidth * s),
          int32_t(y0 + float(boxHeightTiles) * view_->tileHeight * s - 10.0f * s));
  const ConfigTables& config = GetConfigTables();
  const float offY = s == 1.0f ? config.msgboxTextOffYScale1 : config.msgboxTextOffY;
  struct Placed {
    const MsgboxTextTarget* target;
    float* prev;
    float current;
  } placed[] = {{&firstTarget, &firstPrevY, firstY}, {&secondTarget, &secondPrevY, secondY}};
  for (const Placed& p : placed) {
    // Text scrolls upwards only, so a larger current position means the half was moved below the
    // other one. It is placed there directly, as blending would show it sliding down. An upward
    // step from 100 to 98 at alpha 0.5 draws at 99.
    if (*p.prev < p.current) *p.prev = p.current;
    const float y = *p.prev + (p.current - *p.prev) * alpha + s * offY;
    renderer_->BeginTexturedBatch(p.target->target.srv);
    const DrawRect destination =
        Rect(x0, y, float(p.target->target.width), float(p.target->target.height));
    renderer_->AddTexturedQuad(nullptr, &destination, kWhite);
    renderer_->FlushTexturedBatch();
  }
  SetClip(0, 0, int32_t(renderer_->targetWidth), int32_t(renderer_->targetHeight));
}

void GameMsgbox::DrawFace(float alpha) {
  if (faceId.empty()) return;
  const ConfigTables& config = GetConfigTables();
  auto face = config.faces.find(faceId);
  if (face == config.faces.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"未定义的面孔ID：%ls", faceId.c_str()), L"资源错误",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    // Dropping the face keeps the message from appearing again on every frame.
    faceId.clear();
    return;
  }
  auto file = config.faceFiles.find(face->second.file);
  if (file == config.faceFiles.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"未定义的面孔文件：%ls", face->second.file.c_str()),
                          L"资源错误", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    faceId.clear();
    return;
  }
  const float s = Scale();
  const float size = 4.0f * 16.0f * s;
  const float x = boxX + 9.0f * s, y = boxY + 8.0f * s;
  // The face moves in from the left while the scissor below stays at its resting square, so it
  // seems to emerge from that square's edge.
  const float drawnX = x - (prevFaceSlide + (faceSlide - prevFaceSlide) * alpha);
  const FaceRect& r = face->second;
  DrawRect source;
  source.left = r.left;
  source.right = r.right;
  source.top = r.top;
  source.bottom = r.bottom;
  const CachedTexture* picture = nullptr;
  const float sourceW = r.right - r.left, sourceH = r.bottom - r.top;
  if (!file->second) {
    picture = LoadCachedImage(*renderer_, kFacePattern, r.file, FacePictures());
  } else if (sourceW > 0.0f && sourceH > 0.0f) {
    // The cached picture is itself resized, so the source rectangle has to shrink or grow with it.
    // For a face 128 wide drawn at 64, sx is 0.5 and the range 128 to 256 becomes 64 to 128. An
    // empty rectangle skips this branch, which avoids dividing by zero and leaves no picture to
    // draw.
    const float sx = size / sourceW, sy = size / sourceH;
    picture = LoadCachedScaledImage(*renderer_, kFacePattern, r.file, ScaledFacePictures(), sx, sy);
    source.left *= sx;
    source.right *= sx;
    source.top *= sy;
    source.bottom *= sy;
  }
  if (picture == nullptr || !picture->srv) return;
  SetClip(int32_t(x), int32_t(y), int32_t(x + size), int32_t(y + size));
  renderer_->BeginTexturedBatch(picture->srv);
  const DrawRect destination = Rect(drawnX, y, size, size);
  renderer_->AddTexturedQuad(&source, &destination, kWhite);
  renderer_->FlushTexturedBatch();
  SetClip(0, 0, int32_t(renderer_->targetWidth), int32_t(renderer_->targetHeight));
}
