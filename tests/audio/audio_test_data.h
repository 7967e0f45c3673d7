// Small fixtures for the audio tests: a scratch working folder with its own "./data/", and WAVE
// images built in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/organya_song.h"
#include "engine/audio/wave_image.h"

// Makes a fresh folder under the system temp folder, makes it the working folder, and restores
// the previous one when destroyed.
class ScratchDataFolder {
 public:
  explicit ScratchDataFolder(const std::string& name);
  ~ScratchDataFolder();
  // Writes data/<relative> (parents made).
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void WriteText(const std::string& relative, const std::string& text) const;
  // Copies <build>/run/data/<relative> into the folder.
  void CopyFromRunData(const std::string& relative) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// A wave table whose wave 0 is a constant +64 (output level 0.5 before gains) and whose other
// waves are squares of +-64.
std::vector<uint8_t> FlatWaveTable();

// A song with one melody track (wave 0) and optional drum track notes (drum `drumNumber`).
OrgSong MakeSong(uint16_t wait, std::vector<OrgNote> melody, std::vector<OrgNote> drums = {},
                 uint8_t drumNumber = 0);
OrgNote Note(int32_t position, uint8_t key, uint8_t length, uint8_t volume = 200, uint8_t pan = 6);
