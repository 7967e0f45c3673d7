// What every partner AI shares: the marker icon drawn above the driven character, the binding to
// that character, the AI's removal and the per-frame placing of the AI and its icon.
//
// A partner AI is an entity that the game creates by a character's AI type key and adds as that
// character's child; it keeps the character in its owner reference and drives it only through the
// character's input word (up 0x1, down 0x2, left 0x4, right 0x8, ok 0x10, cancel 0x20, jump 0x40,
// attack 0x80, switch character 0x2000). Every entity link is weak; "live" below means the link
// locks and the entity's alive flag is set.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/entity.h"

class MyCharEntity;

inline constexpr uint32_t kAiUp = 0x1;
inline constexpr uint32_t kAiDown = 0x2;
inline constexpr uint32_t kAiLeft = 0x4;
inline constexpr uint32_t kAiRight = 0x8;
inline constexpr uint32_t kAiOkCancel = 0x30;
inline constexpr uint32_t kAiJump = 0x40;
inline constexpr uint32_t kAiAttack = 0x80;
inline constexpr uint32_t kAiSwitch = 0x2000;
// The AI and its icon stand this many pixels above the character.
inline constexpr float kAiLift = 16.0f;

// The icon above an AI-driven character: sheet "sys_obj", animation "ai". Only the AIs make it;
// it has no step of its own (the AI places it every frame).
class BF_MyCharAi_Icon : public Entity {
 public:
  BF_MyCharAi_Icon();
  void Update() override;
  static std::shared_ptr<BF_MyCharAi_Icon> Create();

  int offsetX = 0;  // from the point 16 pixels above the character, pixels
  int offsetY = 0;
};

// The entity behind `ref` when it is live, else null.
std::shared_ptr<Entity> LiveEntity(const std::weak_ptr<Entity>& ref);

// Binds `ai` to its character: the first live character of the game's global entity map (walked
// in its order) whose AI controller is `ai` becomes `ai`'s owner and `ai` stands 16 pixels above
// it (position and previous position); a non-empty follow-target id
// loaded with that character makes the first live global entity with that id its follow target.
// Without such a character (or without the map service) `ai` removes itself (its virtual Remove)
// and null is returned.
std::shared_ptr<MyCharEntity> BindAiToCharacter(Entity& ai);

// Creates the icon, tints it, keeps it in `icon` and spawns it as `ai`'s child.
void SpawnAiIcon(Entity& ai, std::weak_ptr<Entity>& icon, uint32_t tint = 0xFFFFFFFFu);

// The removal all AIs share: a live character's AI controller is emptied, a live icon removed,
// the AI's alive flag cleared.
void RemoveAi(Entity& ai, std::weak_ptr<Entity>& icon);

// The AI's position and previous position: the character's, 16 pixels higher.
void PlaceAiAbove(Entity& ai, const Entity& character);

// Puts a live icon on the character, 16 pixels higher, plus its offset. With the
// event-queue service the animation is "ai" while no event is queued and empty while one is; it is
// also empty while the character is hidden, and when `shown` is false.
void UpdateAiIcon(const std::weak_ptr<Entity>& icon, const Entity& character, bool shown = true);
