// Save files of the running game ("./data/save/<slot>.sav") and the best-time record: packed
// UTF-8 XML. These report failures as the game does; the XML itself is made and read by the
// running game.
#pragma once

#include <string>
#include <string_view>

// Writes the save without ever truncating a good file. On failure shows the warning box
// "保存游戏到本地目录%s失败" (caption "文件写入失败") and returns false; play goes on.
bool WriteSaveFileText(const std::wstring& path, std::string_view utf8Xml);

// Reads a save's XML text. False when the file does not exist (no message) or is damaged (the
// damage is reported on stderr, and the file is left as it is).
bool ReadSaveFileText(const std::wstring& path, std::string& utf8Xml);
