// A host for the character tests: a collecting host (tests/collecting_host.h) with the event
// runner's services (queue, "events queued", key lock), music pause, damage numbers, saved
// values, two HUD panels (the first character made is player 0), creation by name of plain
// entities, spawning that keeps the child, and an entity table the test fills.
//
// A character made here has no tile grid: the collision pass leaves its contacts as the test set
// them, so a test puts it on ground, against a wall or in water by hand.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/entity_layer.h"
#include "engine/world/map_layer.h"
#include "entity/characters/bf_curly.h"
#include "entity/characters/bf_quote.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/player_status_panel.h"
#include "platform/win32/crt_rand.h"
#include "tests/collecting_host.h"

struct DamageNumber {
  int amount;
  float x;
  float y;
  int kind;
};

// A placed experience crystal ("BF_exp") worth `exp`, as a character's OnCollect meets it.
inline std::shared_ptr<Entity> ExpCrystal(int exp) {
  auto crystal = std::make_shared<Entity>();
  crystal->load.name = L"BF_exp";
  crystal->exp = exp;
  return crystal;
}

// A placed heart ("BF_heart") restoring `life`.
inline std::shared_ptr<Entity> Heart(int life) {
  auto heart = std::make_shared<Entity>();
  heart->load.name = L"BF_heart";
  heart->life = life;
  return heart;
}

class QuoteTestHost : public CollectingHost<QuoteTestHost> {
 public:
  QuoteTestHost() {
    win32::CrtSrand(1);
    table.CreateEntityByName = [](const wchar_t* name) {
      auto e = std::make_shared<Entity>();
      e->load.name = name;
      current->created.push_back(name);
      return e;
    };
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      child->services = parent->services;
      child->OnAdded(child);
      current->spawned.push_back(child);
    };
    table.EventRunnerContext = this;
    table.QueueEvent = [](void*, const wchar_t* name, const wchar_t* trigger) {
      for (const auto& [queuedName, queuedTrigger] : current->events) {
        if (queuedName == name) return;
      }
      current->events.emplace_back(name, trigger);
    };
    table.HasQueuedEvents = [](void*) { return current->eventsQueued; };
    table.IsPlayerInputLocked = [](void*) { return current->keysLocked; };
    table.PauseMusic = []() {
      ++current->musicPauses;
      return true;
    };
    table.DamageNumberContext = this;
    table.AddDamageNumber = [](void*, int amount, float x, float y, int kind,
                               std::weak_ptr<Entity>) {
      current->numbers.push_back({amount, x, y, kind});
    };
    table.SetSavedValue = [](const wchar_t* section, const wchar_t* key, const wchar_t* value) {
      current->saved[section][key] = value;
    };
    table.GetSavedValue = [](const wchar_t* section, const wchar_t* key,
                             const wchar_t* fallback) -> const wchar_t* {
      auto s = current->saved.find(section);
      if (s == current->saved.end()) return fallback;
      auto k = s->second.find(key);
      return k == s->second.end() ? fallback : k->second.c_str();
    };
    table.GameContext = this;
    table.GetPlayerIndex = [](void*, std::weak_ptr<Entity> e) {
      return !current->player0.expired() && e.lock() == current->player0.lock() ? 0 : -1;
    };
    table.GameUiContext = this;
    table.GetPlayerStatusPanel = [](void*, int index) -> PlayerStatusPanel* {
      return index >= 0 && index < 2 ? &current->panels[index] : nullptr;
    };
    table.EntityResContext = this;
    table.GetEntityTable = [](void*) -> EntityLayerMap* { return &current->layers; };
    table.GetGlobalEntityMap = [](void*) -> GlobalEntityMap* { return &current->globals; };
  }

  // A Quote made by its registry creator, added, standing still at (x, y) on ground.
  std::shared_ptr<BF_Quote> MakeQuote(float x = 100.0f, float y = 100.0f) {
    return MakeGunner<BF_Quote>(x, y);
  }
  // The same for Curly.
  std::shared_ptr<BF_Curly> MakeCurly(float x = 100.0f, float y = 100.0f) {
    return MakeGunner<BF_Curly>(x, y);
  }
  template <class C>
  std::shared_ptr<C> MakeGunner(float x, float y) {
    auto c = std::static_pointer_cast<C>(C::Create());
    c->services = &table;
    c->x = x;
    c->y = y;
    c->OnAdded(c);
    c->collision.blockedBottom = 1;
    if (player0.expired()) player0 = c;
    owned.push_back(c);
    return c;
  }

  // A character made by its registry creator, added, standing at (x, y) on ground (its previous
  // position there too).
  template <class C>
  std::shared_ptr<C> MakeStanding(float x, float y) {
    auto c = std::static_pointer_cast<C>(C::Create());
    c->services = &table;
    c->x = c->prevX = x;
    c->y = c->prevY = y;
    c->OnAdded(c);
    c->collision.blockedBottom = 1;
    if (player0.expired()) player0 = c;
    owned.push_back(c);
    return c;
  }

  // One update with the keys `keys` down: a key whose held bit is set does not count, and the
  // held bit of a key that is up is cleared (the input reader's rule). A standing character's vy
  // is kept at 0, as the collision pass would.
  static void KeysFrame(MyCharEntity& c, uint32_t keys) {
    c.heldBits &= keys;
    c.inputBits = keys & ~c.heldBits;
    c.Update();
    if (c.collision.blockedBottom && c.vy > 0.0f) c.vy = 0.0f;
  }

  // Sounds requested so far with that name.
  int SoundCount(const std::wstring& name) const {
    int n = 0;
    for (const auto& s : sounds) n += s == name ? 1 : 0;
    return n;
  }

  // One update with the given input word; a standing character's vy is kept at 0, as the
  // collision pass would.
  static void Frame(GunnerCharacter& q, uint32_t input) {
    q.inputBits = input;
    q.Update();
    if (q.collision.blockedBottom && q.vy > 0.0f) q.vy = 0.0f;
  }

  std::vector<std::wstring> created;
  std::vector<std::pair<std::wstring, std::wstring>> events;
  bool eventsQueued = false;
  bool keysLocked = false;
  int musicPauses = 0;
  std::vector<DamageNumber> numbers;
  std::map<std::wstring, std::map<std::wstring, std::wstring>> saved;
  std::weak_ptr<Entity> player0;
  PlayerStatusPanel panels[2];
  EntityLayerMap layers;
  GlobalEntityMap globals;
  std::vector<std::shared_ptr<Entity>> owned;
};
