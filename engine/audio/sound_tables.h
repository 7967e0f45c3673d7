// The process-wide sound table (sound name -> sound file name, without folder and extension) and
// drum table (drum number -> drum sample name), filled by the data script "soundTable.lua".
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// Looked up by view as well as by string, so a name handed in as characters needs no copy.
struct SoundNameHash {
  using is_transparent = void;
  size_t operator()(std::wstring_view name) const { return std::hash<std::wstring_view>{}(name); }
};
using SoundTableMap = std::unordered_map<std::wstring, std::wstring, SoundNameHash, std::equal_to<>>;
using DrumTableMap = std::unordered_map<int32_t, std::wstring>;

SoundTableMap& SoundTable();
DrumTableMap& DrumTable();

// Replaces any earlier entry of the key: the last call for a key wins.
void AddSoundTableEntry(const std::wstring& soundName, const std::wstring& soundFile);
void AddDrumTableEntry(int32_t index, const std::wstring& drumName);
// The file of a sound name, or null when the table lacks it.
const std::wstring* FindSoundFile(std::wstring_view soundName);
