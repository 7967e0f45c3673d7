// Settings in an ini file ("[SECTION]" lines and "key=value" lines, UTF-8), read and written one
// key at a time as the editor's shell keeps "lumadex.ini". Keys and sections match exactly.
// Writing keeps every other line byte for byte (whatever its encoding and line end); the file is
// replaced atomically (never left half written).
// Thread: the user-interface thread.
#pragma once

#include <string>

#include "platform/win32/call_site.h"

// The value, or "" when the file, the section or the key is missing.
std::wstring ReadIniString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key);
// Sets the key (adding the section and the file when missing). False when the file cannot be read
// or written, with `why` giving the system's reason (without the path) for the user.
bool WriteIniString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value, std::wstring* why = nullptr,
                    const win32::CallSite& where = win32::CallSite::Current());
