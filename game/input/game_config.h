// The user settings kept in "config.xml" in the working folder: both players' keyboard and
// controller bindings, display, volumes, language and the last save-slot position.
// The file is re-read on every reset of a running game and written when the window scale changes
// or a settings service asks for it. Thread: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/input/input_word.h"

// The binding records are named at global scope: the engine service table hands them out by
// pointer to entities.

// 20 SDL scancodes in action order.
struct KeyboardBindings {
  int32_t keys[shell::kActionCount];
};
static_assert(sizeof(KeyboardBindings) == 80);

// kind: 1 button or 2 axis (anything else: unbound); index: SDL button or axis number;
// spare: always 0, never read.
struct ControllerBinding {
  int32_t kind;
  int32_t index;
  int32_t spare;
};

// The controller a player uses (an SDL_GameController*, null for none; never saved) and the 20
// bindings in action order. Handed out by pointer through the service table: layout is fixed.
struct ControllerBindings {
  void* handle;
  ControllerBinding bindings[shell::kActionCount];
};
static_assert(sizeof(ControllerBinding) == 12);
static_assert(offsetof(ControllerBindings, bindings) == sizeof(void*));
static_assert(sizeof(ControllerBindings) == sizeof(void*) + 240);

namespace shell {

inline constexpr int32_t kBindButton = 1;
inline constexpr int32_t kBindAxis = 2;

struct GameConfig {
  KeyboardBindings player1Keys;
  KeyboardBindings player2Keys;  // starts with player 1's defaults
  ControllerBindings player1Controller;
  ControllerBindings player2Controller;
  int player1UsesController = 0;
  int player2UsesController = 0;
  uint8_t fullscreen = 0;
  uint8_t showdebug = 0;
  float musicVolume = 1.0f;  // 0..1
  std::wstring language;     // folder name under "./data/language/"
  int lastPlaySlotPage = 0;
  int lastPlaySlotIndex = 0;

  GameConfig();
};

// The process-wide settings.
GameConfig& TheGameConfig();

KeyboardBindings Player1DefaultKeys();
KeyboardBindings Player2DefaultKeys();
// Used for a keyboard element that lacks an attribute (both players).
KeyboardBindings FallbackKeys();
ControllerBindings DefaultControllerBindings();

void ResetPlayer1KeyboardBindings(GameConfig& config);
void ResetPlayer2KeyboardBindings(GameConfig& config);
// The controller resets keep the record's handle.
void ResetPlayer1ControllerBindings(GameConfig& config);
void ResetPlayer2ControllerBindings(GameConfig& config);

// What loading and saving reach outside the settings: the mixers and the language resources.
// Unset hooks do nothing (master volume reads as 128, view scale as 1).
struct ConfigHooks {
  std::function<void(float)> applyMusicVolume;  // 0..1
  std::function<void(int)> setMasterVolume;     // 0..128
  std::function<int()> masterVolume;            // 0..128
  std::function<void()> reloadLanguageResources;
  std::function<float()> viewScale;             // the main view's scale, saved as "scale"
};

inline constexpr wchar_t kConfigFileName[] = L"config.xml";

// Reads the file into `config`. A missing file gives both players their default keys and the
// default controller bindings. A file that cannot be read, is not XML or holds none of the
// settings' elements (another program's file) does the same and says so (once per process and
// file content) in the box
// "文件%s无法读取：<why>\n本次运行使用默认按键，不会改写该文件"
// (caption "按键读取失败"; why: the parser's line and error, or the missing elements); SaveConfig
// then leaves it alone.
// A setting out of its range takes its default with one line on stderr (once per process and
// line): scancodes outside 0..511 (or no number) the fallback key, negative slot positions 0, a
// boolean that is neither true nor false false; volume steps outside 0..10 are held at the
// nearest end, with their line. A language that is not a plain folder name existing under
// `dataRoot`"language/" becomes "en-us". Nothing in the file stops the game.
void LoadConfig(GameConfig& config, const ConfigHooks& hooks,
                std::wstring_view path = kConfigFileName,
                std::wstring_view dataRoot = L"./data/");

// The file's text as SaveConfig writes it.
std::string FormatConfig(const GameConfig& config, const ConfigHooks& hooks);

// Writes the file without ever truncating the old one, and never over one that LoadConfig cannot
// read (the user's own file, which the user must mend): that file is kept with a line on stderr
// and LoadConfig's box about it (once per content, so not again when the read showed it), and
// false is returned. When writing fails the old file stays, a line on stderr and the warning box
// "文件config.xml无法写入" (once per run for each reason) say so and false is returned.
bool SaveConfig(const GameConfig& config, const ConfigHooks& hooks,
                std::wstring_view path = kConfigFileName);

// The largest window scale a file may ask for: 7680 by 4320 pixels, an 8K display. A larger one
// (or one below 1, or no number) takes the default scale with a line on stderr.
inline constexpr int kMaxWindowScale = 12;

// The part start-up reads before the window exists.
struct StartupDisplay {
  bool found = false;     // a "Display" element exists
  bool fullscreen = false;
  int scale = 0;          // truncated "scale", 1..kMaxWindowScale (valid when found)
  bool hasLanguage = false;  // an "Option" "language" that is a plain folder name
  std::wstring language;
};
// `scaleDefault` is used for a "Display" element without "scale" and for a "scale" out of range.
StartupDisplay ReadStartupDisplay(std::wstring_view path, float scaleDefault);

// Window scale from a horizontal DPI: dpi × 2 / 100, rounded (96 gives 2, 144 gives 3).
int ScaleFromDpi(float dpi);

// The system's locale as a language folder name ("zh_CN.UTF-8" gives "zh-cn"); "en-us" when the
// system names none.
std::wstring SystemLocaleName();

// True for a non-empty name without path separators, "." or "..".
bool IsPlainFolderName(std::wstring_view name);

}  // namespace shell
