// MyCharEntity: the base of every playable character (and of the characters' partner forms).
//
// It keeps the character's states and skills (members of the concrete class, listed here by
// pointer, never owned by the lists), its HUD name, its save section, its throw-item row and a
// level-reset position; publishes its status to its player's HUD panel; and saves and restores its
// values by keys under its save section. Every service it uses is checked before the call, so a
// character also works with a sparse service table (the editor's).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/action_entity.h"

class EntityState;
class EntitySkillState;

// The AI type key of a character that has no partner AI (no type has this key).
inline constexpr wchar_t kNoCharacterAi[] = L"【没有该角色的AI】";

// Largest value of an other-throw-item entry: saves hold each entry as two digits.
inline constexpr int kMaxThrowItemType = 99;
// Longest own throw-item row a character publishes.
inline constexpr int kMaxThrowItemRow = 99;

class MyCharEntity : public ActionEntity {
 public:
  MyCharEntity();
  explicit MyCharEntity(int groupValue);
  ~MyCharEntity() override;

  // Direction := value; "set_levelreset_pos" keeps the position, "move_levelreset_pos" returns to
  // it (previous and draw position unchanged).
  void Command(const std::wstring& name, int value) override;
  void LoadState() override;
  void SaveState() override;
  void RefreshHud() override;   // publishes the status, then serves the HUD's swap request
  void ClampToMap() override;   // x only
  void CopyFrom(const std::shared_ptr<Entity>& other) override;

  // The nine operations characters add, in slot order.
  virtual void SetInWater(uint8_t inWater);
  virtual void SwitchState(int kind);
  // True when crushed; notifies the crushing neighbours (action 200) and, when given, sets
  // `crushEvent` to the event of the last notified neighbour with the "tCrush" flag.
  virtual bool CheckCrushed(std::wstring* crushEvent);
  virtual void AddState(EntityState* state);
  // Gives the skill key `key` (0..6): its input bit and, for key >= 1, bar slot key - 1, taking
  // both away from any other skill. Fixed skills are left alone.
  virtual void AssignSkillKey(EntitySkillState* skill, int key);
  virtual void AssignFreeSkillKey(EntitySkillState* skill);
  virtual void RemoveSkillFromBar(EntitySkillState* skill);
  virtual void AddSkill(EntitySkillState* skill);
  virtual void PublishStatus();

  // Sets the other throw items, keeping every entry within 0..kMaxThrowItemType.
  void SetOtherThrowItems(const std::vector<int>& items);

  int scriptAction = 0;                    // a mode word for subclasses
  std::vector<EntityState*> states;        // in the order added; not owned
  uint8_t inspecting = 0;                  // for subclasses
  EntitySkillState* skillInUse = nullptr;  // the skill that triggered last
  std::vector<EntitySkillState*> skills;   // each also in `states`; not owned
  std::wstring uiName;                     // name shown in the player's HUD panel
  std::wstring saveSection;                // section of this character's saved values
  int throwItems = 0;                      // own throw items held
  int throwItemsMax = 0;                   // size of the own throw-item row
  int throwItemType = 0;                   // item type of the own throw items
  std::vector<int> otherThrowItems;        // further item types shown after the row, 0..99
  std::wstring aiFollowTarget;             // global id the partner AI makes this one's owner
  float levelResetX = 0.0f;
  float levelResetY = 0.0f;
};
