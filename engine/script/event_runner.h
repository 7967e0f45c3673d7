// EventRunner: the event runner of one running game. Keeps the queue of events that triggers,
// entities and the game asked for (oldest first; the entry of a running event stays in it until
// the event ends), the flags and waits the script commands set, and the entity whose trigger a
// player started most recently.
//
// This is the runner's smallest form: the queue rules, the waits Step checks and the ending of
// an event are kept, but there is no script engine behind it yet, so an event that Step starts
// ends at once (`onEventRun` is told). The full runner, with coroutines, choices and map changes,
// keeps this interface.
// Thread: game thread only. The links are the owning game's and are not owned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Entity;
class EntityRes;
class GameMap;
class Camera;

struct QueuedEvent {
  std::wstring name;
  std::wstring trigger;  // "tCheck", "tTouch", "tBoot", ... or whatever the caller gave
};

class EventRunner {
 public:
  // Appends {name, trigger} and clears keepBox, unless an event of that name is queued already.
  void QueueEvent(const std::wstring& name, const std::wstring& trigger);
  // One frame: nothing while the queue is empty or a wait holds (standing, fade, choice, key,
  // frames); otherwise the running event (or the newest queued one) runs.
  void Step();
  // Ends the running event as a finished one would end.
  void AbortEvent();
  // Empties the queue and every wait, flag and choice, and hides the message box.
  void Clear();
  bool HasQueuedEvents() const { return !queue.empty(); }

  // Service slots 64-66 with the runner as context word.
  static void ServiceQueueEvent(void* runner, const wchar_t* name, const wchar_t* trigger);
  static bool ServiceIsPlayerInputLocked(void* runner);
  static bool ServiceHasQueuedEvents(void* runner);

  // Links, written once by the owning game (the map also gives the current script state).
  std::vector<std::shared_ptr<Entity>>* players = nullptr;
  GameMap* map = nullptr;
  EntityRes* entities = nullptr;
  void* fade = nullptr;
  Camera* camera = nullptr;
  void* msgbox = nullptr;
  void* game = nullptr;
  // Whether the fade is fading in or out (a wait of Step); unset: never.
  std::function<bool()> fadeRunning;
  // Hides and resets the message box (the end of an event without keepBox, and Clear).
  std::function<void()> resetMsgbox;

  uint8_t freezeWorld = 0;     // "PRI": the instance does not step its world
  uint8_t lockPlayerKeys = 0;  // "KEY": the player keys belong to the event
  uint8_t waitStanding = 0;    // "WAS": cleared by the game when the players stand
  uint8_t waitKey = 0;         // "NOD"
  uint8_t waitYesNo = 0;       // "YNJ"
  uint8_t confirmHeld = 0;
  int32_t waitFrames = 0;      // "WAI"
  uint8_t keepBox = 0;         // "W99"
  uint8_t mapChangePending = 0;
  uint8_t choiceYes = 0;
  uint8_t singlePlayer = 0;
  int32_t playerIndex = 0;
  std::weak_ptr<Entity> triggerEntity;
  int32_t itemSlot = -1;
  std::wstring targetMap;
  std::wstring triggerName;
  uint8_t running = 0;
  std::vector<QueuedEvent> queue;

  // Told of every event as it is queued and as it runs (tests, traces).
  std::function<void(const QueuedEvent&)> onEventQueued;
  std::function<void(const QueuedEvent&)> onEventRun;

 private:
  void EndEvent();
  size_t runningIndex_ = 0;  // the running entry's position in `queue`
};
