/*
 * Turns command line words into a mode request. Word 0 picks the mode and the word count it needs,
 * the count is checked before other words are read, and the first failure returns a fresh Invalid
 * request without the fields filled so far.
 */
#include "game/shell/command_line.h"

#include <cerrno>
#include <climits>
#include <cwchar>

namespace shell {
namespace {

bool ParseDecimal(const std::wstring& word, int* out) {
  if (word.empty()) return false;
  wchar_t* end = nullptr;
  // wcstol reports overflow through errno but never clears it, so an old ERANGE would reject a
  // good number.
  errno = 0;
  const long value = std::wcstol(word.c_str(), &end, 10);
  // No digits leave end at the start, and "12a" stops it at the a; both fail.
  if (end == word.c_str() || *end != L'\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    return false;
  }
  *out = static_cast<int>(value);
  return true;
}

ModeRequest Invalid(std::wstring text) {
  ModeRequest r;
  r.mode = GameMode::Invalid;
  r.error = std::move(text);
  return r;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine) {
  std::vector<std::wstring> words;
  size_t start = 0;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    if (commandLine[i] == L' ') {
      words.emplace_back(commandLine.substr(start, i - start));
      start = i + 1;
    }
  }
  words.emplace_back(commandLine.substr(start));
  return words;
}

ModeRequest ParseMode(const std::vector<std::wstring>& words) {
  ModeRequest r;
  if (words.empty()) return r;
  size_t needed = 0;
  if (words[0] == L"MapTest") {
    r.mode = GameMode::MapTest;
    needed = 5;
  } else if (words[0] == L"Record") {
    r.mode = GameMode::Record;
    needed = 7;
  } else {
    return r;
  }
  if (words.size() < needed) {
    return Invalid(words[0] + (r.mode == GameMode::MapTest
                                   ? L" 需要参数：地图名 角色类型名 格子X 格子Y"
                                   : L" 需要参数：地图名 角色类型名 格子X 格子Y 目标X 目标Y"));
  }
  r.mapName = words[1];
  r.typeName = words[2];
  // Word i fills targets[i - 3]: MapTest stops after tileY, while Record's words 5 and 6 reach
  // targetX and targetY.
  int* targets[4] = {&r.tileX, &r.tileY, &r.targetX, &r.targetY};
  for (size_t i = 3; i < needed; ++i) {
    if (!ParseDecimal(words[i], targets[i - 3])) {
      return Invalid(L"参数不是整数：" + words[i]);
    }
  }
  return r;
}

}  // namespace shell
