// The stages of "./data/setting.xml": UTF-8 XML whose top-level elements are stages, each named
// by its element name, with the map, the start event, the lighting and the two players' type
// names, global ids, start tiles, directions and visibility as attributes (all optional).
// Thread: any; no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr wchar_t kSettingFileName[] = L"./data/setting.xml";

// The stages the game program itself starts as screens: the intro, the title, the pause menu and
// the item screens' instances. Their maps are system rooms, never rooms of a game in play.
inline constexpr const wchar_t* kSystemStages[] = {L"IntroStage", L"TitleStage", L"PauseMenu",
                                                   L"SysNull"};
bool IsSystemStage(std::wstring_view stage);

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

// FileUnreadable: the file does not open or cannot be read; FileDamaged: it is not XML.
enum class StageReadResult { Ok, FileUnreadable, FileDamaged, StageMissing };

// Finds the first top-level element named `stage` (exact UTF-8 comparison) in the XML `text`.
// A text that does not parse is FileDamaged, with the parser's line and error in `error`.
StageReadResult ParseStageSettings(std::string_view text, std::wstring_view stage,
                                   StageSettings* out, std::string* error = nullptr);
// Reads `path` whole and parses it.
StageReadResult ReadStageSettings(std::wstring_view path, std::wstring_view stage,
                                  StageSettings* out, std::string* error = nullptr);
// Ok when `path` can be read and is XML; otherwise as ReadStageSettings says.
StageReadResult CheckStageSettingsFile(std::wstring_view path, std::string* error = nullptr);
// Ok when `path` can be read, is XML and holds every one of `stages`; StageMissing names the first
// one it lacks in `missing`.
StageReadResult CheckStageSettingsFile(std::wstring_view path,
                                       const std::vector<std::wstring>& stages,
                                       std::wstring* missing, std::string* error = nullptr);

// Whether `map` may hold a game in play: false when it is the map of a system stage of the
// settings `path`. Settings that cannot be read name no system room (the normal game does not
// start without them).
bool IsPlayRoom(std::wstring_view path, std::wstring_view map);
// Whether `stage` is a stage of the settings `path` that a new game may start: present and not a
// system stage (any but a system stage when the settings cannot be read).
bool IsPlayStage(std::wstring_view path, std::wstring_view stage);

// Whether `type` is a kind some stage of the settings `path` gives a player as its keyboard entity
// ("mychar_playerN_keyboard"): the entities of a player list that are neither a player's character
// nor a global entity of the scripts.
bool IsKeyboardKind(std::wstring_view path, std::wstring_view type);

// The box of a failed read of `stage`: "无法读取setting.xml文件：<error>" (the reason the file
// does not open or is not XML), caption "载入配置文件失败"; "配置文件找不到%s元素", caption
// "读取配置文件设置失败".
struct StageFailureBox {
  std::wstring text;
  std::wstring caption;
};
StageFailureBox DescribeStageFailure(StageReadResult result, std::wstring_view stage,
                                     const std::string& error);
