// BF_Kanpa ("BF_mychar_kanpa"): the playable fisher, and BF_KanpaAni
// ("BF_mychar_kanpa_animate"), the same character as a cut-scene figure (group 0, no damage).
//
// Kanpa runs thirteen movement states and three skills (the stomp, the fishing rod, the
// grappling hook) every frame while a player drives it (scriptAction 0, group 1); otherwise the
// scripted action of `scriptAction` moves it. The meter works as a level: 1 below 5, 2 from 5 to
// 9, 3 from 10; a hit costs twice its damage of meter. The sprite is built from layers: the rod
// (0 and 5), the normal or strained face (1 or 2) and the pose of `moveMode` (3 or 4). Scripts
// reach it by Command (words) and SetAction (numbers: below 200 a scripted action with the
// facing, 200 to 209 one-shot switches). Every service is tested before use.
// Thread: game thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "entity/characters/skills/kanpa_fishing.h"
#include "entity/characters/skills/kanpa_grappling_hook.h"
#include "entity/characters/states/land_states.h"
#include "entity/characters/states/quote_states.h"
#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"

class BF_Kanpa : public MyCharEntity, public LandCharacter {
 public:
  BF_Kanpa();
  ~BF_Kanpa() override;
  BF_Kanpa(const BF_Kanpa&) = delete;
  BF_Kanpa& operator=(const BF_Kanpa&) = delete;

  // The registry creator of "BF_mychar_kanpa".
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int actionNumber, int value) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void OnCollect(std::weak_ptr<Entity> item) override;
  void LoadState() override;
  void SaveState() override;
  // The fishing hook's position while it is out (the camera follows the cast), else Kanpa's.
  void GetPosition(float& outX, float& outY) override;
  void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation, int& outFrame,
                          std::set<int>& outHiddenLayers) override;

  // The layer rule (pose, rod, face), then the sweat drop every `sweatPeriod` frames.
  void UpdateLayers();
  // The jump name by facing and vertical facing (empty outside -1..1), then the image index.
  void SetJumpAnimation(int image);
  // Plays a sound through the table when it offers the service.
  void PlaySound(const wchar_t* name);

  uint8_t showFishingRod = 0;
  float scriptSpeed = 1.0f;
  uint8_t skipMoveOnce = 0;

  EntityStateFlashEffect flash;
  EntityStateInvincible invincible{360};
  BF_QuoteGravity gravity;
  BF_KanpaWater water;
  BF_KanpaDrown drown;
  BF_KanpaControl control;
  BF_KanpaResist resist;
  BF_KanpaJump jump;
  BF_KanpaStand stand;
  BF_KanpaMove move;
  BF_KanpaAir air;
  BF_KanpaFaceToBack faceToBack;
  BF_KanpaHurt hurt;
  BF_KanpaStepOn stepOn;
  BF_KanpaFishing fishing;
  BF_KanpaGrapplingHook grapplingHook;

  std::weak_ptr<Entity> aniHook;    // the cut-scene hook of "hook_ani_throw"
  uint8_t hookTargetPending = 0;    // the next command word names the hook's target
  int faceLayer = 0;                // 0 normal face, otherwise the strained one
  uint8_t sweating = 0;
  int sweatCountdown = 0;
  int sweatPeriod = 24;
  std::wstring crushEvent;

 private:
  void RunScriptedAction();
  void DieCrushed();
};

// The cut-scene figure: always scripted (group 0), life 0, refuses every hit.
class BF_KanpaAni : public BF_Kanpa {
 public:
  // The registry creator of "BF_mychar_kanpa_animate".
  static std::shared_ptr<Entity> Create();
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
};
