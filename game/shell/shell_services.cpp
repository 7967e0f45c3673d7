/*
 * Connects service slots to the process's shell: the functions in services find it through
 * g_serviceShell and forward to its window, audio, input and screen flow. Settings go through
 * Cfg(), which takes the shell's configuration or, with no shell, TheGameConfig(). The player
 * count and difficulty live here as plain integers, and the table carries their addresses.
 * InstallShellServices only copies pointers, so it may run before SetServiceShell; each call looks
 * the shell up again.
 */
#include "game/shell/shell_services.h"

#include <cmath>

#include "entity/framework/engine_service_table.h"
#include "game/shell/game_shell.h"
#include "platform/win32/events.h"
#include "platform/win32/files.h"
#include "platform/win32/game_controller.h"

namespace shell {
namespace {

// Not owned. Whoever destroys the shell must first call SetServiceShell(nullptr), or the services
// would use a dead object.
GameShell* g_serviceShell = nullptr;
// These two must keep static storage, because InstallShellServices hands out their addresses.
int g_playerCount = 1;
int g_difficulty = 0;
int g_soundVolumeStep = 10;  // kept while no shell is set, as the music volume is in the config

// Chosen anew on each call, so a change of shell takes effect at once. A reference or pointer
// obtained earlier still belongs to the previous configuration.
GameConfig& Cfg() { return g_serviceShell != nullptr ? g_serviceShell->Config() : TheGameConfig(); }

int ClampVolumeStep(int v) { return v < 0 ? 0 : (v > 10 ? 10 : v); }

}  // namespace

void SetServiceShell(GameShell* shell) { g_serviceShell = shell; }

namespace services {

// Declares s and leaves the function when there is no shell. It expands to two statements, so it
// must stand in a full block, once per scope. Void functions pass an empty argument, which becomes
// a plain return.
#define SHELL_OR(value)                      \
  GameShell* s = g_serviceShell;             \
  if (s == nullptr) return value

bool IsFullscreen() { return Cfg().fullscreen != 0; }

void SetFullscreen(bool on) {
  SHELL_OR();
  s->SetFullscreen(on);
}

bool IsDebugInfoShown() { return Cfg().showdebug != 0; }
void SetDebugInfoShown(bool on) { Cfg().showdebug = on ? 1 : 0; }

void EnlargeWindow() {
  SHELL_OR();
  s->ResizeWindowByStep(+1, s->mainView.scale);
}

void ShrinkWindow() {
  SHELL_OR();
  // At scale 1 or below the request is dropped, so this service never asks for a step down from
  // there.
  if (s->mainView.scale > 1.0f) s->ResizeWindowByStep(-1, s->mainView.scale);
}

// Truncates to a whole step: a configured 0.75 gives 7.5 and is reported as 7.
int GetMusicVolume() { return static_cast<int>(Cfg().musicVolume * 10.0f); }

int SetMusicVolume(int volume) {
  const int v = ClampVolumeStep(volume);
  Cfg().musicVolume = static_cast<float>(v) / 10.0f;
  // The configuration is written first, so the choice is kept even when there is no audio to apply
  // it to.
  if (g_serviceShell != nullptr) g_serviceShell->Audio().SetMusicVolume(Cfg().musicVolume, true);
  return v;
}

int GetSoundVolume() {
  SHELL_OR(g_soundVolumeStep);
  // One step is 12.8 mixer units. Rounding is needed because SetSoundVolume truncates: step 7 is
  // stored as 89 (from 89.6), and 89 / 12.8 = 6.95 rounds back to 7, where truncation would show
  // 6.
  return static_cast<int>(std::lround(static_cast<double>(s->Audio().SoundVolume()) / 12.8));
}

int SetSoundVolume(int volume) {
  const int v = ClampVolumeStep(volume);
  if (g_serviceShell != nullptr) {
    g_serviceShell->Audio().SetSoundVolume(static_cast<int>(static_cast<float>(v) * 12.8f));
  } else {
    // Only used without a shell; otherwise the mixer itself holds the volume and GetSoundVolume
    // reads it from there.
    g_soundVolumeStep = v;
  }
  return v;
}

void ReopenGameControllers() {
  SHELL_OR();
  // The players' bindings must never keep a handle that is about to be closed: clear them, reopen,
  // then give each player the controller of its player index again.
  GameConfig& config = s->Config();
  // Only the handle is cleared here, so the rest of each player's binding is left alone.
  config.player1Controller.handle = nullptr;
  config.player2Controller.handle = nullptr;
  s->controllers.Reopen();
  config.player1Controller.handle = win32::ControllerForPlayerIndex(0);
  config.player2Controller.handle = win32::ControllerForPlayerIndex(1);
}

void GetKeyName(std::wstring* out, int scancode) {
  // The shell:: prefix is required: inside services the plain name finds this function and hides
  // the helper. The same holds for the other calls written this way.
  if (out != nullptr) *out = shell::GetKeyName(scancode);
}

void GetControllerInputName(std::wstring* out, const ControllerBinding* binding) {
  if (out != nullptr && binding != nullptr) *out = shell::GetControllerInputName(*binding);
}

void GetControllerName(std::wstring* out, void* controller) {
  // With a null controller the caller's string keeps its old content, so it should be set
  // beforehand.
  if (out != nullptr && controller != nullptr) *out = shell::GetControllerName(controller);
}

// Key state is kept in two places, the platform layer and the shell's keyboard, and both are
// reset. The platform part is reset even without a shell.
void ResetKeyboardState() {
  win32::ResetKeyStates();
  if (GameShell* s = g_serviceShell) s->keyboard.ForgetPresses();
}

bool GetPressedKey(int* scancode) {
  SHELL_OR(false);
  const int key = shell::GetPressedKey(s->keyboard);
  // A negative key means that none is pressed; *scancode is then left untouched. A caller that
  // passes null still learns whether there was a key.
  if (key < 0) return false;
  if (scancode != nullptr) *scancode = key;
  return true;
}

bool GetPressedControllerInput(void* controller, ControllerBinding* binding) {
  SHELL_OR(false);
  // The search fills a local, so the caller's binding changes only on success.
  ControllerBinding found{};
  if (!shell::GetPressedControllerInput(s->controllers, controller, PlatformControllerDevice(), &found)) {
    return false;
  }
  if (binding != nullptr) *binding = found;
  return true;
}

bool IsKeyDown(int scancode) {
  SHELL_OR(false);
  return s->keyboard.IsPressed(scancode);
}

void ResetPlayer1KeyboardBindings() { shell::ResetPlayer1KeyboardBindings(Cfg()); }
void ResetPlayer1ControllerBindings() { shell::ResetPlayer1ControllerBindings(Cfg()); }
void ResetPlayer2KeyboardBindings() { shell::ResetPlayer2KeyboardBindings(Cfg()); }
void ResetPlayer2ControllerBindings() { shell::ResetPlayer2ControllerBindings(Cfg()); }
// The four binding getters return pointers into the live configuration: writing through them
// changes the settings directly. Fetch them again after SetServiceShell, as Cfg() may then choose
// another object.
KeyboardBindings* GetPlayer1KeyboardBindings() { return &Cfg().player1Keys; }
ControllerBindings* GetPlayer1ControllerBindings() { return &Cfg().player1Controller; }
KeyboardBindings* GetPlayer2KeyboardBindings() { return &Cfg().player2Keys; }
ControllerBindings* GetPlayer2ControllerBindings() { return &Cfg().player2Controller; }
// Asks the platform directly and so works without a shell.
void* GetControllerForPlayer(int playerIndex) { return win32::ControllerForPlayerIndex(playerIndex); }
bool IsPlayer1UsingController() { return Cfg().player1UsesController != 0; }
bool IsPlayer2UsingController() { return Cfg().player2UsesController != 0; }
void SetPlayer1UsingController(bool on) { Cfg().player1UsesController = on ? 1 : 0; }
void SetPlayer2UsingController(bool on) { Cfg().player2UsesController = on ? 1 : 0; }

void LoadConfig() {
  SHELL_OR();
  s->LoadConfig();
}

void SaveConfig() {
  SHELL_OR();
  s->SaveConfig();
}

void StartNewGame(const wchar_t* stageName, int playerCount, int difficulty) {
  // Stored before the shell check and before the game starts, so code that reads through the two
  // pointers during s->StartNewGame already sees the new choice.
  g_playerCount = playerCount;
  g_difficulty = difficulty;
  SHELL_OR();
  s->StartNewGame(stageName != nullptr ? stageName : L"");
}

void SelectSaveSlot(const wchar_t* slotName) {
  SHELL_OR();
  s->SelectSaveSlot(slotName != nullptr ? slotName : L"");
}

void ResumeFromPauseMenu(int flag) {
  SHELL_OR();
  // Only sets a flag on the shell and returns; passing 0 withdraws the request. QuitToTitle works
  // the same way.
  s->flags.resumeFromMenu = flag != 0;
}

void QuitToTitle(int flag) {
  SHELL_OR();
  s->flags.quitToTitle = flag != 0;
}

void TakeScreenshot() {
  SHELL_OR();
  s->TakeScreenshot();
  s->Audio().PlaySound(L"YNJSelect");
}

void QuitGame() {
  SHELL_OR();
  s->QuitGame();
}

bool SaveMainGame() {
  SHELL_OR(false);
  return s->SaveMainGame();
}

void RequestRestart() {
  SHELL_OR();
  s->RequestRestart();
}

void RequestBackToTitle() {
  SHELL_OR();
  s->RequestBackToTitle();
}

// Points into the configuration's string, so it is valid only until the language is assigned
// again.
const wchar_t* GetLanguage() { return Cfg().language.c_str(); }

void SetLanguage(const wchar_t* name) {
  // Loaders build paths from the name: only a plain folder name is taken.
  if (name == nullptr || !IsPlainFolderName(name)) return;
  // The name must be stored before the reload, which is given no name of its own. Without a shell
  // the reload does nothing and the name simply stays in the configuration.
  Cfg().language = name;
  ReloadLanguageResources();
}

// Appends to the list without clearing it, so a reused vector keeps its earlier names. The
// directory is relative to the working directory.
void ListLanguages(std::vector<std::wstring>* out) {
  if (out == nullptr) return;
  for (std::wstring& name : win32::ListDirectory(L"./data/language", L"*", true)) {
    if (name != L"." && name != L"..") out->push_back(std::move(name));
  }
}

void ReloadLanguageResources() {
  SHELL_OR();
  s->ReloadLanguageResources();
}

void SetLastPlaySlot(int page, int index) {
  Cfg().lastPlaySlotPage = page;
  Cfg().lastPlaySlotIndex = index;
}

void GetLastPlaySlot(int* page, int* index) {
  if (page != nullptr) *page = Cfg().lastPlaySlotPage;
  if (index != nullptr) *index = Cfg().lastPlaySlotIndex;
}

int* PlayerCountPointer() { return &g_playerCount; }
int* DifficultyPointer() { return &g_difficulty; }

#undef SHELL_OR

}  // namespace services
// Overwrites the slots it names, including ReopenGameControllers and GetControllerForPlayer, which
// FillServiceTable sets too. It must therefore run after FillServiceTable for the shell's versions
// to stay. SaveMainGame, RequestRestart and RequestBackToTitle get no slot here.
void InstallShellServices(EngineServiceTable& t) {
  using namespace services;
  // The process-wide new-game choice every running game reads in place.
  t.PlayerCountPointer = PlayerCountPointer();
  t.DifficultyPointer = DifficultyPointer();
  t.IsFullscreen = IsFullscreen;
  t.SetFullscreen = SetFullscreen;
  t.IsDebugInfoShown = IsDebugInfoShown;
  t.SetDebugInfoShown = SetDebugInfoShown;
  t.EnlargeWindow = EnlargeWindow;
  t.ShrinkWindow = ShrinkWindow;
  t.GetMusicVolume = GetMusicVolume;
  t.SetMusicVolume = SetMusicVolume;
  t.GetSoundVolume = GetSoundVolume;
  t.SetSoundVolume = SetSoundVolume;
  t.ReopenGameControllers = ReopenGameControllers;
  t.GetKeyName = GetKeyName;
  t.GetControllerInputName = GetControllerInputName;
  t.GetControllerName = GetControllerName;
  t.ResetKeyboardState = ResetKeyboardState;
  t.GetPressedKey = GetPressedKey;
  t.GetPressedControllerInput = GetPressedControllerInput;
  t.IsKeyDown = IsKeyDown;
  t.ResetPlayer1KeyboardBindings = ResetPlayer1KeyboardBindings;
  t.ResetPlayer1ControllerBindings = ResetPlayer1ControllerBindings;
  t.ResetPlayer2KeyboardBindings = ResetPlayer2KeyboardBindings;
  t.ResetPlayer2ControllerBindings = ResetPlayer2ControllerBindings;
  t.GetPlayer1KeyboardBindings = GetPlayer1KeyboardBindings;
  t.GetPlayer1ControllerBindings = GetPlayer1ControllerBindings;
  t.GetPlayer2KeyboardBindings = GetPlayer2KeyboardBindings;
  t.GetPlayer2ControllerBindings = GetPlayer2ControllerBindings;
  t.GetControllerForPlayer = GetControllerForPlayer;
  t.IsPlayer1UsingController = IsPlayer1UsingController;
  t.IsPlayer2UsingController = IsPlayer2UsingController;
  t.SetPlayer1UsingController = SetPlayer1UsingController;
  t.SetPlayer2UsingController = SetPlayer2UsingController;
  t.LoadConfig = LoadConfig;
  t.SaveConfig = SaveConfig;
  t.StartNewGame = StartNewGame;
  t.SelectSaveSlot = SelectSaveSlot;
  t.ResumeFromPauseMenu = ResumeFromPauseMenu;
  t.QuitToTitle = QuitToTitle;
  t.TakeScreenshot = TakeScreenshot;
  t.QuitGame = QuitGame;
  t.GetLanguage = GetLanguage;
  t.SetLanguage = SetLanguage;
  t.ListLanguages = ListLanguages;
  t.ReloadLanguageResources = ReloadLanguageResources;
  t.SetLastPlaySlot = SetLastPlaySlot;
  t.GetLastPlaySlot = GetLastPlaySlot;
}

}  // namespace shell
