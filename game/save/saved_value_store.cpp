/*
 * Holds one process-wide table of section, key and value. Entities reach it through the two
 * service functions, which screen out null pointers, while Snapshot and Fill convert between its
 * hashed maps and the ordered ones a save document uses.
 */
#include "game/save/saved_value_store.h"

namespace shell {

SavedValueStore& SavedValueStore::Instance() {
  static SavedValueStore store;
  return store;
}

void SavedValueStore::Set(const std::wstring& section, const std::wstring& key,
                          const std::wstring& value) {
  sections_[section][key] = value;
}

const wchar_t* SavedValueStore::Get(const std::wstring& section, const std::wstring& key,
                                    const wchar_t* fallback) const {
  const auto sectionIt = sections_.find(section);
  if (sectionIt == sections_.end()) return fallback;
  const auto keyIt = sectionIt->second.find(key);
  return keyIt == sectionIt->second.end() ? fallback : keyIt->second.c_str();
}

SavedSections SavedValueStore::Snapshot() const {
  SavedSections out;
  for (const auto& [section, values] : sections_) {
    // Creating the target before the inner loop keeps a section without values in the snapshot.
    auto& target = out[section];
    for (const auto& [key, value] : values) target[key] = value;
  }
  return out;
}

// Merges rather than replaces: with x=1 and y=2 stored, filling x=5 leaves x=5 and y=2. Call Clear
// first to hold exactly the given sections.
void SavedValueStore::Fill(const SavedSections& sections) {
  for (const auto& [section, values] : sections) {
    Values& target = sections_[section];
    for (const auto& [key, value] : values) target[key] = value;
  }
}

void SetSavedValueService(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  if (section == nullptr || key == nullptr) return;
  // A null value still creates the key, so a later Get finds it and does not return its fallback.
  SavedValueStore::Instance().Set(section, key, value != nullptr ? value : L"");
}

const wchar_t* GetSavedValueService(const wchar_t* section, const wchar_t* key,
                                    const wchar_t* fallback) {
  if (section == nullptr || key == nullptr) return fallback;
  return SavedValueStore::Instance().Get(section, key, fallback);
}

}  // namespace shell
