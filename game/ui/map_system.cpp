#include "game/ui/map_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/my_dx11_renderer.h"
#include "engine/script/data/config_tables.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "engine/world/pxa_data.h"
#include "entity/framework/entity.h"
#include "platform/image/font.h"
#include "platform/image/image.h"
#include "platform/win32/text.h"

namespace {

constexpr uint32_t kMapOk = 0x10, kMapCancel = 0x20, kMapKey = 0x400;
constexpr uint32_t kMapHeldOnAct = kMapOk | kMapKey;
constexpr uint32_t kMapDirections = 0xf;  // up, down, left, right: held, not pressed
constexpr uint32_t kMapBackground = 0xff18240au;
constexpr uint32_t kMapMark = 0xffffffffu;

}  // namespace

MapSystem::~MapSystem() = default;

uint32_t MapSystem::AttributeColor(int32_t a) {
  if (a == 1) return 0xff3a511eu;
  if (a == 2 || a == 3 || a == 6 || a == 7 || (a >= 10 && a <= 14) || a == 18 || a == 19 ||
      a == 22 || a == 23 || (a >= 26 && a <= 30)) {
    return 0xff66762bu;
  }
  if (a == 17 || a == 20 || a == 21 || a == 24 || a == 25 || a == 31 || (a >= 112 && a <= 119)) {
    return 0xffff0000u;
  }
  if (a == 65 || a == 66 || a == 81 || a == 82) return 0xff0000ffu;
  return 0;
}

void MapSystem::Open() {
  open = true;
  for (std::weak_ptr<Entity>* ref : {links_.player1, links_.player2}) {
    const std::shared_ptr<Entity> e = ref != nullptr ? ref->lock() : nullptr;
    if (!e) continue;
    e->heldBits |= kMapHeldOnAct;
    e->inputBits &= ~kMapHeldOnAct;
  }
}

void MapSystem::Update() {
  ++updates;
  // Every player whose key acted gets it marked held, even when both pressed it.
  auto pressed = [this](uint32_t keys) {
    bool any = false;
    for (std::weak_ptr<Entity>* ref : {links_.player1, links_.player2}) {
      const std::shared_ptr<Entity> e = ref != nullptr ? ref->lock() : nullptr;
      if (!e || (e->inputBits & keys) == 0) continue;
      e->heldBits |= kMapHeldOnAct;
      any = true;
    }
    return any;
  };
  // The press that closes the overview acts in the game under it with none of its keys: a key
  // bound to cancel and attack (or any two actions) does not fire on the way out. The keys down
  // as it opens are not its presses either.
  auto holdThePress = [this] {
    for (std::weak_ptr<Entity>* ref : {links_.player1, links_.player2}) {
      if (const std::shared_ptr<Entity> e = ref != nullptr ? ref->lock() : nullptr) {
        const uint32_t taken = e->inputBits & ~kMapDirections;
        e->heldBits |= taken;
        e->inputBits &= ~taken;
      }
    }
  };
  std::weak_ptr<Entity>* const players[2] = {links_.player1, links_.player2};
  auto player = [&players](int i) {
    return players[i] != nullptr ? players[i]->lock() : std::shared_ptr<Entity>();
  };
  // A key held across the overview acts as held in the game again: the charge or the gun goes on.
  auto giveBackHeldKeys = [&] {
    for (int i = 0; i < 2; ++i) {
      if (const std::shared_ptr<Entity> e = player(i)) e->heldBits &= ~heldByOpening[i];
      heldByOpening[i] = 0;
    }
  };
  // A key let go while the overview is open is pressed anew for it, no longer one held across.
  for (int i = 0; i < 2; ++i) {
    const std::shared_ptr<Entity> e = player(i);
    heldByOpening[i] &= e ? e->heldBits : 0u;
  }
  if (pressed(kMapKey)) {
    open = !open;
    blinkCountdown = blinkPeriod;
    if (open) {
      // Every key down with the map key was pressed for what came before: Z held for a jump or
      // X for the gun as the overview opens does not close it.
      for (int i = 0; i < 2; ++i) {
        const std::shared_ptr<Entity> e = player(i);
        heldByOpening[i] = e ? e->inputBits & ~(kMapDirections | kMapKey) : 0u;
      }
      holdThePress();
    } else {
      holdThePress();
      giveBackHeldKeys();
    }
  }
  if (!open) return;
  if (pressed(kMapOk | kMapCancel)) {
    open = false;
    holdThePress();
    if (links_.holdConfirmKeys) links_.holdConfirmKeys();
    giveBackHeldKeys();
  }
  if (blinkCountdown > 0) --blinkCountdown;
  if (blinkCountdown == 0) {
    marksVisible = !marksVisible;
    blinkCountdown = blinkPeriod;
  }
}

void MapSystem::Draw(MapLayer* stage) {
  squares = 0;
  if (!open || stage == nullptr || links_.renderer == nullptr || !links_.renderer->Started() ||
      links_.view == nullptr || links_.map == nullptr) {
    return;
  }
  MyDX11Renderer& r = *links_.renderer;
  const float s = links_.view->scale, W = links_.view->width, H = links_.view->height;
  const float mapW = float(links_.map->MapW()), mapH = float(links_.map->MapH());
  const float left = (W - 2.0f * mapW * s) / 2.0f, top = (H - 2.0f * mapH * s) / 2.0f;
  const float cell = 2.0f * s;
  r.BeginPenBatch();
  r.AddPenFilledRect(DrawRect{left, left + 2.0f * mapW * s, top, top + 2.0f * mapH * s},
                     kMapBackground);
  if (links_.tileSets != nullptr) {
    const PxaData& terrain = links_.tileSets->Get(stage->PxaName);
    for (const auto& [key, tile] : stage->tileMap) {
      if (tile == 0) continue;
      const auto found = terrain.attributes.find(tile);
      const uint32_t color = AttributeColor(found != terrain.attributes.end() ? found->second : 0);
      if (color == 0) continue;
      const float x = left + cell * float(key & 0xffff), y = top + cell * float(key >> 16);
      r.AddPenFilledRect(DrawRect{x, x + cell, y, y + cell}, color);
      ++squares;
    }
  }
  if (marksVisible) {
    for (std::weak_ptr<Entity>* ref : {links_.player1, links_.player2}) {
      const std::shared_ptr<Entity> e = ref != nullptr ? ref->lock() : nullptr;
      if (!e || e->load.name == L"null") continue;
      const EntityCollision& box = e->collision;
      const float x = left + (e->x - box.boxLeft) * s / 8.0f;
      const float y = top + (e->y - box.boxTop) * s / 8.0f;
      r.AddPenFilledRect(DrawRect{x, x + (box.boxLeft + box.boxRight) * s / 8.0f, y,
                                  y + (box.boxTop + box.boxBottom) * s / 8.0f},
                         kMapMark);
    }
  }
  r.FlushPenTriangles();

  if (links_.map->GetRoomName() != roomName) RenderRoomName();
  if (roomName.empty() || !nameView) return;
  r.BeginTexturedBatch(nameView);
  const float nameLeft = (W - float(nameWidth)) / 2.0f;
  const DrawRect dest{nameLeft, nameLeft + float(nameWidth), 8.0f * s, 8.0f * s + float(nameHeight)};
  r.AddTexturedQuad(nullptr, &dest, 0xffffffffu);
  r.FlushTexturedBatch();
}

void MapSystem::RenderRoomName() {
  if (links_.map == nullptr) return;
  roomName = links_.map->GetRoomName();
  if (roomName.empty()) return;
  nameTexture.reset();
  nameView.reset();
  nameWidth = nameHeight = 0;
  if (links_.renderer == nullptr || !links_.renderer->Started() || links_.view == nullptr) return;
  const std::string& fontName = GetConfigTables().hqFont;
  const int size = int(std::floor(12.0f * links_.view->scale));
  const std::shared_ptr<image::Font> font =
      fontName.empty() || size < 1 ? nullptr : links_.renderer->OpenFont(fontName, size);
  if (!font) {
    std::fprintf(stderr, "map overview: no font for the room name \"%s\"\n",
                 win32::WideToUtf8(roomName).c_str());
    return;
  }
  // The name on one line, white, blended: each code unit's picture after the one before.
  image::DecodedImage line;
  line.height = font->LineHeight();
  std::vector<image::DecodedImage> glyphs;
  for (const wchar_t c : roomName) {
    image::DecodedImage glyph;
    if (!font->RenderGlyph(uint16_t(c), false, &glyph)) continue;
    line.width += glyph.width;
    line.height = std::max(line.height, glyph.height);
    glyphs.push_back(std::move(glyph));
  }
  if (line.width <= 0 || line.height <= 0) {
    std::fprintf(stderr, "map overview: the room name \"%s\" renders nothing\n",
                 win32::WideToUtf8(roomName).c_str());
    return;
  }
  line.pixels.assign(size_t(line.width) * size_t(line.height) * 4, 0);
  int32_t at = 0;
  for (const image::DecodedImage& glyph : glyphs) {
    for (int32_t y = 0; y < glyph.height; ++y) {
      std::copy_n(&glyph.pixels[size_t(y) * size_t(glyph.width) * 4], size_t(glyph.width) * 4,
                  &line.pixels[(size_t(y) * size_t(line.width) + size_t(at)) * 4]);
    }
    at += glyph.width;
  }
  std::shared_ptr<d3d11::Texture2D> texture;
  if (!links_.renderer->CreateTextureFromPixels(&texture, line.width, line.height,
                                                line.pixels.data())) {
    return;
  }
  std::shared_ptr<d3d11::ShaderResourceView> view;
  if (!d3d11::Succeeded(links_.renderer->CreateTextureView(texture, &view))) return;
  nameTexture = std::move(texture);
  nameView = std::move(view);
  nameWidth = line.width;
  nameHeight = line.height;
}
