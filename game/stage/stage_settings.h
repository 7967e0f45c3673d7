// The stages of "./data/setting.xml": UTF-8 XML whose top-level elements are stages, each named
// by its element name, with the map, the start event, the lighting and the two players' type
// names, global ids, start tiles, directions and visibility as attributes (all optional).
// Thread: any; no state.
#pragma once

#include <string>
#include <string_view>

inline constexpr wchar_t kSettingFileName[] = L"./data/setting.xml";

struct StagePlayerSettings {
  std::wstring character;  // "mychar_playerN"
  std::wstring globalId;   // "mychar_playerN_globalEntityID"
  std::wstring keyboard;   // "mychar_playerN_keyboard"
  int x = 0, y = 0;        // "playerN_x", "playerN_y": start tile
  int lr = 0;              // "playerN_lr"
  bool hide = false;       // "playerN_hide"
};

struct StageSettings {
  std::wstring map;
  bool startEvent = false;
  std::wstring event;
  bool fadeLight = false;
  StagePlayerSettings players[2];
};

enum class StageReadResult { Ok, FileUnreadable, StageMissing };

// Finds the first top-level element named `stage` (exact UTF-8 comparison) in the XML `text`.
// A text that does not parse has no stages (StageMissing).
StageReadResult ParseStageSettings(std::string_view text, std::wstring_view stage,
                                   StageSettings* out);
// Reads `path` whole and parses it.
StageReadResult ReadStageSettings(std::wstring_view path, std::wstring_view stage,
                                  StageSettings* out);
