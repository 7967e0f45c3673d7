#include "engine/audio/sound_tables.h"

SoundTableMap& SoundTable() {
  static SoundTableMap table;
  return table;
}

DrumTableMap& DrumTable() {
  static DrumTableMap table;
  return table;
}

void AddSoundTableEntry(const std::wstring& soundName, const std::wstring& soundFile) {
  SoundTable().erase(soundName);
  SoundTable().emplace(soundName, soundFile);
}

void AddDrumTableEntry(int32_t index, const std::wstring& drumName) {
  DrumTable().erase(index);
  DrumTable().emplace(index, drumName);
}

const std::wstring* FindSoundFile(const std::wstring& soundName) {
  const auto it = SoundTable().find(soundName);
  return it != SoundTable().end() ? &it->second : nullptr;
}
