// GameTrace: a JSON record of a headless run, for tests and for looking at a run afterwards.
// After every update of a game instance it notes the loop, the stage, the player list (type,
// position; each one's input word and tint colour apart, in list order), player 1's and player 2's types, the global entities, the queued events, the map's
// file name, player 1's input word, the running event, the event's waits (frames, key, yes/no, standing, fade), the choice, the flags,
// the message box's visibility and text, the check marks shown, the sounds requested since the
// previous update, the two player slots, every global entity (with its AI switch and whom it follows), player 2's AI
// permission, the boss bar's target and line size, the entities of the main layers (event
// name, type, position, previous position, facing, draw level, life, maximum life, alive and
// hidden), and, while the item system is enabled, the item screens' state; the events as they
// are queued are listed apart. Write puts it into a file ("TAZZO_TRACE").
//
// The update records, nearly all of a long run's trace, go to disk as they are made once Stream
// has opened their side file ("<path>.updates"): memory holds only the loops and the queued
// events. Write then makes the file (a temporary file renamed into place): the loops, the queued
// events, the side file's records copied over, the closing brackets; the same bytes Json() gives
// for a trace held in memory. The side file is removed afterwards.
// Thread: game thread only.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class MyGame;
struct QueuedEvent;

class GameTrace {
 public:
  GameTrace() = default;
  ~GameTrace();
  GameTrace(const GameTrace&) = delete;
  GameTrace& operator=(const GameTrace&) = delete;

  // Streams the update records to "<path>.updates" from now on. False with `error` when that
  // file cannot be made; the records then stay in memory.
  bool Stream(const std::wstring& path, std::string* error);
  void RecordUpdate(MyGame& game, std::string_view loop);
  void RecordQueued(const MyGame& game, const QueuedEvent& event, std::string_view loop);
  // A sound requested by name (listed with the next update).
  void RecordSound(const std::wstring& name);
  // The whole trace of a trace held in memory (not streamed).
  std::string Json() const;
  // False with `error` when the file cannot be written (the side file is kept then). A streamed
  // trace is written once: later calls do nothing.
  bool Write(const std::wstring& path, std::string* error);

 private:
  std::string Head() const;
  std::string Tail() const;

  std::string updates_;  // held in memory while not streamed
  bool anyUpdate_ = false;
  FILE* stream_ = nullptr;
  std::wstring streamPath_;
  bool streamFailed_ = false;
  bool streamWritten_ = false;
  std::string queued_;
  std::string loops_;  // the loops in the order they ran, each once per run of it
  std::string lastLoop_;
  std::string sounds_;  // requested since the last update
  uint64_t count_ = 0;
};
