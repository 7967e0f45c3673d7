// The map editor's tools beside the canvas: the map shift and wall re-tiling (move_map.h,
// wall_adjust.h), the older-map import (old_map_import.h), the map test and input recording
// (map_test.h), the room-name table (room_names.h) and the font subset (font_subset.h). Their
// commands are CMapEditor members, each defined beside the tool it runs (the shift, re-tiling and
// import ones in map_tools.cpp); this header holds what they share.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mfc/mfc.h"

// The caption of the tools' plain messages.
inline constexpr wchar_t kApplicationName[] = L"Lumadex";

// A signed decimal number as an edit holds it: text that is no number reads as 0; numbers beyond
// the 32-bit range are held at its ends.
int32_t ReadSignedField(const std::wstring& text);

// The information box with which the map dialogs refuse an entry, staying open.
inline constexpr UINT kRefusalBox = MB_OK | MB_ICONINFORMATION;
void RefuseEntry(CWnd& dialog, const std::wstring& text, const std::wstring& caption);

// The ReadSignedField value of an edit that must not be empty: false, after `message` in a box
// with `caption` and `type`, when it is.
bool ReadRequiredField(CWnd& dialog, const CEdit& edit, const std::wstring& message,
                       const std::wstring& caption, UINT type, int32_t* value);

// Registers the tools' dialog templates (202, 212, 215, 225, 227).
void RegisterMapToolTemplates();
