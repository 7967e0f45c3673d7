// MapSystem: the map overview of one running game: the current room's main layer over the whole
// window at two units per tile, each tile coloured by its terrain attribute, blinking marks for
// the players and the room's name on top.
//
// The game steps it only while the "MapSystem" item is held (the first slot with that id has a
// count above 0); then the map key toggles it and ok or cancel close it. Each press it acts on is
// marked held, so it does not act in the game afterwards. "MAP" opens it whatever is held.
// The room-name texture is rendered when the room's name changes and on every resize, and kept
// between openings; a font that does not open, or a name that renders nothing, leaves no texture.
// Thread: game thread only. The links are the game's and outlive the overview.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/d3d11/d3d11.h"

class Entity;
class GameMap;
struct MapLayer;
class MyDX11Renderer;
class PxaCache;
struct EntityView;

class MapSystem {
 public:
  struct Links {
    MyDX11Renderer* renderer = nullptr;
    const EntityView* view = nullptr;
    GameMap* map = nullptr;
    PxaCache* tileSets = nullptr;
    std::weak_ptr<Entity>* player1 = nullptr;
    std::weak_ptr<Entity>* player2 = nullptr;
    void* game = nullptr;
    // Marks the confirm key held for both players and the item-script sub-instances.
    std::function<void()> holdConfirmKeys;
  };
  MapSystem() = default;
  virtual ~MapSystem();
  MapSystem(const MapSystem&) = delete;
  MapSystem& operator=(const MapSystem&) = delete;

  void Init(const Links& links) { links_ = links; }
  // Opens it; the ok and map keys of both players are marked held.
  void Open();
  // The map-key toggle, the ok/cancel close and the marks' blink.
  void Update();
  // Draws the overview from the main layer drawn this frame (null: nothing).
  void Draw(MapLayer* stage);
  // Renders the current room name into the name texture (nothing without a map).
  void RenderRoomName();
  // The colour of a terrain attribute's square (bytes red, green, blue, alpha in memory);
  // 0 for attributes that are not drawn.
  static uint32_t AttributeColor(int32_t attribute);

  bool open = false;
  // Per player: the keys that were down as the key opened the overview and that it holds for
  // that (not its presses); they act as held again in the game once it closes.
  uint32_t heldByOpening[2] = {};
  std::wstring roomName;  // the name last rendered
  std::shared_ptr<d3d11::Texture2D> nameTexture;
  std::shared_ptr<d3d11::ShaderResourceView> nameView;
  int32_t nameWidth = 0, nameHeight = 0;
  int32_t blinkPeriod = 8;
  int32_t blinkCountdown = 0;
  bool marksVisible = false;
  int updates = 0;       // Update calls (tests, the debug overlay)
  uint64_t squares = 0;  // terrain squares filled by the last Draw (benchmarks)

 private:
  Links links_;
};
