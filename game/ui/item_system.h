// ItemSystem: the items and missions of one running game and their screens: the registered
// item and mission kinds, the shared inventory of 27 slots (9 columns × 3 rows, slot = column +
// 9 × row), the active missions in the order added, and the two item-script sub-instances (one
// per player), which it owns.
//
// Smallest form: the records, the registrations, the inventory and mission operations the
// scripts use (with their boxes) and the shown item; the screens never open yet
// (ReadScreenInput and Draw do nothing). The full system keeps this interface.
// Thread: game thread only.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "entity/framework/global_entity_map.h"

class Entity;
class EntityRes;
class EventRunner;
class GameMsgbox;
class GameUI;
class MapSystem;
class MyDX11Renderer;
class MyGame;
struct EntityView;

struct ItemDef {
  std::wstring iconEntityName;
  std::wstring functionName;       // run when the item is selected
  std::wstring checkFunctionName;  // run when the player confirms on it
  bool stackable = true;
};

struct MissionDef {
  std::wstring iconEntityName;
  std::wstring missionName;
  std::wstring functionName;
  std::wstring checkFunctionName;
};

struct InventorySlot {
  std::wstring id;              // empty in a new slot, "null" after a reset
  std::weak_ptr<Entity> icon;
  int count = 0;                // 0: an empty slot
  bool locked = false;
};

struct ActiveMission {
  std::wstring id;
  std::weak_ptr<Entity> icon;
};

// The item a script shows ("GIT") until its event ends.
struct ShownItem {
  bool shown = false;
  std::wstring id;
  int count = 0;
  std::weak_ptr<Entity> icon;
};

inline constexpr int kInventoryColumns = 9;
inline constexpr int kInventorySlots = 27;

class ItemSystem {
 public:
  // The sub-instances are games; the owner supplies how one is deleted.
  using SubInstance = std::unique_ptr<MyGame, void (*)(MyGame*)>;

  ItemSystem();
  struct Links {
    MyDX11Renderer* renderer = nullptr;
    const EntityView* view = nullptr;
    GameMsgbox* mainMsgbox = nullptr;
    EventRunner* runner = nullptr;
    EntityRes* entities = nullptr;
    GameUI* gameUi = nullptr;
    MapSystem* mapSystem = nullptr;
  };
  // Wires the links, places the screen in the middle of the view and grows the inventory to 27.
  void Init(const Links& links);

  void Update();
  void Draw(float fraction);
  // Every slot back to {"null", 0}, no active missions.
  void Reset();
  // Reads the players' input for the item screens (after every loop's input reading).
  void ReadScreenInput();

  // Service slot 99: the new count; 0 (after the box "物品%s未注册") for an id not registered or
  // when every slot is taken.
  int AddItem(const std::wstring& regId, int num);
  // Both keep a definition registered before under the same id.
  void RegisterItem(const std::wstring& regId, const ItemDef& def);
  void RegisterMission(const std::wstring& regId, const MissionDef& def);
  // Appends the mission unless active; an id not registered shows "任务%s未注册".
  void AddMission(const std::wstring& regId);
  // Removes the active mission (and its icon entity); nothing when it is not active.
  void RemoveMission(const std::wstring& regId);
  // The active mission `source` becomes `target` in its place (its icon goes); nothing when
  // `source` is not active.
  void ReplaceMission(const std::wstring& source, const std::wstring& target);
  // Shows the item; an id not registered shows "物品%s未注册" captioned "展示物品失败".
  void ShowItem(const std::wstring& regId, int count);
  // No shown item: its icon entity is removed.
  void HideShownItem();
  // The count of the first slot with that id (0 when none).
  int ItemCount(std::wstring_view regId) const;
  // On the first slot with that id: count -= num; the new count when above 0, else the count
  // becomes 0 (also for num -1) and the result is 0; 0 when no slot has the id.
  int RemoveItem(const std::wstring& regId, int num);
  // Both sub-instances (either may be null).
  std::array<MyGame*, 2> SubGames() const { return {subGame1.get(), subGame2.get()}; }

  float screenX = 0.0f, screenY = 0.0f;
  int screenWidthTiles = 20, screenHeightTiles = 22;
  bool open = false;
  bool itemShown = false;  // the item screen shows an item's description
  ShownItem shownItem;
  int missionCursor[2] = {0, 0};
  int page = 0;
  bool enabled = false;
  std::unordered_map<std::wstring, ItemDef, WideStringHash> itemDefs;
  std::vector<InventorySlot> slots;
  std::unordered_map<std::wstring, MissionDef, WideStringHash> missionDefs;
  std::list<ActiveMission> activeMissions;
  SubInstance subGame1, subGame2;
  int updates = 0;

 private:
  Links links_;
};
