// The game's command line: the argument words and the mode they select.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Cuts a command line at every blank (U+0020): consecutive blanks give empty words and the text
// after the last blank is always a word, so "" gives one empty word. No quoting.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

enum class GameMode { Normal, MapTest, Record, Invalid };

struct ModeRequest {
  GameMode mode = GameMode::Normal;
  std::wstring mapName;
  std::wstring typeName;
  int tileX = 0, tileY = 0;
  int targetX = 0, targetY = 0;  // Record only
  std::wstring error;            // Invalid only: what is wrong, for the user
};

// Word 0 "MapTest" needs map, type, x, y; "Record" those and a target x, y (exact, case-sensitive
// words). Any other word 0, or none, is the normal game. Missing words or coordinates that are
// not decimal integers give Invalid with a message.
ModeRequest ParseMode(const std::vector<std::wstring>& words);

}  // namespace shell
