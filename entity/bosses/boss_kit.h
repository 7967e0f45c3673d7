// What the bosses share beyond the host layer (host_services.h, where `HostIsEasy` gives the
// `easy` flag a boss reads once when it is added and `HostQuake` the camera quake): the nearest
// player, the boss damage reaction with its knock-back and damage number, frame countdowns, the
// placed markers a boss drives by type key, weak lists of children, the contact attack, layer
// masks, hit forwarding from a part to its body and the life a group of bosses shares.
// Units: map pixels, pixels per frame, degrees (0 right, 90 down). Thread: game thread only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entity/framework/entity.h"

inline constexpr float kRadiansInDegree = 0.017453292f;
inline constexpr float kDegreesInRadian = 57.29578f;

// The live global entity nearest to the boss (in play a player's character); empty without the
// service or a player.
std::shared_ptr<Entity> NearestPlayer(const Entity& boss);

// The boss damage reaction after the boss has agreed to be hit: dealt := damage, hurtTimer := 30,
// life -= damage. At life below 1 the life is set to 0 and nothing is played (the boss's own
// death step follows); otherwise `hurtSound`. Then, for a knock-back speed above 0,
// vx = cos(angle) * speed, vy = sin(angle) * speed - 1, and the damage number at (x, y - 16),
// kind 0, when the host shows them. True when the hit took the last life.
bool BossTakeHit(Entity& boss, int damage, float angle, float speed, int& dealt,
                 const wchar_t* hurtSound);

// ---- Shared by the single-body bosses and their parts -------------------------------------------

// A boss or boss part whose life is gone is beaten.
inline bool BossBeaten(const Entity& boss) { return boss.life <= 0; }

// The beaten rule, given to every boss and boss part by deriving from BeatenRule<Entity> or
// BeatenRule<ActionEntity>: the rule owns the entry points of hits and scripts, and a beaten one
// (BossBeaten) stays beaten: it refuses every hit (no sound, no damage number, no change) and
// ignores every action and command except those its class names as poses or hiding
// (BeatenPoseCommand, BeatenPoseAction), which act as ever. The class's own handling goes into
// the Fight* hooks, whose defaults are the base's operations.
template <class Base>
class BeatenRule : public Base {
 public:
  using Base::Base;

  void Command(const std::wstring& name, int value) final {
    if (BossBeaten(*this) && !BeatenPoseCommand(name)) return;
    FightCommand(name, value);
  }
  void SetAction(int action, int direction) final {
    if (BossBeaten(*this) && !BeatenPoseAction(action)) return;
    FightAction(action, direction);
  }
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) final {
    if (BossBeaten(*this)) return false;
    return FightDamage(std::move(attacker), damage, angle, flag, kind, speed, second, dealt);
  }

 protected:
  // The commands and actions that still act once it is beaten; none by default.
  virtual bool BeatenPoseCommand(const std::wstring&) const { return false; }
  virtual bool BeatenPoseAction(int) const { return false; }
  virtual void FightCommand(const std::wstring& name, int value) { Base::Command(name, value); }
  virtual void FightAction(int action, int direction) { Base::SetAction(action, direction); }
  virtual bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                           int kind, float speed, float second, int& dealt) {
    return Base::TakeDamage(std::move(attacker), damage, angle, flag, kind, speed, second, dealt);
  }
};

// Ends what a boss's fight let loose and is still about: every live entity of the boss's own
// layer's enemy list that the boss spawned (its owner) is removed. A boss calls it when it is
// beaten (and may again while it lies beaten, for what was spawned in the frame of the win):
// the bees, soaps and seeds of a won fight hurt nobody any more. The number removed.
int EndReleasedFoes(const Entity& boss);

// Empties `holder`'s hit box: the hit exchange never meets it. For the invisible holders of a
// fight's life, which may lose life only through what their parts or bosses hand them.
void MakeUnhittable(Entity& holder);

// A frame countdown: decreases `counter` by 1 while it is above 0; true in the frame in which it
// reads 0 (at once when it was 0 already).
bool CountDown(int& counter);

// The entities of the object list of the first main layer of the entity table whose placement
// type key is `key`, in list order; empty without the table or such a layer.
std::vector<std::shared_ptr<Entity>> MarkersOfKey(const Entity& boss, const wchar_t* key);

// Sends Command(command, value) to every marker of type key `key` (MarkersOfKey). When
// `chanceOutOf` is above 0, each marker receives it only when rand() % chanceOutOf < `chance`
// (one draw per marker, in list order). The number of markers commanded.
int CommandMarkers(const Entity& boss, const wchar_t* key, const wchar_t* command, int value,
                   int chance = 0, int chanceOutOf = 0);

// Weak references to the children a boss made and no longer owns.
class WeakChildren {
 public:
  void Add(const std::shared_ptr<Entity>& child);
  // Forgets the children that are gone or no longer alive.
  void Prune();
  // Calls `use` on every live child, in the order they were added.
  template <class Use>
  void ForEachLive(Use use) const {
    for (const std::weak_ptr<Entity>& w : children_) {
      if (const std::shared_ptr<Entity> c = w.lock(); c && c->alive) use(*c);
    }
  }
  // Remove() on every live child, then forgets them all.
  void RemoveAll();
  // Live children.
  size_t LiveCount() const;

 private:
  std::vector<std::weak_ptr<Entity>> children_;
};

// The contact attack of the bosses: damage `damage`, knock-back angle 315 degrees when the victim
// faces left and 225 when it faces right (left as it was when the victim is gone), flag 1, kind
// 0, knock-back speed 1.0, second value 2.0.
void BossContactAttack(const std::weak_ptr<Entity>& victim, int damage, int& outDamage,
                       float& angle, bool& flag, int& kind, float& speed, float& second);

// Sets the hidden layers of `e`'s animation: every layer 0..layerCount-1 except those `shown`.
void ShowOnlyLayers(Entity& e, int layerCount, std::initializer_list<int> shown);

// Hit forwarding from a part to its body: the body's TakeDamage with the same values; false
// (dealt 0) when the body is gone.
bool ForwardHit(const std::weak_ptr<Entity>& body, std::weak_ptr<Entity> attacker, int damage,
                float angle, bool flag, int kind, float speed, float second, int& dealt);

// The tile attributes no box of a boss or of what it lays may rest in: solid and breakable
// blocks and the blocks solid for enemies. A slope is part air: a box rests on its surface.
bool IsBossRockAttribute(int attribute);

// A box centred at (`atX`, `atY`) with these extents reaches into a cell of such an attribute of
// `e`'s map (a box edge on a cell's border does not reach into the cell).
bool BoxInBossRock(Entity& e, float atX, float atY, float left, float right, float top,
                   float bottom);

// ---- Shared life of a group of bosses -----------------------------------------------------------

// Type key of the entity that holds a boss group's shared life.
inline constexpr const wchar_t* kGroupLifeKey = L"BF_boss_grouphpbbar";

// The first group-life entity of the first main layer's objects; empty without one.
std::weak_ptr<Entity> FindGroupLife(const Entity& boss);

// Hands the group-life entity its share of a hit the boss accepted: `damage`, limited to the life
// the boss still had (damage + newLife when newLife is negative), with the same attacker and hit
// values; the group's own dealt value is dropped. Nothing without the group entity or a share.
void ShareWithGroup(const std::weak_ptr<Entity>& group, std::weak_ptr<Entity> attacker, int damage,
                    int newLife, float angle, bool flag, int kind, float speed, float second);

// The group-life entity exists and its life is gone: every boss of the group is beaten with it,
// whatever life it has left of its own.
bool GroupLifeGone(const std::weak_ptr<Entity>& group);

// Turns `boss` toward the nearest player (right when its x is not left of the boss's); nothing
// without one. The player, or empty.
std::shared_ptr<Entity> FaceNearestPlayer(Entity& boss);
