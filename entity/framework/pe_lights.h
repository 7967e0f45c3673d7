// The light entities: drawn only by the light pass of layers whose day light is not 1, never in
// the normal entity passes (their light flag is set).
//  - BF_PeLightFade ("BF_pe_lightfade"): a round light of the sheet "light_fade"; size 4 to 7
//    picks "r4x4".."r7x7", any other size "r1x1". Placed in maps (argument: the size) or carried
//    by glowing entities, which move it themselves. Facing other than 0 hides it.
//  - BF_PlayerLight: a round light on player 1's (index 0) or player 2's character while that
//    character is present and shown.
//  - BF_AllPlayerLight ("BF_allplayer_light"): in its first update spawns one BF_PlayerLight per
//    player and removes itself.
//  - BF_PeRectLight ("BF_pe_rectlight"): a glow rectangle of width x height tiles (argument
//    "W H") starting at its own tile.
// A placement argument that does not parse as integers is left unchanged and ignored.
#pragma once

#include <memory>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/framework/pe_geometry.h"

class BF_PeLightFade : public Entity {
 public:
  BF_PeLightFade();
  static std::shared_ptr<Entity> Create();
  void Update() override {}
  void SetAction(int action, int direction) override;
  void SetLightSize(int size);

  std::vector<int> numbers;
};

class BF_PlayerLight : public Entity {
 public:
  explicit BF_PlayerLight(int player);
  static std::shared_ptr<Entity> Create(int player);
  void Update() override;

  int playerIndex = 0;  // 0 player 1, any other value player 2
};

class BF_AllPlayerLight : public Entity {
 public:
  BF_AllPlayerLight() = default;
  static std::shared_ptr<Entity> Create();
  void Update() override;
};

class BF_PeRectLight : public Entity {
 public:
  BF_PeRectLight();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void SetAction(int action, int direction) override;
  void Interpolate(float t) override;

  std::vector<int> numbers;
  float widthTiles = 1.0f;
  float heightTiles = 1.0f;
  GeometryBuffers triangles;
};
