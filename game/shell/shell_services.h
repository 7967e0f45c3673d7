// The shell's engine services: window, volumes, input devices, bindings, configuration, screen
// flow, screenshot, languages and the last save slot. Plain functions with the signatures of their
// service slots, working on the process's shell (SetServiceShell); the service table points its
// slots at them. Before a shell is set they keep volumes, bindings, language and the last slot in
// the process's configuration, and otherwise do nothing and return zero values.
// Thread: game thread only.
#pragma once

#include <string>
#include <vector>

#include "game/input/game_config.h"

struct EngineServiceTable;

namespace shell {

class GameShell;

// The shell the services act on (null: none).
void SetServiceShell(GameShell* shell);

// Points the table's window, volume-step, device, binding, configuration, screen-flow,
// screenshot, quit, language and last-slot slots (3-35, 50, 51, 57, 58, 70-77) at the services
// below; other slots are left as they are.
void InstallShellServices(EngineServiceTable& table);

namespace services {

bool IsFullscreen();
void SetFullscreen(bool on);
bool IsDebugInfoShown();
void SetDebugInfoShown(bool on);
void EnlargeWindow();
void ShrinkWindow();
int GetMusicVolume();             // 0..10
int SetMusicVolume(int volume);   // 0..10 (clamped); returns the volume set
int GetSoundVolume();             // 0..10
int SetSoundVolume(int volume);   // 0..10 (clamped); returns the volume set

void ReopenGameControllers();
void GetKeyName(std::wstring* out, int scancode);
void GetControllerInputName(std::wstring* out, const ControllerBinding* binding);
void GetControllerName(std::wstring* out, void* controller);
void ResetKeyboardState();
bool GetPressedKey(int* scancode);
bool GetPressedControllerInput(void* controller, ControllerBinding* binding);
bool IsKeyDown(int scancode);
void ResetPlayer1KeyboardBindings();
void ResetPlayer1ControllerBindings();
void ResetPlayer2KeyboardBindings();
void ResetPlayer2ControllerBindings();
KeyboardBindings* GetPlayer1KeyboardBindings();
ControllerBindings* GetPlayer1ControllerBindings();
KeyboardBindings* GetPlayer2KeyboardBindings();
ControllerBindings* GetPlayer2ControllerBindings();
void* GetControllerForPlayer(int playerIndex);
bool IsPlayer1UsingController();
bool IsPlayer2UsingController();
void SetPlayer1UsingController(bool on);
void SetPlayer2UsingController(bool on);
void LoadConfig();
void SaveConfig();

// Screen flow.
void StartNewGame(const wchar_t* stageName, int playerCount, int difficulty);
void SelectSaveSlot(const wchar_t* slotName);
void ResumeFromPauseMenu(int flag);
void QuitToTitle(int flag);
void TakeScreenshot();
void QuitGame();
// The scripts' save, restart and return to the title (false: no shell, or the save failed).
bool SaveMainGame();
void RequestRestart();
void RequestBackToTitle();

// Languages and the last save slot.
const wchar_t* GetLanguage();
// A name with a path separator, "." or ".." is refused (the language stays).
void SetLanguage(const wchar_t* name);
void ListLanguages(std::vector<std::wstring>* out);
void ReloadLanguageResources();
void SetLastPlaySlot(int page, int index);
void GetLastPlaySlot(int* page, int* index);

// The player count and difficulty that StartNewGame stored (read through their service words).
int* PlayerCountPointer();
int* DifficultyPointer();

}  // namespace services
}  // namespace shell
