// The map editor's tools beside the canvas: the map shift and wall re-tiling (move_map.h,
// wall_adjust.h), the older-map import (old_map_import.h), the map test and input recording
// (map_test.h), the room-name table (room_names.h) and the font subset (font_subset.h). Their
// commands are CMapEditor members, each defined beside the tool it runs (the shift, re-tiling and
// import ones in map_tools.cpp); this header holds what they share.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

// The caption of the tools' plain messages.
inline constexpr wchar_t kApplicationName[] = L"Lumadex";

// A signed decimal number as an edit holds it: text that is no number reads as 0; numbers beyond
// the 32-bit range are held at its ends.
int32_t ReadSignedField(const std::wstring& text);

// Registers the tools' dialog templates (202, 212, 215, 225, 227).
void RegisterMapToolTemplates();
