// ItemSystem: the items and missions of one running game and their screens: the held items as a
// 9 × 3 grid of 27 slots, the active missions in order, the registered item and mission tables,
// and the two item-script sub-instances (one per player), which it owns.
//
// Smallest form: the records, AddItem/AddMission/Reset with their rules and boxes; the screens
// never open yet (ReadScreenInput and Draw do nothing). The full system keeps this interface.
// Thread: game thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "entity/framework/global_entity_map.h"

class MyGame;
class MyDX11Renderer;
struct EntityView;
class EntityRes;
class EventRunner;
class GameMsgbox;
class MapSystem;
class GameUI;

struct HeldItem {
  std::wstring id;  // empty: an empty slot
  int count = 0;    // below 1: an empty slot
  bool Empty() const { return id.empty() || count < 1; }
};

// What a registered item or mission is (filled by the item scripts).
struct ItemInfo {
  bool stackable = true;
};

inline constexpr int kItemColumns = 9;
inline constexpr int kItemSlots = 27;

class ItemSystem {
 public:
  // The sub-instances are games; the owner supplies how one is deleted.
  using SubInstance = std::unique_ptr<MyGame, void (*)(MyGame*)>;

  ItemSystem();
  struct Links {
    MyDX11Renderer* renderer = nullptr;
    const EntityView* view = nullptr;
    EventRunner* events = nullptr;
    GameMsgbox* msgbox = nullptr;
    MapSystem* mapSystem = nullptr;
    EntityRes* entities = nullptr;
    GameUI* ui = nullptr;
  };
  void Init(const Links& links);

  void Update();
  void Draw(float fraction);
  // All slots empty, no active missions.
  void Reset();
  // Reads the players' input for the item screens (after every loop's input reading).
  void ReadScreenInput();

  // Service slot 99: the new count; 0 (after the box "物品%s未注册") for an unknown id or when
  // every slot is full.
  int AddItem(const std::wstring& id, int count);
  // Appends the mission unless active; an unknown id shows "任务%s未注册".
  void AddMission(const std::wstring& id);
  // Held count of the item (0 when not held).
  int ItemCount(const std::wstring& id) const;
  // Subtracts `count` (-1: all) and returns what is left.
  int RemoveItem(const std::wstring& id, int count);

  bool enabled = false;
  bool screenOpen = false;
  std::vector<HeldItem> items;
  std::vector<std::wstring> missions;
  std::unordered_map<std::wstring, ItemInfo, WideStringHash> itemTable;
  std::unordered_map<std::wstring, ItemInfo, WideStringHash> missionTable;
  std::array<SubInstance, 2> scripts;
  // Screen geometry in window pixels and the cursor words.
  float originX = 0.0f, originY = 0.0f;
  int columns = 20, rows = 22;
  int cursorItem = -1, cursorMission = -1;
  int updates = 0;

 private:
  Links links_;
};
