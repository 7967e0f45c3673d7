/*
 * Keeps the inventory and mission list and runs the screens that show them. Update first lets
 * Toggle open or close the screen, then handles page keys and each player's cursor; a cursor move
 * queues the selected entry's event in that player's sub-instance, whose own update then runs it.
 * Icons come last, so they follow what the input and the scripts changed. Slots and missions refer
 * to their icons weakly while the icon lists own them. Key presses are shared state: Press marks a
 * key as held when it is taken, so the order in which methods ask for keys decides who gets them.
 */
#include "game/ui/item_system.h"

#include <iterator>
#include <utility>

#include "engine/script/event_runner.h"
#include "engine/world/entity_res.h"
#include "entity/framework/player_status_panel.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/game_ui.h"
#include "platform/win32/message_box.h"
#include "platform/win32/saturating.h"
#include "platform/win32/text.h"

namespace {

// Deleter for the empty pointers made in the constructor. It deletes nothing, so a real
// sub-instance has to arrive together with its owner's deleter.
void KeepSubInstance(MyGame*) {}

constexpr wchar_t kBootTrigger[] = L"tBoot";
constexpr wchar_t kSelectSound[] = L"YNJSelect";

}  // namespace

ItemSystem::ItemSystem() : subGame1(nullptr, KeepSubInstance), subGame2(nullptr, KeepSubInstance) {
  itemDefs.max_load_factor(1.0f);
  itemDefs.rehash(8);
  missionDefs.max_load_factor(1.0f);
  missionDefs.rehash(8);
}

// The sub-instances go before the icons: their scripts may still name this system.
ItemSystem::~ItemSystem() {
  // The links hold raw pointers and callbacks into the sub-instances, so they are dropped before
  // the games they refer to.
  subs_ = {};
  subGame1.reset();
  subGame2.reset();
}

void ItemSystem::Init(const Links& links) {
  links_ = links;
  // Only grows the list: slots already filled keep their content when Init is called again.
  if (slots.size() < size_t(kInventorySlots)) slots.resize(size_t(kInventorySlots));
  if (links.view != nullptr) {
    const EntityView& v = *links.view;
    // Half of the space the screen leaves free: a view 1280 wide with 20 tiles of 16 at scale 2
    // gives (1280 - 640) / 2 = 320.
    screenX = (v.width - float(screenWidthTiles) * v.tileWidth * v.scale) / 2.0f;
    screenY = (v.height - float(screenHeightTiles) * v.tileHeight * v.scale) / 2.0f;
  }
}

void ItemSystem::SetSubInstanceLinks(int player, SubInstanceLinks links) {
  if (player < 0 || player > 1) return;
  subs_[size_t(player)] = std::move(links);
}

// --- records and holdings ---------------------------------------------------------------------

int ItemSystem::AddItem(const std::wstring& regId, int num) {
  const auto def = itemDefs.find(regId);
  if (def == itemDefs.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"物品%ls未注册", regId.c_str()), L"添加物品失败",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return 0;
  }
  // FindSlot also matches a slot whose count is 0, so a stackable item that was used up comes back
  // in its old place: 0 + 3 gives 3 there. An item that is not stackable skips this and takes a
  // free slot on each call.
  if (def->second.stackable) {
    if (InventorySlot* slot = FindSlot(regId)) {
      slot->count = win32::SaturatingAdd(slot->count, num);
      return slot->count;
    }
  }
  for (InventorySlot& slot : slots) {
    if (slot.count > 0) continue;
    // An emptied slot's icon may still live while the screen is closed: it goes with the slot's
    // old content, so no icon is left without a slot.
    if (auto icon = slot.icon.lock()) icon->Remove();
    slot.id = regId;
    slot.icon.reset();
    slot.count = num;
    slot.locked = false;
    return num;
  }
  // The inventory is full: nothing was changed and, unlike for an unknown id, no message box
  // appears.
  return 0;
}

void ItemSystem::RegisterItem(const std::wstring& regId, const ItemDef& def) {
  itemDefs.emplace(regId, def);
}

void ItemSystem::RegisterMission(const std::wstring& regId, const MissionDef& def) {
  missionDefs.emplace(regId, def);
}

void ItemSystem::AddMission(const std::wstring& regId) {
  if (missionDefs.find(regId) == missionDefs.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"任务%ls未注册", regId.c_str()), L"添加任务失败",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return;
  }
  for (const ActiveMission& m : activeMissions) {
    if (m.id == regId) return;
  }
  // The mission starts without an icon; UpdateIcons makes one while the screen is open.
  activeMissions.push_back({regId, {}});
}

void ItemSystem::RemoveMission(const std::wstring& regId) {
  for (auto it = activeMissions.begin(); it != activeMissions.end(); ++it) {
    if (it->id != regId) continue;
    if (auto icon = it->icon.lock()) icon->Remove();
    // The erase invalidates the iterator, so the method must return without another turn of the
    // loop.
    activeMissions.erase(it);
    const int last = int(activeMissions.size()) - 1;
    // With four missions and the cursor on 3, a removal leaves last = 2 and the cursor moves to 2.
    // Removing the only mission gives -1, which RunMissionEvent treats as no selection.
    if (missionCursor1 > last) missionCursor1 = last;
    if (missionCursor2 > last) missionCursor2 = last;
    return;
  }
}

void ItemSystem::ReplaceMission(const std::wstring& source, const std::wstring& target) {
  for (ActiveMission& m : activeMissions) {
    if (m.id != source) continue;
    if (auto icon = m.icon.lock()) icon->Remove();
    m.icon.reset();
    m.id = target;
    return;
  }
}

void ItemSystem::ShowItem(const std::wstring& regId, int) {
  const auto def = itemDefs.find(regId);
  if (def == itemDefs.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"物品%ls未注册", regId.c_str()), L"展示物品失败",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return;
  }
  itemShown = true;
  std::shared_ptr<Entity> icon = MakeIcon(def->second.iconEntityName);
  // The list owns the icon; the weak pointer only lets HideShownItem find it again. If no icon
  // could be made, both stay without one although itemShown is set.
  shownIcon = icon;
  if (icon) shownIcons.push_back(std::move(icon));
}

void ItemSystem::HideShownItem() {
  itemShown = false;
  if (auto icon = shownIcon.lock()) icon->Remove();
}

InventorySlot* ItemSystem::FindSlot(std::wstring_view regId) {
  for (InventorySlot& slot : slots) {
    if (slot.id == regId) return &slot;
  }
  return nullptr;
}

const InventorySlot* ItemSystem::FindSlot(std::wstring_view regId) const {
  // The other overload writes nothing, so casting const away here changes no state.
  return const_cast<ItemSystem*>(this)->FindSlot(regId);
}

int ItemSystem::ItemCount(std::wstring_view regId) const {
  const InventorySlot* slot = FindSlot(regId);
  return slot != nullptr ? slot->count : 0;
}

int ItemSystem::RemoveItem(const std::wstring& regId, int num) {
  InventorySlot* slot = FindSlot(regId);
  if (slot == nullptr) return 0;
  // -1 takes everything; any other count is taken as given (a negative one adds).
  if (num == -1) {
    // The id stays in the slot, which lets AddItem refill the same place later.
    slot->count = 0;
    return 0;
  }
  slot->count = win32::SaturatingSub(slot->count, num);
  // Taking 7 from 5 gives -2, stored as 0; taking -3 from 5 gives 8.
  if (slot->count <= 0) slot->count = 0;
  return slot->count;
}

void ItemSystem::Reset() {
  // The definitions go too, so items and missions must be registered again before AddItem or
  // AddMission accepts them.
  itemDefs.clear();
  for (InventorySlot& slot : slots) {
    slot.id = L"null";
    slot.icon.reset();
    slot.count = 0;
    slot.locked = false;
  }
  missionDefs.clear();
  activeMissions.clear();
  for (SubInstanceLinks& sub : subs_) {
    if (sub.reset) sub.reset();
  }
  cursorX1 = cursorY1 = cursorX2 = cursorY2 = 0;
  grabX1 = grabY1 = grabX2 = grabY2 = -1;
  skillCursor1 = skillGrab1 = skillCursor2 = skillGrab2 = -1;
  zone1 = zone2 = 0;
  itemIcons.clear();
  shownIcons.clear();
  missionIcons.clear();
  shownIcon.reset();
  open = false;
  itemShown = false;
}

// --- the screens --------------------------------------------------------------------------------

ItemSystem::Player ItemSystem::PlayerRefs(int index) {
  // The result holds references: writing through a Player changes the system's own cursor, grab
  // and zone members, and a copy of it still refers to the same ones.
  if (index == 0) {
    return {0, cursorX1, cursorY1, grabX1, grabY1, skillCursor1, skillGrab1, zone1,
            missionCursor1, subs_[0]};
  }
  return {1, cursorX2, cursorY2, grabX2, grabY2, skillCursor2, skillGrab2, zone2, missionCursor2,
          subs_[1]};
}

bool ItemSystem::Player2TakesPart() const {
  if (links_.player2 == nullptr) return false;
  const std::shared_ptr<Entity> p = links_.player2->lock();
  return p && p->load.name != L"null" && !p->aiEnabled;
}

bool ItemSystem::SubHoldsKeys(const SubInstanceLinks& sub) const {
  return sub.runner != nullptr && (sub.runner->freezeWorld || sub.runner->lockPlayerKeys);
}

bool ItemSystem::SubIdle(const SubInstanceLinks& sub) const {
  // A sub-instance without a runner counts as idle. Code that finds SubIdle false may therefore
  // use the runner without a null test.
  return sub.runner == nullptr || !sub.runner->HasQueuedEvents();
}

bool ItemSystem::Press(Entity* e, uint32_t key) {
  // A key counts when it is down and not yet held: with input 0x10 and held 0 the first call
  // answers true and sets held to 0x10, and a second call in the same frame answers false.
  if (e == nullptr || (e->inputBits & key) == 0 || (e->heldBits & key) != 0) return false;
  e->heldBits |= key;
  return true;
}

Entity* ItemSystem::MainPlayer(int index) const {
  std::weak_ptr<Entity>* ref = index == 0 ? links_.player1 : links_.player2;
  // The raw pointer does not keep the character alive, so callers fetch it anew when they need it
  // instead of storing it.
  return ref != nullptr ? ref->lock().get() : nullptr;
}

PlayerStatusPanel* ItemSystem::Panel(int index) const {
  if (links_.gameUi == nullptr) return nullptr;
  return index == 0 ? &links_.gameUi->player1Panel : &links_.gameUi->player2Panel;
}

void ItemSystem::PlaySound(const wchar_t* name) const {
  EngineServiceTable* services = links_.entities != nullptr ? links_.entities->Services() : nullptr;
  if (services != nullptr && services->PlaySoundByName != nullptr) services->PlaySoundByName(name);
}

void ItemSystem::ReadScreenInput(const std::function<void(MyGame& sub)>& poll) {
  if (!poll) return;
  if (subGame1) poll(*subGame1);
  if (subGame2 && Player2TakesPart()) poll(*subGame2);
}

void ItemSystem::Update() {
  if (!enabled) return;
  if (links_.view != nullptr) {
    const EntityView& v = *links_.view;
    screenX = (v.width - float(screenWidthTiles) * v.tileWidth * v.scale) / 2.0f;
    screenY = (v.height - float(screenHeightTiles) * v.tileHeight * v.scale) / 2.0f;
  }
  // A page key let go while the screen is open is no longer one held across its opening.
  for (int i = 0; i < 2; ++i) {
    Entity* e = MainPlayer(i);
    // Bits survive only while the key is still held: 0x1800 with only 0x800 held becomes 0x800. A
    // missing character clears them all.
    pageKeysHeldByOpening[i] &= e != nullptr ? e->heldBits : 0u;
  }
  // This runs before the test of open, so the frame that opens the screen also runs its page, and
  // the frame that closes it does not.
  Toggle();
  if (open) {
    const bool changed = HandlePageKeys();
    Player players[2] = {PlayerRefs(0), PlayerRefs(1)};
    if (page == 0) {
      // The page change has reset both boxes, so both players' selections start their events
      // again.
      if (changed) {
        for (Player& p : players) RunSlotEvent(p.sub, p.cursorX, p.cursorY, false);
      }
      for (Player& p : players) {
        UpdateItemPage(p);
        // An event that has ended is started again on the next update, unless keepBox asks for its
        // box to stay. A cursor on the skill bar has column and row -1, for which this only hides
        // the box.
        if (SubIdle(p.sub) && !(p.sub.runner != nullptr && p.sub.runner->keepBox)) {
          RunSlotEvent(p.sub, p.cursorX, p.cursorY, false);
        }
        // On the skill bar the runner is still idle here and the skill's event starts. In the grid
        // an event just queued for the slot makes this call return at once.
        RunSkillEvent(p);
      }
    } else {
      if (changed) {
        for (Player& p : players) RunMissionEvent(p.sub, p.missionCursor, false);
      }
      for (Player& p : players) {
        UpdateMissionPage(p);
        if (SubIdle(p.sub) && !(p.sub.runner != nullptr && p.sub.runner->keepBox)) {
          RunMissionEvent(p.sub, p.missionCursor, false);
        }
      }
    }
    // The count that reaches 0 (or was 0, at the first opening) restarts it: the phase flips
    // every `blinkPeriod` updates.
    if (blinkCounter > 0) --blinkCounter;
    if (blinkCounter == 0) {
      blinkCounter = blinkPeriod;
      blinkPhase = !blinkPhase;
    }
    const bool two = Player2TakesPart();
    const int positions[2] = {two ? -1 : 0, 1};
    // When player 2 takes no part, only sub-instance 1 gets its box position, its choice settings
    // and an update. The two boxes use positions -1 and 1, a single one uses 0.
    for (int i = 0; i < (two ? 2 : 1); ++i) {
      SubInstanceLinks& sub = subs_[size_t(i)];
      if (sub.box != nullptr) sub.box->position = positions[i];
      if (sub.runner != nullptr) {
        // With two players each choice listens to its own player only.
        sub.runner->singlePlayer = two ? 1 : 0;
        sub.runner->playerIndex = i;
      }
      // The update follows the input handling, so an event queued above can run in this same
      // frame.
      if (sub.update) sub.update();
    }
    UpdateIcons();
  }
  // The shown item does not depend on the screen being open, only on the system being enabled.
  if (itemShown && links_.entities != nullptr) links_.entities->UpdateEntities(shownIcons);
}

void ItemSystem::Toggle() {
  Entity* p1 = MainPlayer(0);
  Entity* p2 = Player2TakesPart() ? MainPlayer(1) : nullptr;
  // Both presses are taken, so neither acts again on the next frame.
  const bool asked = Press(p1, item_keys::kInventory) | Press(p2, item_keys::kInventory);
  if (!asked) return;
  const bool mainIdle = links_.runner == nullptr || !links_.runner->HasQueuedEvents();
  // Opening waits for the main runner to be idle, closing does not. The press has already been
  // taken, so a refused one is not tried again while the key stays down.
  if (!open && !mainIdle) return;
  if (SubHoldsKeys(subs_[0]) || SubHoldsKeys(subs_[1])) return;
  open = !open;
  if (open) {
    // The keys down as the screen opens were pressed for the game (X held for the gun, an arrow
    // held to run): the screen's players have them only once released and pressed again.
    for (SubInstanceLinks& sub : subs_) {
      const std::shared_ptr<Entity> e = sub.player != nullptr ? sub.player->lock() : nullptr;
      if (!e) continue;
      e->heldBits |= e->inputBits;
      e->inputBits = 0;
    }
    // The page keys are read from the game's players: the same for them.
    Entity* players[2] = {p1, p2};
    for (int i = 0; i < 2; ++i) {
      Entity* e = players[i];
      constexpr uint32_t kPageKeys = item_keys::kPageBack | item_keys::kPageForward;
      // Only keys that were not yet held are recorded, because closing releases exactly these:
      // input 0x1800 with 0x800 already held records 0x1000, and 0x800 stays held for the game.
      pageKeysHeldByOpening[i] = e != nullptr ? e->inputBits & kPageKeys & ~e->heldBits : 0u;
      if (e != nullptr) e->heldBits |= pageKeysHeldByOpening[i];
    }
    return;
  }
  for (int i = 0; i < 2; ++i) {
    // A page key still down since the opening becomes a fresh press for the game; Update has
    // already dropped those let go in between.
    if (Entity* e = MainPlayer(i)) e->heldBits &= ~pageKeysHeldByOpening[i];
    pageKeysHeldByOpening[i] = 0;
  }
  // Clearing keepBox matters for the next opening: a flag left set would stop the selected entry's
  // event from starting.
  for (SubInstanceLinks& sub : subs_) {
    ResetSubGameBox(sub);
    if (sub.runner != nullptr) {
      sub.runner->keepBox = 0;
      sub.runner->AbortEvent();
    }
  }
  // What was picked up is dropped, while the page, the cursors and the zones stay for the next
  // opening.
  grabX1 = grabY1 = grabX2 = grabY2 = -1;
  skillGrab1 = skillGrab2 = -1;
}

bool ItemSystem::HandlePageKeys() {
  if (SubHoldsKeys(subs_[0]) || SubHoldsKeys(subs_[1])) return false;
  Entity* p1 = MainPlayer(0);
  Entity* p2 = MainPlayer(1);
  // Both players' presses are taken without short-circuit. When back and forward go down together,
  // back acts now and forward, not yet taken, acts on the next update.
  if (Press(p1, item_keys::kPageBack) | Press(p2, item_keys::kPageBack)) {
    page = page == 0 ? 1 : page - 1;
  } else if (Press(p1, item_keys::kPageForward) | Press(p2, item_keys::kPageForward)) {
    page = page == 1 ? 0 : page + 1;
  } else {
    return false;
  }
  // Both players share one page, so a change made by either resets both boxes.
  ResetSubGameBox(subs_[0]);
  ResetSubGameBox(subs_[1]);
  return true;
}

void ItemSystem::ResetSubGameBox(SubInstanceLinks& sub) {
  // An idle sub-instance gets its box closed and set back to its defaults. With an event still
  // running, the box stays as it is and the event is hurried along instead; the text is cleared
  // either way.
  if (SubIdle(sub)) {
    if (sub.box != nullptr) {
      GameMsgbox& box = *sub.box;
      box.visible = false;
      box.choiceShown = false;
      box.faceId.clear();
      box.yesSelected = true;
      box.instantText = false;
      box.skipText = false;
    }
  } else {
    // The running event goes on without waiting and shows the rest of its text at once.
    sub.runner->waitFrames = 0;
    sub.runner->waitStanding = 0;
    sub.runner->waitKey = 0;
    if (sub.box != nullptr) sub.box->instantText = true;
  }
  if (sub.box != nullptr) sub.box->ClearText();
}

void ItemSystem::HideSubBox(SubInstanceLinks& sub) {
  // Unlike ResetSubGameBox, this closes the box even while an event is running, and leaves the
  // runner alone.
  if (sub.box == nullptr) return;
  GameMsgbox& box = *sub.box;
  box.visible = false;
  box.choiceShown = false;
  box.faceId.clear();
  box.yesSelected = true;
  box.instantText = false;
  box.skipText = false;
  box.ClearText();
}

void ItemSystem::StartEvent(SubInstanceLinks& sub, const std::wstring& name) {
  if (sub.runner == nullptr) return;
  // The old event is aborted before the new one is queued, so a quick run of cursor moves does not
  // pile up events, and its leftover text is cleared.
  sub.runner->AbortEvent();
  if (sub.box != nullptr) sub.box->ClearText();
  sub.runner->QueueEvent(name, kBootTrigger);
}

void ItemSystem::RunSlotEvent(SubInstanceLinks& sub, int column, int row, bool check) {
  ResetSubGameBox(sub);
  // Column and row are tested apart, since the index alone can mislead: column -1 in row 1 gives
  // -1 + 9 = 8, which is a real slot.
  const bool inGrid = column >= 0 && column < kInventoryColumns && row >= 0 && row < kInventoryRows;
  const int index = column + kInventoryColumns * row;
  if (inGrid && index < int(slots.size()) && slots[size_t(index)].count > 0) {
    const auto def = itemDefs.find(slots[size_t(index)].id);
    if (def != itemDefs.end()) {
      if (sub.runner != nullptr) {
        sub.runner->AbortEvent();
        if (sub.box != nullptr) sub.box->ClearText();
        // The runner is told which slot the event is for before it is queued; column 4 in row 2 is
        // slot 22.
        sub.runner->itemSlot = index;
        sub.runner->QueueEvent(check ? def->second.checkFunctionName : def->second.functionName,
                               kBootTrigger);
      }
      return;
    }
  }
  // An empty slot or an item that is not registered has no event, so the box is hidden.
  HideSubBox(sub);
}

void ItemSystem::SkillEvent(Player& p, int slot, bool check) {
  ResetSubGameBox(p.sub);
  const PlayerStatusPanel* panel = Panel(p.index);
  // An empty skill id means that the bar slot holds no skill; slot -1, the cursor's value while it
  // is in the grid, ends here too.
  if (panel != nullptr && slot >= 0 && slot < kSkillBarSlots &&
      !panel->skillId[size_t(slot)].empty()) {
    StartEvent(p.sub, check ? panel->skillCheckId[size_t(slot)] : panel->skillId[size_t(slot)]);
    return;
  }
  HideSubBox(p.sub);
}

void ItemSystem::RunSkillEvent(Player& p) {
  if (!SubIdle(p.sub) || (p.sub.runner != nullptr && p.sub.runner->keepBox)) return;
  SkillEvent(p, p.skillCursor, false);
}

void ItemSystem::UpdateItemPage(Player& p) {
  if (SubHoldsKeys(p.sub)) return;
  Entity* e = p.sub.player != nullptr ? p.sub.player->lock().get() : nullptr;
  if (e == nullptr) return;
  // Confirm is taken only from an idle sub-instance. While an event runs, the key is not marked
  // held here; cancel is taken in either case.
  const bool ok = SubIdle(p.sub) && Press(e, item_keys::kOk);
  const bool cancel = Press(e, item_keys::kCancel);
  // One zone is handled per update, so the arrow press that moves the cursor between grid and
  // skill bar is not used twice.
  if (p.zone == 0) {
    GridInput(p, e, ok, cancel);
  } else {
    SkillInput(p, e, ok, cancel);
  }
}

void ItemSystem::GridInput(Player& p, Entity* e, bool ok, bool cancel) {
  if (Press(e, item_keys::kLeft)) {
    // The row wraps around: left from column 0 goes to 8, right from 8 goes to 0.
    p.cursorX = p.cursorX == 0 ? kInventoryColumns - 1 : p.cursorX - 1;
    RunSlotEvent(p.sub, p.cursorX, p.cursorY, false);
  } else if (Press(e, item_keys::kRight)) {
    p.cursorX = p.cursorX == kInventoryColumns - 1 ? 0 : p.cursorX + 1;
    RunSlotEvent(p.sub, p.cursorX, p.cursorY, false);
  }
  const bool up = Press(e, item_keys::kUp);
  const bool down = !up && Press(e, item_keys::kDown);
  // Leaving the grid past the top or the bottom row leads to the skill bar.
  if ((up && p.cursorY == 0) || (down && p.cursorY == kInventoryRows - 1)) {
    p.zone = 1;
    // The column must be read before it is set to -1. For player index 0, going up from column 6
    // lands on skill slot 5.
    p.skillCursor = SkillForColumn(p.index, p.cursorX);
    p.cursorX = p.cursorY = -1;
    p.grabX = p.grabY = -1;
    SkillEvent(p, p.skillCursor, false);
    return;
  }
  if (up || down) {
    p.cursorY += up ? -1 : 1;
    RunSlotEvent(p.sub, p.cursorX, p.cursorY, false);
  }
  if (ok) RunSlotEvent(p.sub, p.cursorX, p.cursorY, true);
  if (!cancel) return;
  if (Player2TakesPart()) {
    // A player may not pick up or drop on the slot under the other's cursor or the one the other
    // has picked up, nor drop while the other's cursor is on the slot picked up here.
    const Player other = PlayerRefs(1 - p.index);
    const bool onOtherCursor = p.cursorX == other.cursorX && p.cursorY == other.cursorY;
    const bool onOtherGrab = p.cursorX == other.grabX && p.cursorY == other.grabY;
    // The test for grabX >= 0 is needed because an empty grab and a cursor away on the skill bar
    // are both (-1, -1) and would match.
    const bool grabUnderOther =
        p.grabX >= 0 && p.grabX == other.cursorX && p.grabY == other.cursorY;
    if (onOtherCursor || onOtherGrab || grabUnderOther) return;
  }
  const auto indexOf = [](int column, int row) {
    return column >= 0 && column < kInventoryColumns && row >= 0 && row < kInventoryRows
               ? column + kInventoryColumns * row
               : -1;
  };
  const int at = indexOf(p.cursorX, p.cursorY);
  if (at < 0 || at >= int(slots.size())) return;  // the cursor is on no slot
  // The first cancel only notes the slot; the second, on any slot, exchanges the two. Cancelling
  // twice on one slot puts it back unchanged.
  if (p.grabX < 0) {
    p.grabX = p.cursorX;
    p.grabY = p.cursorY;
    return;
  }
  const int from = indexOf(p.grabX, p.grabY);
  // The whole slot moves, its icon reference included, so no icon is rebuilt. From (2, 0) to (4,
  // 1) this exchanges slots 2 and 13; an empty target simply receives the item.
  if (from >= 0 && from < int(slots.size())) std::swap(slots[size_t(from)], slots[size_t(at)]);
  p.grabX = p.grabY = -1;
  // The cursor now stands on other content, so its description is started again.
  RunSlotEvent(p.sub, p.cursorX, p.cursorY, false);
  PlaySound(kSelectSound);
}

void ItemSystem::SkillInput(Player& p, Entity* e, bool ok, bool cancel) {
  const int last = kSkillBarSlots - 1;
  if (Press(e, item_keys::kLeft)) {
    p.skillCursor = p.skillCursor == 0 ? last : p.skillCursor - 1;
    SkillEvent(p, p.skillCursor, false);
  } else if (Press(e, item_keys::kRight)) {
    p.skillCursor = p.skillCursor == last ? 0 : p.skillCursor + 1;
    SkillEvent(p, p.skillCursor, false);
  }
  const bool up = Press(e, item_keys::kUp);
  const bool down = !up && Press(e, item_keys::kDown);
  if (up || down) {
    p.zone = 0;
    // Going up enters the grid from below, at the bottom row, and going down enters it at the top.
    // The column is taken from skillCursor before that is cleared.
    p.cursorY = up ? kInventoryRows - 1 : 0;
    p.cursorX = ColumnForSkill(p.index, p.skillCursor);
    p.skillCursor = p.skillGrab = -1;
    RunSlotEvent(p.sub, p.cursorX, p.cursorY, false);
    return;
  }
  if (ok) SkillEvent(p, p.skillCursor, true);
  if (!cancel) return;
  if (p.skillGrab < 0) {
    p.skillGrab = p.skillCursor;
    return;
  }
  // The exchange is requested through the panel, not done here. The request is filled in before
  // RefreshHud is called, and SkillEvent reads the panel's skill ids only after that call.
  if (PlayerStatusPanel* panel = Panel(p.index)) {
    panel->swapRequested = true;
    panel->swapSlotA = p.skillCursor;
    panel->swapSlotB = p.skillGrab;
  }
  if (Entity* character = MainPlayer(p.index)) character->RefreshHud();
  p.skillGrab = -1;
  SkillEvent(p, p.skillCursor, false);
  PlaySound(kSelectSound);
}

void ItemSystem::UpdateMissionPage(Player& p) {
  if (SubHoldsKeys(p.sub)) return;
  const int count = int(activeMissions.size());
  // RemoveMission can leave the cursor at -1; an empty list puts it back to 0.
  if (count == 0) p.missionCursor = 0;
  Entity* e = p.sub.player != nullptr ? p.sub.player->lock().get() : nullptr;
  if (e == nullptr) return;
  const bool up = Press(e, item_keys::kUp);
  const bool down = !up && Press(e, item_keys::kDown);
  if (up) {
    // With four missions, up from 0 gives 4 - 1 = 3 and up from 2 gives 1. In an empty list up
    // gives -1 and down gives 1; both are out of range, so the box is hidden.
    p.missionCursor = (p.missionCursor == 0 ? count : p.missionCursor) - 1;
    RunMissionEvent(p.sub, p.missionCursor, false);
  } else if (down) {
    p.missionCursor = p.missionCursor == count - 1 ? 0 : p.missionCursor + 1;
    RunMissionEvent(p.sub, p.missionCursor, false);
  }
  if (SubIdle(p.sub) && Press(e, item_keys::kOk)) RunMissionEvent(p.sub, p.missionCursor, true);
  // These keys do nothing on this page but are still taken, so one held down through a page change
  // does not act on the item page.
  Press(e, item_keys::kLeft);
  Press(e, item_keys::kRight);
  Press(e, item_keys::kCancel);
}

void ItemSystem::RunMissionEvent(SubInstanceLinks& sub, int index, bool check) {
  ResetSubGameBox(sub);
  if (index >= 0 && index < int(activeMissions.size())) {
    auto it = activeMissions.begin();
    // The missions are a linked list, so the index is walked to; the range test above keeps the
    // walk inside it.
    std::advance(it, index);
    const auto def = missionDefs.find(it->id);
    if (def != missionDefs.end()) {
      StartEvent(sub, check ? def->second.checkFunctionName : def->second.functionName);
      return;
    }
  }
  HideSubBox(sub);
}

int ItemSystem::SkillForColumn(int player, int column) {
  // Player index 0 has columns 0 to 3 for slots 0, 1, 3 and 4, and the columns further right lead
  // to 5. Player index 1 has columns 5 to 8 for slots 1, 2, 4 and 5, with the rest leading to 0.
  if (player == 0) {
    if (column == 1) return 1;
    if (column == 2) return 3;
    if (column == 3) return 4;
    if (column >= 4 && column <= 8) return 5;
    return 0;
  }
  switch (column) {
    case 5:
      return 1;
    case 6:
      return 2;
    case 7:
      return 4;
    case 8:
      return 5;
    default:
      return 0;
  }
}

int ItemSystem::ColumnForSkill(int player, int slot) {
  // Not a full inverse, as two slots can share a column. Index 0 gets back to columns 0 to 3 and
  // index 1 to columns 5 to 8; index 0 leaving from column 6 reaches slot 5 and returns to column
  // 3.
  if (player == 0) {
    switch (slot) {
      case 1:
      case 2:
        return 1;
      case 3:
        return 2;
      case 4:
      case 5:
        return 3;
      default:
        return 0;
    }
  }
  switch (slot) {
    case 0:
    case 1:
      return 5;
    case 2:
      return 6;
    case 3:
    case 4:
      return 7;
    case 5:
      return 8;
    default:
      return 0;
  }
}

// --- icons ----------------------------------------------------------------------------------------

std::shared_ptr<Entity> ItemSystem::MakeIcon(const std::wstring& typeName) {
  EngineServiceTable* services = links_.entities != nullptr ? links_.entities->Services() : nullptr;
  if (services == nullptr || services->CreateEntityByName == nullptr) return nullptr;
  std::shared_ptr<Entity> icon = services->CreateEntityByName(typeName.c_str());
  if (!icon) return nullptr;
  // The service table is set before OnAdded runs, and an entity already spawned is not added a
  // second time. The caller must store the result in an icon list, since slots and missions hold
  // it only weakly.
  icon->services = services;
  if (!icon->spawned) icon->OnAdded(icon);
  return icon;
}

void ItemSystem::UpdateIcons() {
  for (InventorySlot& slot : slots) {
    std::shared_ptr<Entity> icon = slot.icon.lock();
    if (slot.count == 0 && icon) {
      icon->Remove();
    } else if (slot.count > 0 && !icon) {
      const auto def = itemDefs.find(slot.id);
      // The look-up is repeated on each update, so the slot gets its icon once its id is
      // registered.
      if (def == itemDefs.end()) continue;  // not registered: no icon
      if (std::shared_ptr<Entity> made = MakeIcon(def->second.iconEntityName)) {
        slot.icon = made;
        itemIcons.push_back(std::move(made));
      }
    }
  }
  // The list is stepped after new icons have joined it, so they get their first step in the frame
  // they are made.
  if (links_.entities != nullptr) links_.entities->UpdateEntities(itemIcons);
  // Removed mission icons are not stepped: they only leave the list here.
  missionIcons.remove_if([](const std::shared_ptr<Entity>& e) { return !e->alive; });
  for (ActiveMission& m : activeMissions) {
    const std::shared_ptr<Entity> icon = m.icon.lock();
    // An icon that is gone or no longer alive is replaced; if none can be made, the next update
    // tries again.
    if (icon && icon->alive) continue;
    const auto def = missionDefs.find(m.id);
    if (def == missionDefs.end()) continue;
    if (std::shared_ptr<Entity> made = MakeIcon(def->second.iconEntityName)) {
      m.icon = made;
      missionIcons.push_back(std::move(made));
    }
  }
}

