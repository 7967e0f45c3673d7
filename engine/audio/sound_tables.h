// The process-wide sound table (sound name -> sound file name, without folder and extension) and
// drum table (drum number -> drum sample name), filled by the data script "soundTable.lua".
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

using SoundTableMap = std::unordered_map<std::wstring, std::wstring>;
using DrumTableMap = std::unordered_map<int32_t, std::wstring>;

SoundTableMap& SoundTable();
DrumTableMap& DrumTable();

// Replaces any earlier entry of the key: the last call for a key wins.
void AddSoundTableEntry(const std::wstring& soundName, const std::wstring& soundFile);
void AddDrumTableEntry(int32_t index, const std::wstring& drumName);
// The file of a sound name, or null when the table lacks it.
const std::wstring* FindSoundFile(const std::wstring& soundName);
