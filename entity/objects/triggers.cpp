/*
 * Holds invisible helpers and a burnable torch that scripts and maps use to make enemies, wait,
 * and start events. One setter keeps a skull in its area, another releases a set number of
 * entities and removes itself when they are gone, and a countdown removes itself after a number of
 * updates. A torch mechanism places a torch and two lights and burns for a time after a hit. The
 * torch trigger reads the burnTimer of the mechanisms in its layer and queues its event once they
 * burn together. Links to other entities are weak, so each use locks them first.
 */
#include "entity/objects/triggers.h"

#include <cstdint>

#include "entity/enemies/skulls.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "entity/framework/pe_lights.h"
#include "entity/objects/gates.h"
#include "entity/objects/prop_kit.h"
#include "entity/objects/sprite_props.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kSetterArea = 80.0f;
constexpr int kSkullRespawnFrames = 30;
constexpr int kSkullPuffs = 8;
constexpr float kTorchDrop = 16.0f;
constexpr uint32_t kHazeTint = 0x100098FFu;

// A random offset across one axis of a box given by its two extents, taken as integers.
float RandomAcross(float before, float after) {
  const int span = int(after) + int(before) + 1;
  // Extents of 80 and 80 give a span of 161 and results from 0 to 160. The check keeps the
  // remainder from dividing by zero; in that case no random number is drawn.
  return span > 0 ? float(win32::CrtRand() % span) : 0.0f;
}

// Sets the previous and drawn positions along with the current one, so a newly placed entity shows
// no movement from where it was before.
void PlaceAt(Entity& e, float x, float y) {
  e.x = e.prevX = e.drawX = x;
  e.y = e.prevY = e.drawY = y;
}

}  // namespace

// ---- Skullhead setter ---------------------------------------------------------------------------

BF_SkullheadSetter::BF_SkullheadSetter() {
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = kSetterArea;
}

void BF_SkullheadSetter::OnAdded(std::weak_ptr<Entity> self) {
  if (ApplyTileBoxArg(*this, load.arg, extents)) {
    // An area without width or height, or one not around its centre, never holds the skull made
    // at the centre: the setter would make one every 30 frames for ever.
    const EntityCollision& c = collision;
    const bool negative = c.boxLeft < 0.0f || c.boxRight < 0.0f || c.boxTop < 0.0f ||
                          c.boxBottom < 0.0f;
    // One side may be 0 as long as the other is not: left 0 and right 32 passes, while 0 and 0
    // falls back to 80 on every side.
    if (negative || c.boxLeft + c.boxRight <= 0.0f || c.boxTop + c.boxBottom <= 0.0f) {
      ReportPlacementArg(*this, "the area is empty or has a negative extent; 80 px on every side");
      collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom =
          kSetterArea;
    }
  }
  Entity::OnAdded(std::move(self));
}

void BF_SkullheadSetter::Update() {
  // The timer runs down even while a skull is present. A skull that leaves after 10 updates is
  // replaced 20 updates later; one that stayed 30 or longer is replaced in the first update that
  // no longer finds it.
  if (respawnTimer > 0) --respawnTimer;
  if (entityLayer != nullptr) {
    CollectTouching(entityLayer);
    for (const std::weak_ptr<Entity>& ref : touching) {
      const std::shared_ptr<Entity> e = ref.lock();
      if (e && e->load.name == L"BF_enemy_skullhead") return;
    }
  }
  if (respawnTimer != 0) return;
  const std::shared_ptr<Entity> me = shared_from_this();
  std::shared_ptr<Entity> skull = BF_Enemy_Skullhead::Create();
  skull->load.name = L"BF_enemy_skullhead";  // found again by its key
  PlaceAt(*skull, x, y);
  HostSpawn(me, skull);
  if (HostCanSpawn(*this)) {
    const float left = collision.boxLeft, top = collision.boxTop;
    for (int i = 0; i < kSkullPuffs; ++i) {
      std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
      // Truncates the extent just as RandomAcross does, so the two match: at x 100 with extents of
      // 80 the puff lands between 20 and 180.
      const float px = x - float(int(left)) + RandomAcross(left, collision.boxRight);
      const float py = y - float(int(top)) + RandomAcross(top, collision.boxBottom);
      PlaceAt(*puff, px, py);
      HostSpawn(me, puff);
    }
  }
  respawnTimer = kSkullRespawnFrames;
}

// ---- Release setter -------------------------------------------------------------------------------

BF_SetNumNpc::BF_SetNumNpc() { life = maxLife = 100; }

void BF_SetNumNpc::Command(const std::wstring& name, int value) {
  // Must be tested before the command names: the name after "set_npc_type" is taken as the type
  // whatever it says, even "start", and its value is ignored.
  if (awaitingType) {
    npcType = name;
    awaitingType = 0;
  } else if (name == L"set_npc_type") {
    awaitingType = 1;
  } else if (name == L"set_npc_num") {
    remaining = value;
  } else if (name == L"set_npc_interval") {
    interval = value;
    // rand() % (value + 1) in a wider type: 2147483647 + 1 does not fit an int; a negative
    // interval starts at once.
    const int64_t range = int64_t(value) + 1;
    // The first release gets a random delay: an interval of 50 gives 0 to 50 updates, counted only
    // after "start". Later releases use the full interval.
    spawnTimer = range > 0 ? int(int64_t(win32::CrtRand()) % range) : 0;
  } else if (name == L"start") {
    started = 1;
  }
}

void BF_SetNumNpc::Update() {
  // The list is pruned at the end of an update and tested here, so the setter goes one update
  // after the last released entity is found dead.
  if (remaining == 0 && released.empty()) {
    life = 0;
    Remove();
    return;
  }
  if (started) {
    if (spawnTimer > 0) --spawnTimer;
    if (remaining > 0 && spawnTimer == 0) {
      spawnTimer = interval;
      // Counted before the entity is made, so a type that cannot be created still uses up its turn
      // and the setter can come to its end.
      --remaining;
      if (std::shared_ptr<Entity> e = HostCreateByName(*this, npcType.c_str())) {
        PlaceAt(*e, x, y);
        e->direction = direction;
        if (HostSpawn(shared_from_this(), e)) released.push_back(e);
      }
    }
  }
  std::erase_if(released, [](const std::weak_ptr<Entity>& ref) {
    const std::shared_ptr<Entity> e = ref.lock();
    return !e || !e->alive;
  });
}

// ---- Countdown -------------------------------------------------------------------------------------

BF_Countdown_Trigger::BF_Countdown_Trigger() { life = maxLife = 100; }

void BF_Countdown_Trigger::Command(const std::wstring& name, int value) {
  if (name == L"countdown") countdown = value;
}

void BF_Countdown_Trigger::Update() {
  // Zero or less means idle, so a "countdown" of 0 stops a running one. A value of 3 removes the
  // trigger in the third update after it.
  if (countdown < 1) return;
  if (--countdown == 0) {
    life = 0;
    Remove();
  }
}

// ---- Torch mechanism -------------------------------------------------------------------------------

BF_Torch_Mechanism::BF_Torch_Mechanism() {
  sheet = kPropSheet;
  drawBefore = 1;
}

void BF_Torch_Mechanism::OnAdded(std::weak_ptr<Entity> self) {
  const std::shared_ptr<Entity> me = self.lock();
  const std::shared_ptr<Entity> newTorch = MakeEntity<BF_Torch>();
  const std::shared_ptr<Entity> newGlow = BF_PeLightFade::Create();
  const std::shared_ptr<Entity> newHaze = BF_PeLightFade::Create();
  newHaze->isLight = 0;
  newHaze->tintColor = kHazeTint;
  newGlow->animation = newHaze->animation = L"r5x5";
  torch = newTorch;
  glow = newGlow;
  haze = newHaze;
  // Kept only weakly: the layer owns the children, so without a host they simply lapse.
  PlaceChildren();
  if (me) {
    for (const std::shared_ptr<Entity>& child : {newTorch, newGlow, newHaze}) HostSpawn(me, child);
  }
  Entity::OnAdded(std::move(self));
}

void BF_Torch_Mechanism::PlaceChildren() {
  if (const std::shared_ptr<Entity> t = torch.lock()) PlaceAt(*t, x, y + kTorchDrop);
  for (const std::weak_ptr<Entity>* ref : {&glow, &haze}) {
    if (const std::shared_ptr<Entity> light = ref->lock()) PlaceAt(*light, x, y);
  }
}

void BF_Torch_Mechanism::Command(const std::wstring&, int) {}

void BF_Torch_Mechanism::Update() {
  // A direction other than 0 keeps the fire burning and freezes the timer. Otherwise a timer of 1
  // drops to 0 here and the fire is out in this same update.
  if (direction == 0 && burnTimer > 0) --burnTimer;
  const bool out = direction == 0 && burnTimer == 0;
  animation = out ? L"" : L"ls_fireplace";
  for (const std::weak_ptr<Entity>* ref : {&glow, &haze}) {
    if (const std::shared_ptr<Entity> light = ref->lock()) light->hidden = out ? 1 : 0;
  }
  Entity::Update();
  // Comes after the base update so that the children follow the mechanism's final position for
  // this update.
  PlaceChildren();
}

bool BF_Torch_Mechanism::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                    float, int& dealt) {
  // A hit while burning is refused and does not lengthen the burn; dealt is then left as the
  // caller set it. An accepted hit lights the fire and takes nothing from life here.
  if (direction != 0 || damage == 0 || burnTimer >= 1) return false;
  burnTimer = burnFrames;
  dealt = damage;
  HostPlaySound(*this, L"BF_070_expl_small");
  SpawnSmokeBurst(shared_from_this(), x, y, 4);
  return true;
}

void BF_Torch_Mechanism::Remove() {
  if (const std::shared_ptr<Entity> t = torch.lock()) t->Remove();
  torch.reset();
  alive = 0;
}

// ---- Torch trigger ---------------------------------------------------------------------------------

void BF_Torch_Trigger::Update() {
  // The layer is searched once, in the first update, so mechanisms added later are not counted.
  if (scanPending) {
    scanPending = 0;
    if (entityLayer != nullptr) {
      for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).objects) {
        if (e && e->load.name == L"BF_torch_mechanism") mechanisms.push_back(e);
      }
    }
  }
  // Checked before disarming: while events cannot be queued the trigger stays armed and tries
  // again in the next update.
  const bool canQueue = services != nullptr && services->QueueEvent != nullptr &&
                        services->EventRunnerContext != nullptr;
  if (mechanisms.empty() || load.event.empty() || !armed || !canQueue) return;
  // One mechanism with a timer of 0 is enough to wait: of three, two burning and one out gives no
  // event. Mechanisms that no longer exist are skipped.
  for (const std::weak_ptr<Entity>& ref : mechanisms) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (!e) continue;
    const auto* torchMechanism = dynamic_cast<const BF_Torch_Mechanism*>(e.get());
    if (torchMechanism == nullptr || torchMechanism->burnTimer == 0) return;
  }
  // Disarmed first, so the updates that follow do not queue the event again while the torches
  // still burn.
  armed = 0;
  HostQueueEvent(*this, load.event.c_str(), L"tBoot");
}
