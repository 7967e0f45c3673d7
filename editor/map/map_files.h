// The map files of "./data/map/" as wholes: a map is the file "<name>.pxm" and, optionally, its
// script "<name>.lua". Names are file names without folder and extension. These are the disk side
// of the map list's commands; the commands report failures with the boxes named below, through
// the one message-box service.
// Thread: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/call_site.h"

namespace mapfiles {

inline constexpr wchar_t kMapFolder[] = L"./data/map/";

// "./data/map/<name>.pxm" and "./data/map/<name>.lua".
std::wstring MapPath(const std::wstring& name);
std::wstring ScriptPath(const std::wstring& name);

// True when `path` is a file that opens for reading (a folder does not count).
bool OpensForReading(const std::wstring& path);

// True when `path` is an entry of "./data/map/" itself (not of a subfolder): only there does a
// map's name find its file, as the map list and the game look it up.
bool InMapFolder(const std::wstring& path);

// The names of the "*.pxm" files of "./data/map/" (the part before the last '.'), sorted by name.
std::vector<std::wstring> ListMapNames();

// A name that stays a single entry of "./data/map/": not empty, not "." or "..", without "/",
// "\" or control characters. Blanks and other characters are allowed.
bool IsPlainFileName(const std::wstring& name);

// The copy's name: `source` + "0", with another "0" while a map file or a script of that name
// (or anything else at either path) exists, so a copy never meets a file it did not write.
std::wstring CopyName(const std::wstring& source);
// Copies the map file, and the script when the source has one, to the copy's name through
// filereplace::CopyFileAsked. Returns the copy's name; "" when a copy failed (its box names it),
// with nothing of the copy left behind.
std::wstring CopyMap(const std::wstring& source);

// Renames the map file and the script, when anything is at the old script's path (a pipe or a
// link to nothing too: the script goes wherever the map goes). On a failure the box
// "文件名%s修改为%s失败" (the two paths), caption "文件重命名失败", and false; when the script
// cannot be renamed the map file is put back under its old name (a failure to put it back shows
// the same box for it).
bool RenameMap(const std::wstring& from, const std::wstring& to);

// Writes a new map's file "<name>.pxm" (the packed payload). On a failure nothing is left there
// and the box "写入%s失败\n%s" (the path, then the system's reason: a name too long, a full
// disk, a folder that cannot be written), caption "文件写入失败", and false.
bool CreateMapFile(const std::wstring& name, const void* payload, size_t size, const win32::CallSite& where = win32::CallSite::Current());

// Makes sure the map's script exists before it is opened: a script that does not open for reading
// is created empty where nothing is; what is there (a link to nothing too) is the user's and is
// left. False, after the box "无法创建脚本文件：%s" (the path), caption "写入文件错误", when that
// fails or something is there.
bool EnsureScript(const std::wstring& name);

// The question asked before a map is deleted: its file, its script when it has one and, with
// `unsavedChanges`, the loss of the loaded map's unsaved changes.
std::wstring DeleteQuestion(const std::wstring& name, bool unsavedChanges);
// Deletes the map file, then the script when there is one; a failure shows "删除文件%s失败" with
// the path, caption "删除地图失败" for the map file and "删除脚本失败" for the script. When the map
// file is not deleted the script is left.
void DeleteMap(const std::wstring& name);

// Appends the full path of every file below `folder` matching one of `patterns` ("*"/"?"): the
// subfolders' files first (in name order, depth first), then the folder's own, pattern by pattern.
// Paths are joined with "\", as the callers' Windows-style folders are written.
void FindFilesRecursive(const std::wstring& folder, const std::vector<std::wstring>& patterns,
                        std::vector<std::wstring>& out);

}  // namespace mapfiles
