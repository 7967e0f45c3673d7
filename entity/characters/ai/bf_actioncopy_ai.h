// BF_ActionCopyAi ("BF_actioncopy_ai"): the partner AI of Quote and Curly. It makes its character
// a copy of a leader 19 frames late: the leader's input words (directions, jump and attack only;
// mask 0xCF) and, while the flag "InLift" is not set, the leader's positions, which the AI places
// the character on itself (the character skips its own movement while the AI's followPosition is
// set). For the first 19 frames with a leader the character glides from where it stood toward
// the leader's first recorded position. The character is drawn at half opacity while no event is
// queued. Copy AIs that follow each other, or the same leader, re-pick so that they form a chain.
//
// BF_Ai_AtkZone: the sensing rectangle of the fighting AIs, an entity without a look whose step
// collects every entity of its own layer that its box touches.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "entity/framework/entity.h"

class MyCharEntity;

inline constexpr uint32_t kActionCopyMask = 0xCF;
inline constexpr size_t kActionCopyDelay = 20;  // words and points kept, counting this frame's

struct AiPoint {
  float x = 0.0f;
  float y = 0.0f;
};

class BF_ActionCopyAi : public Entity {
 public:
  BF_ActionCopyAi();
  ~BF_ActionCopyAi() override;

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;

  // Re-picks the leader when there is none, or when another AI-driven global entity follows this
  // character while being its leader, or follows the same leader.
  void ResolveLeader();
  // The first global entity (in the map's order) that is live, shown, not "null", not the
  // character and not followed yet by another AI-driven one becomes the character's leader; with
  // none the leader stays.
  void PickLeader();

  std::weak_ptr<Entity> icon;
  std::deque<uint32_t> copyQueue;  // the leader's input words of the last frames, oldest first
  std::deque<AiPoint> trail;       // the leader's positions of the last frames, oldest first
  AiPoint trailStart;              // the character's position when the trail was empty

 private:
  std::shared_ptr<MyCharEntity> Character() const;
  std::vector<const Entity*> followedScratch_;  // PickLeader's list, kept to spare allocations
};

class BF_Ai_AtkZone : public Entity {
 public:
  void Update() override;  // CollectTouching in its own layer
  static std::shared_ptr<BF_Ai_AtkZone> Create();
};
