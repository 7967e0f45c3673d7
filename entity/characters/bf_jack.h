// BF_Jack ("BF_mychar_jack"): the playable character Jack.
//
// The body Jack shares with Santa (jack_santa_character.h) with Jack's states, his three skills
// (Bubbler on the attack key from the start; Catcher from "catcher_get"; the level reset from
// "levelreset_get" until "levelreset_lose"), his names and gun layers (0 and 3). Jack can never
// be caught. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/characters/jack_santa_character.h"
#include "entity/characters/skills/jack_skills.h"
#include "entity/characters/states/land_states.h"

class BF_Jack : public JackSantaCharacter {
 public:
  BF_Jack();
  ~BF_Jack() override;

  // The registry creator of "BF_mychar_jack".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  // The character copy, and `showGun` from another Jack.
  void CopyFrom(const std::shared_ptr<Entity>& other) override;

  // True once the Catcher is usable (its blocked flag clear).
  bool OwnsCatcher() const { return catcher.unavailable == 0; }

  BF_JackWater water;
  BF_JackDrown drown;
  BF_JackControl control;
  BF_JackResist resist;
  BF_JackJump jump;
  BF_JackStand stand;
  BF_JackMove move;
  BF_JackAir air;
  BF_JackFaceToBack faceToBack;
  BF_JackHurt hurt;
  BF_JackBubbler bubbler;
  BF_JackCatcher catcher;
  BF_JackLevelReset levelReset;

 protected:
  // "catcher_get", "levelreset_get" and "levelreset_lose".
  bool SkillCommand(const std::wstring& name, int value) override;
};
