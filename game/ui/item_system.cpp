#include "game/ui/item_system.h"

#include "engine/world/entity_res.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

ItemSystem::ItemSystem()
    : scripts{SubInstance(nullptr, [](MyGame*) {}), SubInstance(nullptr, [](MyGame*) {})} {
  itemTable.max_load_factor(1.0f);
  itemTable.rehash(8);
  missionTable.max_load_factor(1.0f);
  missionTable.rehash(8);
}

void ItemSystem::Init(const Links& links) {
  links_ = links;
  items.assign(kItemSlots, HeldItem{});
  if (links.view != nullptr) {
    const EntityView& v = *links.view;
    originX = (v.width - float(columns) * v.tileWidth * v.scale) / 2.0f;
    originY = (v.height - float(rows) * v.tileHeight * v.scale) / 2.0f;
  }
}

void ItemSystem::Update() { ++updates; }

void ItemSystem::Draw(float) {}

void ItemSystem::Reset() {
  for (HeldItem& slot : items) slot = HeldItem{};
  missions.clear();
  screenOpen = false;
}

void ItemSystem::ReadScreenInput() {}

int ItemSystem::AddItem(const std::wstring& id, int count) {
  const auto info = itemTable.find(id);
  if (info == itemTable.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"物品%ls未注册", id.c_str()), L"添加物品失败",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return 0;
  }
  if (info->second.stackable) {
    for (HeldItem& slot : items) {
      if (!slot.Empty() && slot.id == id) return slot.count += count;
    }
  }
  for (HeldItem& slot : items) {
    if (slot.Empty()) {
      slot = HeldItem{id, count};
      return count;
    }
  }
  return 0;
}

void ItemSystem::AddMission(const std::wstring& id) {
  if (missionTable.find(id) == missionTable.end()) {
    win32::ShowMessageBox(win32::FormatWide(L"任务%ls未注册", id.c_str()), L"添加任务失败",
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return;
  }
  for (const std::wstring& m : missions) {
    if (m == id) return;
  }
  missions.push_back(id);
}

int ItemSystem::ItemCount(const std::wstring& id) const {
  for (const HeldItem& slot : items) {
    if (!slot.Empty() && slot.id == id) return slot.count;
  }
  return 0;
}

int ItemSystem::RemoveItem(const std::wstring& id, int count) {
  if (itemTable.find(id) == itemTable.end()) return 0;
  for (HeldItem& slot : items) {
    if (slot.Empty() || slot.id != id) continue;
    slot.count = count < 0 ? 0 : slot.count - count;
    if (slot.count < 1) slot = HeldItem{};
    return slot.count;
  }
  return 0;
}
