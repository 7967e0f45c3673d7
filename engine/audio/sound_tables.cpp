/*
 * Keeps both tables as function-local statics, built on first use. A pointer from FindSoundFile
 * survives later insertions, because map nodes do not move, but re-adding its name changes the
 * text it points to.
 */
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
  SoundTable().insert_or_assign(soundName, soundFile);
}

void AddDrumTableEntry(int32_t index, const std::wstring& drumName) {
  DrumTable().insert_or_assign(index, drumName);
}

const std::wstring* FindSoundFile(std::wstring_view soundName) {
  const auto it = SoundTable().find(soundName);
  return it != SoundTable().end() ? &it->second : nullptr;
}
