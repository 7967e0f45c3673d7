/*
 * Gathers the paths and the name for a map snapshot, and builds the file names and arguments with
 * which Aseprite merges the layer images. The dialog fills its edits from the ini file, falling
 * back to a search of PATH and the desktop folder; OnOK checks them, keeps the three paths and
 * leaves the results in public members for the caller to read after IDOK. The caller sets
 * proposedName before the dialog runs. The remaining functions use no dialog state: they take the
 * chosen values as parameters.
 */
#include "editor/map/map_tools_snapshot.h"

#include <cstdlib>
#include <filesystem>

#include "editor/shell/editor_controls.h"
#include "editor/shell/ini_file.h"
#include "editor/shell/outside_programs.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kSection[] = L"LUMADEX";
constexpr wchar_t kProgramKey[] = L"AsepriteExePath";
constexpr wchar_t kOutputKey[] = L"SnapshotOutputPath";
constexpr wchar_t kIntermediateKey[] = L"IntermediateFilePath";

// The status is that of a link's target, so a link to a program passes. A folder is refused
// although folders usually carry execute bits, and one execute bit, whether owner's, group's or
// others', is enough. The error_code overload makes a missing or unreadable path answer false
// instead of throwing.
bool IsExecutableFile(const std::wstring& path) {
  std::error_code error;
  const fs::file_status status = fs::status(win32::NativePath(path), error);
  if (error || !fs::is_regular_file(status)) return false;
  return (status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                  fs::perms::others_exec)) != fs::perms::none;
}

bool IsFolder(const std::wstring& path) {
  std::error_code error;
  // An empty path or a failed lookup counts as no folder; nothing is thrown.
  return !path.empty() && fs::is_directory(win32::NativePath(path), error);
}

}  // namespace

std::wstring DefaultAsepritePath() {
  const char* path = std::getenv("PATH");
  if (!path) return L"";
  const std::string folders = path;
  // Each turn takes one colon-separated entry, and the first folder holding an executable wins. In
  // "/usr/bin::/opt" (14 characters) the entries start at 0, 9 and 10; the empty one is skipped,
  // and the last ends at 14 because min replaces npos with the size. Start then becomes 15 and the
  // loop ends.
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::wstring candidate = win32::Utf8ToWide((fs::path(folder) / "aseprite").string());
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return L"";
}

std::wstring ProposedSnapshotName(const std::wstring& mapName, const std::tm& when, long clockMs) {
  // std::tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 print as 2000
  // and 01. Milliseconds are not padded.
  return win32::FormatWide(L"%ls-%d%02d%02d-%02d%02d%02d-%ld.aseprite", mapName.c_str(),
                           when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour,
                           when.tm_min, when.tm_sec, clockMs);
}

std::wstring SnapshotImagePath(const std::wstring& folder, const std::wstring& layerName,
                               size_t layerIndex, const wchar_t* suffix) {
  // One unsuitable character rejects the whole name rather than being replaced: "a/b" at index 3
  // with suffix "e" gives "<folder>/3-e.webp".
  bool plain = !layerName.empty() && layerName != L"." && layerName != L"..";
  for (const wchar_t c : layerName) plain = plain && c != L'/' && c != L'\\' && c >= 0x20 && c != 0x7F;
  const std::wstring stem = plain ? layerName : std::to_wstring(layerIndex);
  return folder + L"/" + stem + L"-" + suffix + L".webp";
}

std::vector<std::wstring> AsepriteArguments(const std::wstring& scriptPath,
                                            const std::wstring& outputPath,
                                            const std::vector<std::wstring>& images) {
  // Aseprite takes its options in order, so the parameters must stand before the -script that uses
  // them. Two images give 11 words: -b, a flag and value each for argNum=2, png0, png1 and output,
  // then -script and its path. Each value is one word, so spaces in a path need no quoting.
  std::vector<std::wstring> arguments = {L"-b", L"-script-param",
                                         L"argNum=" + std::to_wstring(images.size())};
  for (size_t i = 0; i < images.size(); ++i) {
    arguments.push_back(L"-script-param");
    arguments.push_back(L"png" + std::to_wstring(i) + L"=" + images[i]);
  }
  for (const std::wstring& word : {std::wstring(L"-script-param"), L"output=" + outputPath,
                                   std::wstring(L"-script"), scriptPath})
    arguments.push_back(word);
  return arguments;
}

int RunAsepriteBatch(const std::wstring& asepritePath, const std::wstring& scriptPath,
                     const std::wstring& outputPath, const std::vector<std::wstring>& images) {
  return RunCommandLineAndWait(asepritePath, AsepriteArguments(scriptPath, outputPath, images));
}

CSetSnapshot::CSetSnapshot(CWnd* parent)
    : CDialog(kSetSnapshotDialogId, parent), iniPath(GetExeFolder() + L"lumadex.ini") {
  MapCommand(kProgramBrowse, [this] { OnBrowseProgram(); });
  // Both folder buttons share OnBrowseFolder; the lambda decides which edit receives the choice.
  MapCommand(kOutputBrowse, [this] { OnBrowseFolder(outputEdit); });
  MapCommand(kIntermediateBrowse, [this] { OnBrowseFolder(intermediateEdit); });
}

BOOL CSetSnapshot::OnInitDialog() {
  CDialog::OnInitDialog();
  // The edits are attached after the base call and before the first SetWindowText, which needs a
  // control to write to.
  programEdit.SubclassDlgItem(kProgramEdit, this);
  outputEdit.SubclassDlgItem(kOutputEdit, this);
  nameEdit.SubclassDlgItem(kNameEdit, this);
  intermediateEdit.SubclassDlgItem(kIntermediateEdit, this);
  // A missing key and an empty value are treated alike: both give the fallback.
  const auto read = [this](const wchar_t* key, const std::wstring& fallback) {
    const std::wstring value = ReadIniString(iniPath, kSection, key);
    return value.empty() ? fallback : value;
  };
  const std::wstring desktop = win32::KnownFolderPath(win32::KnownFolder::Desktop);
  programEdit.SetWindowText(read(kProgramKey, DefaultAsepritePath()));
  intermediateEdit.SetWindowText(read(kIntermediateKey, desktop));
  outputEdit.SetWindowText(read(kOutputKey, desktop));
  // The name comes from the caller each time; it is not among the ini keys.
  nameEdit.SetWindowText(proposedName);
  return TRUE;
}

void CSetSnapshot::OnBrowseProgram() {
  // A program that is there is chosen: an open-file picker, which asks nothing about replacing.
  CFileDialog picker(TRUE, nullptr, L"aseprite", OFN_FILEMUSTEXIST,
                     L"应用程序(*.exe)|*.exe|所有文件(*.*)|*.*||", this);
  if (picker.DoModal() == IDOK) programEdit.SetWindowText(picker.GetPathName());
}

void CSetSnapshot::OnBrowseFolder(CEdit& edit) {
  CFolderPickerDialog picker(nullptr, 0, this);
  // Cancelling the picker keeps what the edit already held.
  if (picker.DoModal() == IDOK) edit.SetWindowText(picker.GetPathName());
}

void CSetSnapshot::OnOK() {
  // Returning refuse(...) shows the box and leaves OnOK before EndDialog, so the dialog stays
  // open.
  auto refuse = [this](const wchar_t* text) {
    MessageBox(text, L"填写信息错误", MB_OK | MB_ICONINFORMATION);
  };
  // The members are filled as the checks proceed, so after a refusal they can hold rejected text;
  // they count only once DoModal has returned IDOK.
  asepritePath = programEdit.GetWindowText();
  if (!IsExecutableFile(asepritePath)) return refuse(L"应用程序文件路径不存在");
  outputFolder = outputEdit.GetWindowText();
  if (!IsFolder(outputFolder)) return refuse(L"输出目录不存在");
  intermediateFolder = intermediateEdit.GetWindowText();
  if (!IsFolder(intermediateFolder)) return refuse(L"中间目录不存在");
  outputName = nameEdit.GetWindowText();
  // Settings that could not be kept are named and the dialog stays open with what was typed.
  std::wstring why;
  // The chain stops at the first write that fails, so `why` tells of that one, and keys written
  // before it stay written.
  if (!WriteIniString(iniPath, kSection, kProgramKey, asepritePath, &why) ||
      !WriteIniString(iniPath, kSection, kIntermediateKey, intermediateFolder, &why) ||
      !WriteIniString(iniPath, kSection, kOutputKey, outputFolder, &why)) {
    MessageBox(win32::FormatWide(L"写入文件%ls失败\n%ls", iniPath.c_str(), why.c_str()), L"文件写入失败",
               MB_OK | MB_ICONWARNING);
    return;
  }
  EndDialog(IDOK);
}

void RegisterSetSnapshotTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"生成Aseprite地图快照";
  dialog.cx = 291;
  dialog.cy = 119;
  const DWORD tab = WS_TABSTOP;
  using D = CSetSnapshot;
  // The ids must stay those that OnInitDialog attaches and the constructor maps to commands.
  // Labels share -1 because no code addresses them.
  dialog.controls = {
      {-1, ControlKind::Static, 0, L"Aseprite.exe应用位置：", 8, 10, 80, 10},
      {D::kProgramEdit, ControlKind::Edit, tab, L"", 90, 8, 150, 14},
      {D::kProgramBrowse, ControlKind::PushButton, tab, L"浏览", 244, 8, 40, 14},
      {-1, ControlKind::Static, 0, L"输出文件目录：", 8, 30, 80, 10},
      {D::kOutputEdit, ControlKind::Edit, tab, L"", 90, 28, 150, 14},
      {D::kOutputBrowse, ControlKind::PushButton, tab, L"浏览", 244, 28, 40, 14},
      {-1, ControlKind::Static, 0, L"输出文件名：", 8, 50, 80, 10},
      {D::kNameEdit, ControlKind::Edit, tab, L"", 90, 48, 194, 14},
      {-1, ControlKind::Static, 0, L"中间文件目录：", 8, 70, 80, 10},
      {D::kIntermediateEdit, ControlKind::Edit, tab, L"", 90, 68, 150, 14},
      {D::kIntermediateBrowse, ControlKind::PushButton, tab, L"浏览", 244, 68, 40, 14},
      {IDOK, ControlKind::DefPushButton, tab, L"确定", 180, 98, 50, 14},
      {IDCANCEL, ControlKind::PushButton, tab, L"取消", 234, 98, 50, 14},
  };
  mfc::RegisterDialogTemplate(kSetSnapshotDialogId, dialog);
}
