/*
 * Supplies lights that differ in where their place and shape come from. The round map light only
 * reacts to SetAction, while the player light copies its character's position on each update and
 * switches itself on and off through its sheet name. The rectangle takes its size from the
 * placement argument once, then rebuilds its geometry on each update.
 */
#include "entity/framework/pe_lights.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/framework_utils.h"

namespace {

constexpr wchar_t kLightSheet[] = L"light_fade";

}  // namespace

BF_PeLightFade::BF_PeLightFade() : Entity(kGroupEffect) {
  isLight = 1;
  sheet = kLightSheet;
  animation = L"r4x4";
}

std::shared_ptr<Entity> BF_PeLightFade::Create() { return MakeEntity<BF_PeLightFade>(); }

void BF_PeLightFade::SetLightSize(int size) {
  switch (size) {
    case 4: animation = L"r4x4"; break;
    case 5: animation = L"r5x5"; break;
    case 6: animation = L"r6x6"; break;
    case 7: animation = L"r7x7"; break;
    default: animation = L"r1x1"; break;
  }
}

void BF_PeLightFade::SetAction(int action, int facing) {
  direction = facing;
  SetLightSize(action);
  // The argument overrides the size just taken from the action. It is cleared after a successful
  // parse, so a later call sizes the light by its action alone; a failed parse leaves it to be
  // tried again.
  if (!load.arg.empty()) {
    numbers.clear();
    if (ParseIntList(load.arg, numbers)) {
      if (!numbers.empty()) SetLightSize(numbers.front());
      load.arg.clear();  // applied once
    }
  }
  hidden = facing != 0 ? 1 : 0;
}

BF_PlayerLight::BF_PlayerLight(int player) : playerIndex(player) {
  isLight = 1;
  sheet = kLightSheet;
  animation = L"r4x4";
}

std::shared_ptr<Entity> BF_PlayerLight::Create(int player) {
  return MakeEntity<BF_PlayerLight>(player);
}

void BF_PlayerLight::Update() {
  if (!services || !services->GetPlayer1Entity) return;  // the editor's table
  std::weak_ptr<Entity> player;
  if (playerIndex == 0) {
    player = services->GetPlayer1Entity(services->EntityResContext);
  } else if (services->GetPlayer2Entity) {
    // Without this service the pointer stays empty and the light goes dark below.
    player = services->GetPlayer2Entity(services->EntityResContext);
  }
  std::shared_ptr<Entity> character = player.lock();
  if (!character) {
    // An empty sheet turns the light off but keeps the entity, so it can come back when the
    // character does.
    sheet.clear();
    return;
  }
  x = character->x;
  y = character->y;
  // The previous position is copied too, so that interpolation between updates follows the
  // character's own movement.
  prevX = character->prevX;
  prevY = character->prevY;
  if (!character->hidden && character->load.name != L"null") {
    sheet = kLightSheet;
  } else {
    sheet.clear();
  }
}

std::shared_ptr<Entity> BF_AllPlayerLight::Create() { return MakeEntity<BF_AllPlayerLight>(); }

void BF_AllPlayerLight::Update() {
  SpawnChild(weakSelf.lock(), BF_PlayerLight::Create(0));
  // Spawned even when there is no second player; that light clears its sheet until a character
  // appears.
  SpawnChild(weakSelf.lock(), BF_PlayerLight::Create(1));
  Remove();
}

BF_PeRectLight::BF_PeRectLight() { isLight = 1; }

std::shared_ptr<Entity> BF_PeRectLight::Create() { return MakeEntity<BF_PeRectLight>(); }

void BF_PeRectLight::SetAction(int, int) {
  if (load.arg.empty()) return;
  numbers.clear();
  if (!ParseIntList(load.arg, numbers)) return;
  // A single number is consumed without changing the size; numbers after the second are ignored.
  if (numbers.size() >= 2) {
    widthTiles = static_cast<float>(numbers[0]);
    heightTiles = static_cast<float>(numbers[1]);
  }
  load.arg.clear();
}

void BF_PeRectLight::Update() {
  triangles.Swap();
  // The origin is the centre of a 16 px tile, hence the -8. A size of 3 x 2 spans -8..40 by
  // -8..24, which is 48 x 32 px.
  AddGlowRect(triangles.current, 0, -8.0f, -8.0f, widthTiles * 16.0f - 8.0f,
              heightTiles * 16.0f - 8.0f, 16.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
              0xFFFFFFFFu);
}

void BF_PeRectLight::Interpolate(float t) {
  triangles.InterpolateInto(triangleVertices, t);
  Entity::Interpolate(t);
}
