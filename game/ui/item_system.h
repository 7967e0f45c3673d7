// ItemSystem: the items and missions of one running game and their screens: the registered
// item and mission kinds, the shared inventory of 27 slots (9 columns × 3 rows, slot = column +
// 9 × row), the active missions in the order added, the icon entities that picture them, the
// item a script shows in the middle of the window, and the inventory and mission screens with
// the two item-script sub-instances (one per player), which it owns.
//
// The screens: the inventory key opens and closes them while the game loop has enabled the
// system; each player's cursor drives that player's sub-instance, which runs the selected item's,
// skill's or mission's event (a global function of the sub-instance's script state, queued with
// "tBoot") so that the script writes its description into the sub-instance's own message box.
// Confirming runs the check event; cancel picks up and drops slots and skills. Every key acted on
// is marked held at once, so it acts once per press.
//
// Ids that reach the holdings without being registered (a save made with other scripts, the
// target of ReplaceMission) are kept: such a slot or mission gets no icon.
// Thread: game thread only.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/glyph_cache.h"
#include "engine/render/picture_cache.h"
#include "entity/framework/global_entity_map.h"

namespace image {
class Font;
}
class Entity;
class EntityDrawer;
class EntityRes;
class EventRunner;
class GameMsgbox;
class GameUI;
class MapSystem;
class MyDX11Renderer;
class MyGame;
struct EntityView;
struct PlayerStatusPanel;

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
  int count = 0;                // 0 or less: an empty slot (it keeps its last id)
  bool locked = false;          // "LOC"; moves with the slot's content
};

struct ActiveMission {
  std::wstring id;
  std::weak_ptr<Entity> icon;
};

inline constexpr int kInventoryColumns = 9;
inline constexpr int kInventoryRows = 3;
inline constexpr int kInventorySlots = 27;

// The input-word bits the screens read.
namespace item_keys {
inline constexpr uint32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kOk = 0x10,
                          kCancel = 0x20, kInventory = 0x200, kPageBack = 0x800,
                          kPageForward = 0x1000;
}  // namespace item_keys

class ItemSystem {
 public:
  // The sub-instances are games; the owner supplies how one is deleted.
  using SubInstance = std::unique_ptr<MyGame, void (*)(MyGame*)>;

  ItemSystem();
  ~ItemSystem();
  ItemSystem(const ItemSystem&) = delete;
  ItemSystem& operator=(const ItemSystem&) = delete;

  struct Links {
    MyDX11Renderer* renderer = nullptr;
    const EntityView* view = nullptr;
    GameMsgbox* mainMsgbox = nullptr;
    EventRunner* runner = nullptr;  // the screen opens only while its queue is empty
    EntityRes* entities = nullptr;  // service table of the icons, their stepping, sounds
    EntityDrawer* drawer = nullptr; // draws icons, players and key prompts (null: not drawn)
    GameUI* gameUi = nullptr;       // the players' status panels (skill bars)
    MapSystem* mapSystem = nullptr;
    // The game's player characters (inventory, page and skill-swap keys).
    std::weak_ptr<Entity>* player1 = nullptr;
    std::weak_ptr<Entity>* player2 = nullptr;
  };
  // What the screens use of one sub-instance; unset members skip what needs them.
  struct SubInstanceLinks {
    EventRunner* runner = nullptr;
    GameMsgbox* box = nullptr;
    std::weak_ptr<Entity>* player = nullptr;  // the entity whose input moves the cursor
    std::function<void()> update;             // one frame: its runner, then its box
    std::function<void()> reset;              // its game's reset (clears its runner)
  };
  // Wires the links, places the screen in the middle of the view and grows the inventory to 27.
  void Init(const Links& links);
  // Player index 0 or 1.
  void SetSubInstanceLinks(int player, SubInstanceLinks links);

  // One frame (nothing while not enabled): the toggle, the open screen's pages, cursors and
  // scripts, the icons, and the shown item's icons.
  void Update();
  // The open screen (panel, pages, cursors, the sub-instances' boxes, key prompts and arrows)
  // and the shown item, over whatever was drawn before; nothing while not enabled.
  void Draw(float fraction);
  // Draw an entity as if it stood at screen units (32 + dx, 80 + dy), or at window units (x, y),
  // with the view's camera at (0, 0); the entity's position and draw position and the camera
  // are restored afterwards. The caller flushes the drawer's sprite batches.
  void DrawEntityOnScreen(Entity& entity, float dx, float dy);
  void DrawEntityAtWindow(Entity& entity, float x, float y);
  // Registrations, holdings, icons and grabs emptied; every slot {"null", 0}; the screen closed;
  // both sub-instances reset. The mission cursors keep their values.
  void Reset();
  // Reads the players' input for the screens after the game's own input reading: `poll` reads it
  // into sub-instance 1, and into sub-instance 2 when player 2 takes part.
  void ReadScreenInput(const std::function<void(MyGame& sub)>& poll);

  // Service slot 99 and "ITP": the new count; 0 (after the box "物品%s未注册") for an id not
  // registered or when no slot is free. A stack's sum holds at the 32-bit range.
  int AddItem(const std::wstring& regId, int num);
  // Both keep a definition registered before under the same id.
  void RegisterItem(const std::wstring& regId, const ItemDef& def);
  void RegisterMission(const std::wstring& regId, const MissionDef& def);
  // Appends the mission unless active; an id not registered shows "任务%s未注册".
  void AddMission(const std::wstring& regId);
  // Removes the active mission (and its icon entity) and pulls both mission cursors back into
  // the shorter list; nothing when it is not active.
  void RemoveMission(const std::wstring& regId);
  // The active mission `source` becomes `target` in its place (its icon goes, the screen builds
  // the new one); nothing when `source` is not active.
  void ReplaceMission(const std::wstring& source, const std::wstring& target);
  // Shows the item's icon in the middle of the window; an id not registered shows "物品%s未注册"
  // captioned "展示物品失败". The count has no visible effect.
  void ShowItem(const std::wstring& regId, int count);
  // No shown item: its icon entity is removed.
  void HideShownItem();
  // The first slot with that id, whatever its count (null when none). "ITC", "ITS", "ITJ", the
  // item services and the map overview all use it.
  InventorySlot* FindSlot(std::wstring_view regId);
  const InventorySlot* FindSlot(std::wstring_view regId) const;
  // The count of the first slot with that id (0 when none).
  int ItemCount(std::wstring_view regId) const;
  // On the first slot with that id: num -1 empties it; otherwise count -= num (held at the 32-bit
  // range, so a negative num adds without wrapping) and the result is the new count when above
  // 0, else the count becomes 0 and the result is 0. 0 when no slot has the id.
  int RemoveItem(const std::wstring& regId, int num);
  // Both sub-instances (either may be null).
  std::array<MyGame*, 2> SubGames() const { return {subGame1.get(), subGame2.get()}; }
  // The main game's player 2 character exists, is not the "null" stand-in and is not AI-driven.
  bool Player2TakesPart() const;

  // The skill-bar slot a grid column leads to and back, per player (0 or 1).
  static int SkillForColumn(int player, int column);
  static int ColumnForSkill(int player, int slot);

  float screenX = 0.0f, screenY = 0.0f;
  int screenWidthTiles = 20, screenHeightTiles = 22;
  bool open = false;
  // Per player of the game: the page keys that were down as the screen opened and that it holds
  // for that; they are the game's again once it closes.
  uint32_t pageKeysHeldByOpening[2] = {};
  bool itemShown = false;
  int page = 0;  // 0 items, 1 missions
  bool enabled = false;
  int blinkPeriod = 16;
  int blinkCounter = 0;
  bool blinkPhase = false;
  int cursorX1 = 0, cursorY1 = 0, grabX1 = -1, grabY1 = -1;
  int cursorX2 = 0, cursorY2 = 0, grabX2 = -1, grabY2 = -1;
  int skillCursor1 = -1, skillGrab1 = -1, skillCursor2 = -1, skillGrab2 = -1;
  int zone1 = 0, zone2 = 0;  // 0 grid, 1 skill bar
  std::unordered_map<std::wstring, ItemDef, WideStringHash> itemDefs;
  std::vector<InventorySlot> slots;
  int missionCursor1 = 0, missionCursor2 = 0;
  std::unordered_map<std::wstring, MissionDef, WideStringHash> missionDefs;
  std::list<ActiveMission> activeMissions;
  SubInstance subGame1, subGame2;
  std::list<std::shared_ptr<Entity>> itemIcons;
  std::weak_ptr<Entity> shownIcon;
  std::list<std::shared_ptr<Entity>> shownIcons;
  std::list<std::shared_ptr<Entity>> missionIcons;
  // Mission names: the 12-pixel font of the font table, opened at the view scale on first use.
  GlyphCache labelGlyphs;
  std::shared_ptr<image::Font> labelFont;

 private:
  // One player's members and links, as references.
  struct Player {
    int index;
    int& cursorX;
    int& cursorY;
    int& grabX;
    int& grabY;
    int& skillCursor;
    int& skillGrab;
    int& zone;
    int& missionCursor;
    SubInstanceLinks& sub;
  };
  Player PlayerRefs(int index);

  bool SubHoldsKeys(const SubInstanceLinks& sub) const;
  // Pressed and not yet acted on: the key is marked held and the answer is true.
  static bool Press(Entity* e, uint32_t key);
  Entity* MainPlayer(int index) const;
  PlayerStatusPanel* Panel(int index) const;
  void PlaySound(const wchar_t* name) const;

  void Toggle();
  bool HandlePageKeys();
  void ResetSubGameBox(SubInstanceLinks& sub);
  void HideSubBox(SubInstanceLinks& sub);
  void UpdateItemPage(Player& p);
  void GridInput(Player& p, Entity* e, bool ok, bool cancel);
  void SkillInput(Player& p, Entity* e, bool ok, bool cancel);
  void RunSlotEvent(SubInstanceLinks& sub, int column, int row, bool check);
  void RunSkillEvent(Player& p);
  void SkillEvent(Player& p, int slot, bool check);
  void UpdateMissionPage(Player& p);
  void RunMissionEvent(SubInstanceLinks& sub, int index, bool check);
  bool SubIdle(const SubInstanceLinks& sub) const;
  void StartEvent(SubInstanceLinks& sub, const std::wstring& name);
  void UpdateIcons();
  std::shared_ptr<Entity> MakeIcon(const std::wstring& typeName);

  // Drawing (item_system_draw.cpp).
  const CachedTexture* Skin() const;
  void Quad(float sx, float sy, float w, float h, float ux, float uy) const;
  void DrawScreen();
  void DrawMissionRows();
  void DrawMissionNames();
  void DrawItemPage();
  void DrawPlayerCard(int index, float X, float Y);
  void DrawCardNumber(float srcX, float srcY, float x, float y, int value, bool leftAligned) const;
  void DrawItemCounts();
  void DrawItemCursors();
  void DrawItemIcons();
  void DrawMissionIcons();
  void DrawKeyPrompts();
  void DrawShownItem();
  void DrawAtCamera(Entity& entity, float cameraX, float cameraY);

  Links links_;
  std::array<SubInstanceLinks, 2> subs_;
  PictureCache pictures_;
  float labelFontScale_ = 0.0f;
};
