// canvas_probe: the map canvas preview's test plug-in. Its kinds, drawn from the sheet
// "canvas_probe" (cell 1 of animation "idle", cell 2 of "glow"):
//   "null"           does nothing
//   "probe_walker"   group 0, sprite "idle"; moves right one pixel a step
//   "probe_beeper"   group 3; every 4th step plays "probe_beep" and spawns a "probe_spark"
//   "probe_spark"    group 3; stands still
//   "probe_lamp"     group 0, a light drawn with "glow"
//   "probe_lost"     group 0, asks its sheet for the animation "missing" it lacks
#include <memory>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"

namespace {

struct Sprite : Entity {
  Sprite(int group, const wchar_t* animationName) : Entity(group) {
    sheet = L"canvas_probe";
    animation = animationName;
  }
};

struct Walker : Sprite {
  Walker() : Sprite(kGroupObject, L"idle") {}
  void Update() override {
    vx = 1.0f;
    Entity::Update();
  }
};

struct Spark : Entity {
  Spark() : Entity(kGroupEffect) {}
};

struct Beeper : Entity {
  Beeper() : Entity(kGroupEffect) {}
  int steps = 0;
  void Update() override {
    Entity::Update();
    if (++steps % 4 != 0 || !services) return;
    if (services->PlaySoundByName) services->PlaySoundByName(L"probe_beep");
    if (!services->CreateEntityByName || !services->SpawnEntity) return;
    std::shared_ptr<Entity> spark = services->CreateEntityByName(L"probe_spark");
    if (!spark) return;
    spark->load.name = L"probe_spark";
    spark->x = x;
    spark->y = y;
    services->SpawnEntity(weakSelf.lock(), spark);
  }
};

struct Lamp : Sprite {
  Lamp() : Sprite(kGroupObject, L"glow") { isLight = 1; }
};

constexpr const wchar_t* kNames[] = {L"null",        L"probe_walker", L"probe_beeper",
                                     L"probe_spark", L"probe_lamp",   L"probe_lost"};

std::shared_ptr<Entity> Make(const std::wstring& key) {
  if (key == L"null") return std::make_shared<Entity>();
  if (key == L"probe_walker") return std::make_shared<Walker>();
  if (key == L"probe_beeper") return std::make_shared<Beeper>();
  if (key == L"probe_spark") return std::make_shared<Spark>();
  if (key == L"probe_lamp") return std::make_shared<Lamp>();
  if (key == L"probe_lost") return std::make_shared<Sprite>(kGroupObject, L"missing");
  return nullptr;
}

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey ? Make(typeKey) : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
