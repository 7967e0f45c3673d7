/*
 * Keeps a list of entity pairs, each tied to a slot name, and on each Update copies that slot's
 * cached record onto the pair. The static Service functions turn the context word back into the
 * object and forward the call, doing nothing when it is null.
 */
#include "game/save/save_slot_preview.h"

namespace shell {

void SaveSlotPreview::AddEntry(std::weak_ptr<Entity> player1, std::weak_ptr<Entity> player2,
                               std::wstring slotName) {
  entries_.push_back({std::move(player1), std::move(player2), std::move(slotName)});
}

void SaveSlotPreview::Reset() {
  entries_.clear();
  cache_.clear();
}

void SaveSlotPreview::Update() {
  for (const Entry& entry : entries_) {
    auto it = cache_.find(entry.slotName);
    // A record is cached even when it is marked missing, so an absent file is not looked for again
    // on every frame. A save written later therefore shows only after Reset.
    if (it == cache_.end()) {
      it = cache_.emplace(entry.slotName, ReadSaveSlotRecord(entry.slotName, folder)).first;
    }
    ApplySaveSlotRecord(entry.player1, entry.player2, it->second);
  }
}

void SaveSlotPreview::ServiceSetFlag(void* preview, bool on) {
  if (preview != nullptr) static_cast<SaveSlotPreview*>(preview)->SetFlag(on);
}

void SaveSlotPreview::ServiceClear(void* preview) {
  if (preview != nullptr) static_cast<SaveSlotPreview*>(preview)->Clear();
}

void SaveSlotPreview::ServiceAdd(void* preview, const wchar_t* slotName,
                                 std::weak_ptr<Entity> player1, std::weak_ptr<Entity> player2) {
  if (preview == nullptr || slotName == nullptr) return;
  static_cast<SaveSlotPreview*>(preview)->AddEntry(std::move(player1), std::move(player2),
                                                   slotName);
}

void SaveSlotPreview::ServiceReset(void* preview) {
  if (preview != nullptr) static_cast<SaveSlotPreview*>(preview)->Reset();
}

}  // namespace shell
