#include "editor/map/map_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "editor/shell/file_replace.h"
#include "engine/resource/packed_data.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

namespace mapfiles {

namespace fs = std::filesystem;

std::wstring MapPath(const std::wstring& name) { return kMapFolder + name + L".pxm"; }
std::wstring ScriptPath(const std::wstring& name) { return kMapFolder + name + L".lua"; }

bool OpensForReading(const std::wstring& path) {
  if (win32::DirectoryExists(path)) return false;
  FILE* f = win32::OpenFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool InMapFolder(const std::wstring& path) {
  std::error_code ec;
  const fs::path folder = fs::path(win32::NativePath(path)).parent_path();
  return !folder.empty() && fs::equivalent(folder, win32::NativePath(kMapFolder), ec) && !ec;
}

namespace {

// Anything at the path, a dangling link included.
bool Exists(const std::wstring& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(win32::NativePath(path), ec));
}

}  // namespace

std::vector<std::wstring> ListMapNames() {
  std::vector<std::wstring> names;
  for (const std::wstring& file : win32::ListDirectory(kMapFolder, L"*.pxm", false))
    names.push_back(file.substr(0, file.rfind(L'.')));
  return names;
}

bool IsPlainFileName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name)
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::wstring CopyName(const std::wstring& source) {
  std::wstring name = source + L"0";
  while (Exists(MapPath(name)) || Exists(ScriptPath(name))) name += L"0";
  return name;
}

std::wstring CopyMap(const std::wstring& source) {
  const std::wstring name = CopyName(source);
  using filereplace::CopyOutcome;
  if (filereplace::CopyFileAsked(MapPath(source), MapPath(name)) != CopyOutcome::Copied) return L"";
  // A copy without the script it was made with would play otherwise: the map file made here is
  // taken back.
  if (Exists(ScriptPath(source)) &&
      filereplace::CopyFileAsked(ScriptPath(source), ScriptPath(name)) != CopyOutcome::Copied) {
    win32::RemoveFile(MapPath(name));
    return L"";
  }
  return name;
}

bool RenameMap(const std::wstring& from, const std::wstring& to) {
  // A rename never replaces what is at its new name.
  auto rename = [](const std::wstring& a, const std::wstring& b) {
    if (win32::RenameEntry(a, b, false)) return true;
    win32::ShowMessageBox(win32::FormatWide(L"文件名%ls修改为%ls失败", a.c_str(), b.c_str()),
                          L"文件重命名失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return false;
  };
  if (!rename(MapPath(from), MapPath(to))) return false;
  // Whatever is at the script's name goes with the map, read or not (a link to nothing, a pipe).
  if (!Exists(ScriptPath(from)) || rename(ScriptPath(from), ScriptPath(to))) return true;
  // The map and its script keep one name: the map file goes back to the old one (a failure to
  // put it back is named by the same box).
  rename(MapPath(to), MapPath(from));
  return false;
}

bool CreateMapFile(const std::wstring& name, const void* payload, size_t size, const win32::CallSite& where) {
  win32::NoteWriteSite(where);
  const std::wstring path = MapPath(name);
  std::string why;
  if (WritePackedFile(path, payload, size, &why) == PackedStatus::Ok) return true;
  // The reason comes after the path it names.
  const std::string prefix = win32::NativePath(path) + ": ";
  if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
  win32::ShowMessageBox(win32::FormatWide(L"写入%ls失败\n%ls", path.c_str(), win32::Utf8ToWide(why).c_str()),
                        L"文件写入失败", win32::MsgButtons::Ok, win32::MsgIcon::Information);
  return false;
}

bool EnsureScript(const std::wstring& name) {
  const std::wstring path = ScriptPath(name);
  if (OpensForReading(path)) return true;
  // Only where nothing is: what is there and cannot be read is the user's, never replaced.
  if (!Exists(path) && win32::WriteFileReplacing(path, "", 0)) return true;
  win32::ShowMessageBox(win32::FormatWide(L"无法创建脚本文件：%ls", path.c_str()), L"写入文件错误",
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
  return false;
}

std::wstring DeleteQuestion(const std::wstring& name, bool unsavedChanges) {
  std::wstring text = L"将删除地图文件" + MapPath(name);
  if (Exists(ScriptPath(name))) text += L"\n及其脚本文件" + ScriptPath(name);
  if (unsavedChanges) text += L"\n已载入地图中未保存的修改也将丢失";
  return text + L"\n删除后无法恢复，是否删除？";
}

void DeleteMap(const std::wstring& name) {
  // A map whose file stays keeps its script.
  if (!win32::RemoveFile(MapPath(name))) {
    win32::ShowMessageBox(win32::FormatWide(L"删除文件%ls失败", MapPath(name).c_str()),
                          L"删除地图失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return;
  }
  // A map without script has nothing to delete there.
  if (Exists(ScriptPath(name)) && !win32::RemoveFile(ScriptPath(name)))
    win32::ShowMessageBox(win32::FormatWide(L"删除文件%ls失败", ScriptPath(name).c_str()),
                          L"删除脚本失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

void FindFilesRecursive(const std::wstring& folder, const std::vector<std::wstring>& patterns,
                        std::vector<std::wstring>& out) {
  for (const std::wstring& sub : win32::ListDirectory(folder, L"*", true))
    if (sub != L"." && sub != L"..") FindFilesRecursive(folder + L"\\" + sub, patterns, out);
  for (const std::wstring& pattern : patterns)
    for (const std::wstring& file : win32::ListDirectory(folder, pattern, false))
      out.push_back(folder + L"\\" + file);
}

}  // namespace mapfiles
