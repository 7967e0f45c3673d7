// GameTrace: a JSON record of a headless run, for tests and for looking at a run afterwards.
// After every update of a game instance it notes the loop, the stage, the player list (type,
// position; each one's input word and tint colour apart, in list order), player 1's and player 2's types, the global entities, the queued events, the map's
// file name, player 1's input word, the running event, the event's waits (frames, key, yes/no, standing, fade), the choice, the flags,
// the message box's visibility and text, the sounds requested since the previous update, the two
// player slots, every global entity (with its AI switch and whom it follows), player 2's AI
// permission, the boss bar's target and line size, the entities of the main layers (event
// name, type, position, previous position, facing, draw level, life, maximum life, alive and
// hidden), and, while the item system is enabled, the item screens' state; the events as they
// are queued are listed apart. Write puts it into a file ("TAZZO_TRACE").
// Thread: game thread only.
#pragma once

#include <string>
#include <string_view>

class MyGame;
struct QueuedEvent;

class GameTrace {
 public:
  void RecordUpdate(MyGame& game, std::string_view loop);
  void RecordQueued(const MyGame& game, const QueuedEvent& event, std::string_view loop);
  // A sound requested by name (listed with the next update).
  void RecordSound(const std::wstring& name);
  std::string Json() const;
  // False with `error` when the file cannot be written.
  bool Write(const std::wstring& path, std::string* error) const;

 private:
  std::string updates_;
  std::string queued_;
  std::string loops_;  // the loops in the order they ran, each once per run of it
  std::string lastLoop_;
  std::string sounds_;  // requested since the last update
  uint64_t count_ = 0;
};
