// A host for Santa's skills and shots: the character host (quote_test_host.h) with a scripted
// box room (walls, floor, ceiling and a water line, each off until set) whose collision pushes
// entities out and sets their contacts, a spawn service that wires children to the room, and a
// small test owner that carries Santa's two skills and runs them as a character's player mode.
#pragma once

#include <memory>
#include <vector>

#include "entity/characters/skills/santa_blades.h"
#include "entity/characters/skills/santa_skills.h"
#include "entity/framework/my_char_entity.h"
#include "quote_test_host.h"

// A character with Santa's skills only: the fireball on the attack key, the ghost fire blocked
// until Grant. Input words are latched as the game does: a key in the held word counts once it
// has been released.
class SantaSkillOwner : public MyCharEntity {
 public:
  SantaSkillOwner() : MyCharEntity(kGroupPlayer) { maxMeter = 50; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    if (skills.empty()) {
      AddSkill(&fireball);
      AddSkill(&ghostFire);
      AssignSkillKey(&fireball, 0);
      fireball.unavailable = 0;
    }
    MyCharEntity::OnAdded(self);
  }
  // The ghost fire on the next free key, usable.
  void Grant() {
    AssignFreeSkillKey(&ghostFire);
    ghostFire.unavailable = 0;
  }
  // One frame of the player mode with the keys pressed.
  void Frame(uint32_t keys) {
    heldBits &= keys;
    inputBits = keys & ~heldBits;
    for (EntityState* s : states) {
      s->PostStep();
      if (s->enabled) s->Step();
    }
  }

  BF_SantaFireball fireball;
  BF_SantaGhostFire ghostFire;
};

// The room: solid left of `left`, right of `right`, below `floor`, above `ceiling`; water below
// `water` (entity centre).
struct SantaRoom {
  float left = -1e9f;
  float right = 1e9f;
  float floor = 1e9f;
  float ceiling = -1e9f;
  float water = 1e9f;
};

class SantaTestHost : public QuoteTestHost {
 public:
  SantaTestHost() {
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      child->services = parent->services;
      child->collision.tileGrid = parent->collision.tileGrid;
      child->collision.tileCollision = parent->collision.tileCollision;
      child->OnAdded(child);
      current->spawned.push_back(child);
    };
    room = SantaRoom{};
  }

  std::shared_ptr<SantaSkillOwner> MakeOwner(float x = 100.0f, float y = 100.0f,
                                             bool inRoom = true) {
    auto s = std::make_shared<SantaSkillOwner>();
    s->services = &table;
    if (inRoom) {
      s->collision.tileGrid = &grid;
      s->collision.tileCollision = RoomTiles;
    }
    s->x = x;
    s->y = y;
    s->OnAdded(s);
    owned.push_back(s);
    return s;
  }

  // Updates every spawned entity of class T that is alive (in spawn order).
  template <class T>
  void UpdateAll() {
    for (const auto& e : SpawnedOf<T>()) {
      if (e->alive) e->Update();
    }
  }
  template <class T>
  int AliveOf() const {
    int n = 0;
    for (const auto& e : SpawnedOf<T>()) n += e->alive ? 1 : 0;
    return n;
  }

  static inline SantaRoom room;
  std::vector<int> grid = std::vector<int>(1);

 private:
  static void RoomTiles(std::weak_ptr<Entity> entity, const std::vector<int>*, const int*,
                        ChangedTiles*, int, int) {
    const std::shared_ptr<Entity> e = entity.lock();
    EntityCollision& c = e->collision;
    const bool push = c.blockedBySolids != 0;
    if (e->y + c.boxBottom >= room.floor) {
      c.blockedBottom = 1;
      if (push) {
        e->y = room.floor - c.boxBottom;
        if (e->vy > 0.0f) e->vy = 0.0f;
      }
    }
    if (e->y - c.boxTop <= room.ceiling) {
      c.blockedTop = 1;
      if (push) {
        e->y = room.ceiling + c.boxTop;
        if (e->vy < 0.0f) e->vy = 0.0f;
      }
    }
    if (e->x - c.boxLeft <= room.left) {
      c.blockedLeft = 1;
      if (push) {
        e->x = room.left + c.boxLeft;
        if (e->vx < 0.0f) e->vx = 0.0f;
      }
    }
    if (e->x + c.boxRight >= room.right) {
      c.blockedRight = 1;
      if (push) {
        e->x = room.right - c.boxRight;
        if (e->vx > 0.0f) e->vx = 0.0f;
      }
    }
    if (e->y >= room.water) c.inWater = 1;
  }
};
