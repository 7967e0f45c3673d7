// Files and folders. Paths are wide strings as the rest of the program uses them; backslashes
// (as in the data's Windows-style paths) are read as "/" and the text goes to the OS as UTF-8.
// Relative paths are relative to the working folder, whose "./data/" is the data root.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/call_site.h"

namespace win32 {

inline constexpr wchar_t kDataRoot[] = L"./data/";

// The path as the OS takes it: "\" becomes "/", UTF-8.
std::string NativePath(std::wstring_view path);
// The same, as a wide string.
std::wstring NormalizePath(std::wstring_view path);

// fopen with a wide path; null when the file does not open. Then `absent` (optional) tells
// whether nothing is there by that name (ENOENT: the only failure that means "no file"), and
// `reason` (optional) gets the system's reason. To read ("r", "rb"), the open never waits: a pipe,
// a socket or a device is refused with the reason "not a regular file".
FILE* OpenFile(std::wstring_view path, const char* mode, bool* absent = nullptr,
               std::string* reason = nullptr);
// Notes a file the program reads (asked for, whether it opens or not) in the file-read log: one
// path a line, appended to the file the environment's TAZZO_FILE_LOG names (nothing without it).
// OpenFile with a read mode and ReadWholeFile note theirs; a reader that opens files another way
// (the script engine) calls it itself. For tests that damage every file a start reads.
void NoteFileRead(std::wstring_view path);
bool FileExists(std::wstring_view path);
// Whether nothing is at `path`: opening it to read fails because no such file or folder is there
// (a link to nothing counts). Whatever else keeps it from opening (no permission, links in a
// loop, a file where a folder of the path goes) means something is there: false, with the
// system's reason in `why` (left empty when it opens as a file or a folder; "not a regular
// file" for a pipe, a socket or a device). The open does not wait on a pipe.
bool NothingAt(std::wstring_view path, std::string* why = nullptr);
// A name the data or a save gives for one file of a data folder (a room, a piece of music, a
// song) before the folder and the extension are put around it: not empty, no folder separator
// ("/" or "\\") and no NUL, not "." or "..". Whoever makes a path of such a name from outside checks this
// first, so a name cannot reach a file beside its folder or outside the data.
bool IsBareName(std::wstring_view name);
bool DirectoryExists(std::wstring_view path);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateDirectories(std::wstring_view path);
// Makes a new, empty folder inside `parent` that only this user can enter, under a name no
// other entry has ("<prefix>XXXXXX"); its path ("<parent>/<name>") goes to `made`. False, with
// the system's reason, when it cannot be made (nothing is made then).
bool MakePrivateFolder(std::wstring_view parent, std::wstring_view prefix, std::wstring* made,
                       std::string* error = nullptr);
// Names (not paths) of the entries of a folder matching a "*"/"?" pattern, sorted by name.
std::vector<std::wstring> ListDirectory(std::wstring_view folder, std::wstring_view pattern,
                                        bool directories);

// Reads a whole file. False (with a message) when it does not open, is not a regular file (the
// open never waits on a pipe), cannot be read or is larger than `maxBytes`.
bool ReadWholeFile(std::wstring_view path, std::vector<uint8_t>& out, std::string* error = nullptr,
                   uint64_t maxBytes = (uint64_t{1} << 31) - 1);

// Replaces a file's content without ever truncating the old file: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary then replaces the file. On any
// failure the old file is untouched, the temporary removed and false returned with a message.
bool WriteFileReplacing(std::wstring_view path, const void* data, size_t size,
                        std::string* error = nullptr, const win32::CallSite& where = win32::CallSite::Current());

// Gives an entry a new name in the same file system: over an entry already at `to` in one step
// when `replacing`, else never over one (a link to nothing included). Removes a file (never a
// folder). Each false, with the system's reason, when nothing changed.
bool RenameEntry(std::wstring_view from, std::wstring_view to, bool replacing, std::string* error = nullptr,
                 const win32::CallSite& where = win32::CallSite::Current());
bool RemoveFile(std::wstring_view path, std::string* error = nullptr,
                const win32::CallSite& where = win32::CallSite::Current());

// Removes a temporary WriteFileReplacing left (its program ended while writing), unless a writer
// still holds it (one writing at this moment, in this program or another): true when removed.
bool RemoveUnheldTemporary(std::wstring_view path);

enum class KnownFolder { Pictures, Desktop };
// The user's folder (XDG user dirs; $HOME when none is configured), without a trailing "/".
std::wstring KnownFolderPath(KnownFolder folder);
std::wstring UserName();

}  // namespace win32
