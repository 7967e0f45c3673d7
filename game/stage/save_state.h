// Saving and loading the main running game: the bodies of MyGame::SaveState / LoadState (the
// save document of save_document.h gathered from and applied to the game) and the slot-level
// WriteSaveFile / ReadSaveFile.
//
// A load is validated before anything changes: the text must parse, name a room of play (not a
// system stage's room) that loads, hold well-formed numbers and a difficulty of 0 or more, and
// name a player 1 that is a playable character (player 2 one or "null", no enemy in the player
// list), or the running game stays exactly as it was. What could not be played on is mended as
// it is taken: the players' life, meter, visibility and place (clear of rock inside the room),
// player 1 played by the keys, the player count, a new-game stage that is no stage of play. A save whose ids cannot be
// written as XML names is refused with the save failure box, and the slot file keeps its old
// content.
// Thread: game thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class MyGame;

namespace shell {

// The music a save records and restarts. The default reaches the process's music player and
// tracker; tests install their own.
struct SaveAudio {
  std::function<std::wstring()> musicName;
  std::function<bool()> musicPlaying;
  std::function<std::wstring()> organyaName;
  std::function<bool()> organyaPlaying;
  std::function<void(const std::wstring&)> playMusic;    // no fade
  std::function<void(const std::wstring&)> playOrganya;  // no fade
};
SaveAudio& ActiveSaveAudio();

// The new game's stage name a save records in Option "gameName" and a load restores (the shell's
// start stage). Null: not recorded (empty) and not restored.
void SetNewGameStageName(std::wstring* stageName);

// Saves the game into "./data/save/<slot>.sav". False, after the box "保存游戏到本地目录%s失败"
// (caption "文件写入失败"), when the slot name is refused, an id cannot be saved or the file
// cannot be written.
bool WriteSaveFile(MyGame& game, std::wstring_view slot, std::wstring_view folder = L"");

enum class LoadResult {
  Loaded,
  Missing,  // no save in the slot: the caller starts a new game
  Refused,  // damaged: reported in a box, the game untouched
};
LoadResult ReadSaveFile(MyGame& game, std::wstring_view slot, std::wstring_view folder = L"");

// The start of a game from the title: with `newGameChosen` the new game's stage `stage`, whatever
// the slot holds (its save is not read, and stays until the new game saves over it: a save the
// player cannot survive never keeps "new game" from starting afresh); otherwise the slot's save.
// NotStarted: the save was refused without "new game" (its box said why), or the stage or its
// map did not start (their boxes said why); the game is as it was. A stage whose player 1 is no character to play (a kind no plug-in knows, "null") does
// not start either: its box names the kind.
enum class GameStart { Continued, NewGame, NotStarted };
GameStart StartGameFromSlot(MyGame& game, std::wstring_view slot, std::wstring_view stage,
                            bool newGameChosen, std::wstring_view folder = L"");

}  // namespace shell
