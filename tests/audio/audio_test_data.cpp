/*
 * Gives audio tests a throwaway working folder, plus wave bytes and songs built in memory.
 * Constructing the folder object changes the current folder of the whole process, so overlapping
 * objects must be destroyed in reverse order. Notes made one at a time are moved into tracks 0 and
 * 8 of a song.
 */
#include "tests/audio/audio_test_data.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

ScratchDataFolder::ScratchDataFolder(const std::string& name) {
  root_ = fs::temp_directory_path() / ("tazzo_audio_" + name + "_" + std::to_string(std::random_device{}()));
  fs::remove_all(root_);
  fs::create_directories(root_ / "data");
  // Must be read before the switch below, or the destructor would return to the scratch folder.
  previous_ = fs::current_path();
  fs::current_path(root_);
}

ScratchDataFolder::~ScratchDataFolder() {
  // Leave the folder before deleting it, since some systems refuse to remove a current folder.
  fs::current_path(previous_);
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which would end the program from a
  // destructor.
  fs::remove_all(root_, ignored);
}

void ScratchDataFolder::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  const fs::path path = root_ / "data" / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void ScratchDataFolder::WriteText(const std::string& relative, const std::string& text) const {
  Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void ScratchDataFolder::CopyFromRunData(const std::string& relative) const {
  const char* run = std::getenv("TAZZO_RUN_DIR");
  const fs::path to = root_ / "data" / relative;
  fs::create_directories(to.parent_path());
  fs::copy_file(fs::path(run ? run : ".") / "data" / relative, to,
                fs::copy_options::overwrite_existing);
}

std::vector<uint8_t> FlatWaveTable() {
  std::vector<uint8_t> table(100 * 256);
  // Samples are signed bytes kept unsigned: in wave 1, samples 0 to 127 are 64 and 128 to 255 are
  // 192, that is -64.
  for (int w = 0; w < 100; ++w)
    for (int i = 0; i < 256; ++i)
      table[w * 256 + i] = static_cast<uint8_t>(w == 0 || i < 128 ? 64 : -64);
  return table;
}

OrgSong MakeSong(uint16_t wait, std::vector<OrgNote> melody, std::vector<OrgNote> drums,
                 uint8_t drumNumber) {
  OrgSong song;
  song.wait = wait;
  song.endPosition = 1000;
  song.tracks[0].instrument = 0;
  song.tracks[0].notes = std::move(melody);
  // Set even when drums is empty.
  song.tracks[8].instrument = drumNumber;
  song.tracks[8].notes = std::move(drums);
  return song;
}

OrgNote Note(int32_t position, uint8_t key, uint8_t length, uint8_t volume, uint8_t pan) {
  OrgNote note;
  note.position = position;
  note.key = key;
  note.length = length;
  note.volume = volume;
  note.pan = pan;
  return note;
}
