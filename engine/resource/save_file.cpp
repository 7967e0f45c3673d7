/*
 * Wraps the packed save container for the running game, turning its detailed status into a plain
 * success flag.
 */
#include "engine/resource/save_file.h"

#include <cstdio>

#include "engine/resource/packed_data.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

bool WriteSaveFileText(const std::wstring& path, std::string_view utf8Xml) {
  std::string error;
  if (PackedSaveFile::Write(path, utf8Xml, &error) == PackedStatus::Ok) return true;
  // The exact reason goes to stderr; the box names only the path.
  std::fprintf(stderr, "%s\n", error.c_str());
  win32::ShowMessageBox(win32::FormatWide(L"保存游戏到本地目录%ls失败", path.c_str()), L"文件写入失败",
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
  return false;
}

bool ReadSaveFileText(const std::wstring& path, std::string& utf8Xml) {
  std::string error;
  const PackedStatus status = PackedSaveFile::Read(path, utf8Xml, &error);
  // Both failures return false, so only this line tells damage from a missing file.
  if (status == PackedStatus::Damaged) std::fprintf(stderr, "damaged save: %s\n", error.c_str());
  return status == PackedStatus::Ok;
}
