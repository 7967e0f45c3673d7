// The map snapshot's settings and merge: CSetSnapshot (dialog 227 "生成Aseprite地图快照") asks for
// the Aseprite program, the output folder, the intermediate folder and the output file name and
// keeps the three paths in "lumadex.ini" (section "LUMADEX": "AsepriteExePath",
// "SnapshotOutputPath", "IntermediateFilePath"); RunAsepriteBatch merges the canvas's layer images
// into one ".aseprite" file with "./data/tool/merge_png.lua" (arguments argNum, png0 … pngN-1,
// output), running the program directly with an argument vector and waiting for it, so nothing
// in a name or path is interpreted and nothing is cut.
// Thread: the user-interface thread.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/mfc/mfc.h"

constexpr UINT kSetSnapshotDialogId = 227;

class CSetSnapshot : public CDialog {
 public:
  enum : int {
    kProgramEdit = 1030, kProgramBrowse = 1215, kOutputEdit = 1031, kOutputBrowse = 1012,
    kNameEdit = 1033, kIntermediateEdit = 1032, kIntermediateBrowse = 1013
  };

  explicit CSetSnapshot(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Refuses, in this order, a program that is not an executable file, an output folder and an
  // intermediate folder that are not folders (caption "填写信息错误"); then writes the ini keys.
  void OnOK() override;

  std::wstring proposedName;  // set by the caller
  std::wstring asepritePath, outputFolder, intermediateFolder, outputName;
  // "lumadex.ini" beside the program; tests point it elsewhere before the dialog runs.
  std::wstring iniPath;
  CEdit programEdit, outputEdit, nameEdit, intermediateEdit;

 private:
  void OnBrowseProgram();
  void OnBrowseFolder(CEdit& edit);
};

// The full path of "aseprite" found on PATH, or "" (the program's default).
std::wstring DefaultAsepritePath();
// "<map>-YYYYMMDD-hhmmss-<ms>.aseprite" for the local time `when` and the editor's clock in ms.
std::wstring ProposedSnapshotName(const std::wstring& mapName, const std::tm& when, long clockMs);
// The path of a layer's intermediate image "<folder>/<layer>-<suffix>.webp" (suffix "b", "e" or
// "f"); a layer name that is not a plain file name (a separator, "." or "..", a control character,
// empty) is replaced by the layer's position in the drawing list, so nothing is written outside
// the folder.
std::wstring SnapshotImagePath(const std::wstring& folder, const std::wstring& layerName,
                               size_t layerIndex, const wchar_t* suffix);
// The merge program's arguments.
std::vector<std::wstring> AsepriteArguments(const std::wstring& scriptPath,
                                            const std::wstring& outputPath,
                                            const std::vector<std::wstring>& images);
// Runs the merge and waits; the program's exit code, -1 when it did not start or run to its end.
int RunAsepriteBatch(const std::wstring& asepritePath, const std::wstring& scriptPath,
                     const std::wstring& outputPath, const std::vector<std::wstring>& images);

// Registers dialog 227.
void RegisterSetSnapshotTemplate();
