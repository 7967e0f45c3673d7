// BF_Santa ("BF_mychar_santa"): the playable character Santa.
//
// The body Santa shares with Jack (jack_santa_character.h) with Santa's states, her two skills
// (the fireball on the attack key from the start; the ghost fire from "ghostfire_get", which
// also raises every fireball to level 2), her names and gun layers (0, 3 and 4 drawn with the
// gun, layer 2 without it). Santa can be caught unless a state or skill refuses (the
// invincibility while it runs). Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/characters/jack_santa_character.h"
#include "entity/characters/skills/santa_skills.h"
#include "entity/characters/states/land_states.h"

class BF_Santa : public JackSantaCharacter {
 public:
  BF_Santa();
  ~BF_Santa() override;

  // The registry creator of "BF_mychar_santa".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  // Santa herself, unless a state or skill refuses.
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;

  // True once the ghost fire is usable (its blocked flag clear).
  bool OwnsGhostFire() const { return ghostFire.unavailable == 0; }

  BF_SantaWater water;
  BF_SantaDrown drown;
  BF_SantaControl control;
  BF_SantaResist resist;
  BF_SantaJump jump;
  BF_SantaStand stand;
  BF_SantaMove move;
  BF_SantaAir air;
  BF_SantaFaceToBack faceToBack;
  BF_SantaHurt hurt;
  BF_SantaFireball fireball;
  BF_SantaGhostFire ghostFire;

 protected:
  // "ghostfire_get".
  bool SkillCommand(const std::wstring& name, int value) override;
};
