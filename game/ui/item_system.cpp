#include "game/ui/item_system.h"

#include "engine/world/entity_res.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

void KeepSubInstance(MyGame*) {}

}  // namespace

ItemSystem::ItemSystem() : subGame1(nullptr, KeepSubInstance), subGame2(nullptr, KeepSubInstance) {
  itemDefs.max_load_factor(1.0f);
  itemDefs.rehash(8);
  missionDefs.max_load_factor(1.0f);
  missionDefs.rehash(8);
}

void ItemSystem::Init(const Links& links) {
  links_ = links;
  if (slots.size() < size_t(kInventorySlots)) slots.resize(size_t(kInventorySlots));
  if (links.view != nullptr) {
    const EntityView& v = *links.view;
    screenX = (v.width - float(screenWidthTiles) * v.tileWidth * v.scale) / 2.0f;
    screenY = (v.height - float(screenHeightTiles) * v.tileHeight * v.scale) / 2.0f;
  }
}

void ItemSystem::Update() { ++updates; }

void ItemSystem::Draw(float) {}

void ItemSystem::Reset() {
  for (InventorySlot& slot : slots) {
    slot.id = L"null";
    slot.count = 0;
    slot.icon.reset();
  }
  activeMissions.clear();
  open = false;
  itemShown = false;
}

void ItemSystem::ReadScreenInput() {}

int ItemSystem::AddItem(const std::wstring& regId, int num) {
  const auto def = itemDefs.find(regId);
  if (def == itemDefs.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"物品%ls未注册", regId.c_str()), L"添加物品失败",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return 0;
  }
  if (def->second.stackable) {
    for (InventorySlot& slot : slots) {
      if (slot.count > 0 && slot.id == regId) return slot.count += num;
    }
  }
  for (InventorySlot& slot : slots) {
    if (slot.count < 1 || slot.id.empty()) {
      slot.id = regId;
      slot.count = num;
      return num;
    }
  }
  return 0;
}

void ItemSystem::RegisterItem(const std::wstring& regId, const ItemDef& def) {
  itemDefs.emplace(regId, def);
}

void ItemSystem::RegisterMission(const std::wstring& regId, const MissionDef& def) {
  missionDefs.emplace(regId, def);
}

void ItemSystem::RemoveMission(const std::wstring& regId) {
  for (auto it = activeMissions.begin(); it != activeMissions.end(); ++it) {
    if (it->id != regId) continue;
    if (auto icon = it->icon.lock()) icon->Remove();
    activeMissions.erase(it);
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

void ItemSystem::ShowItem(const std::wstring& regId, int count) {
  if (itemDefs.find(regId) == itemDefs.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"物品%ls未注册", regId.c_str()), L"展示物品失败",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return;
  }
  if (auto icon = shownItem.icon.lock()) icon->Remove();
  shownItem = ShownItem{true, regId, count, {}};
}

void ItemSystem::HideShownItem() {
  shownItem.shown = false;
  if (auto icon = shownItem.icon.lock()) icon->Remove();
  shownItem.icon.reset();
  shownItem.count = 0;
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
  activeMissions.push_back({regId, {}});
}

int ItemSystem::ItemCount(std::wstring_view regId) const {
  for (const InventorySlot& slot : slots) {
    if (slot.id == regId) return slot.count;
  }
  return 0;
}

int ItemSystem::RemoveItem(const std::wstring& regId, int num) {
  for (InventorySlot& slot : slots) {
    if (slot.id != regId) continue;
    slot.count -= num;
    if (num < 0 || slot.count <= 0) slot.count = 0;
    return slot.count;
  }
  return 0;
}
