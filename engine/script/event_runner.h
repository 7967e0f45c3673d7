// EventRunner: the event runner of one running game. Holds the queue of map events (name and
// trigger kind), the flags the scripts set (freeze, input lock, wait for landing, the "W99" wait)
// and the entity whose check started the last event.
//
// This is the runner's smallest form: it keeps the queue rules and the flags, and Step ends the
// newest queued event at once (there is no script engine behind it yet), telling `onEventRun`.
// The full runner, with coroutines, waits and choices, keeps this interface.
// Thread: game thread only. The links are the owning game's and are not owned.
#pragma once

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
  std::wstring trigger;  // "tCheck", "tTouch", "tBoot", ...
};

class EventRunner {
 public:
  // Links written by the owning game's Init (all optional, none owned).
  struct Links {
    std::vector<std::shared_ptr<Entity>>* playerList = nullptr;
    GameMap* map = nullptr;
    EntityRes* entities = nullptr;
    void* fade = nullptr;
    Camera* camera = nullptr;
    void* msgbox = nullptr;
    void* game = nullptr;
  };
  void SetLinks(const Links& links) { links_ = links; }
  const Links& GetLinks() const { return links_; }

  // Appends {name, trigger} unless an event of that name is already queued.
  void QueueEvent(const std::wstring& name, const std::wstring& trigger);
  // One step of the newest queued event; nothing while the queue is empty or the runner paused.
  void Step();
  // Empties the queue and every wait and flag the scripts set.
  void Clear();
  bool HasQueuedEvents() const { return !queue.empty(); }

  // Service slots 64-66 with the runner as context word.
  static void ServiceQueueEvent(void* runner, const wchar_t* name, const wchar_t* trigger);
  static bool ServiceIsPlayerInputLocked(void* runner);
  static bool ServiceHasQueuedEvents(void* runner);

  std::vector<QueuedEvent> queue;
  bool frozen = false;          // "PRI": the running game holds its world
  bool inputLocked = false;     // "KEY": the players' keys belong to the running event
  bool waitForLanding = false;  // "WAS": cleared by the game when the players stand
  bool waitW99 = false;         // "W99"
  bool paused = false;
  std::weak_ptr<Entity> rememberedEntity;
  // Told of every event the runner queues and of every event it runs (tests, traces).
  std::function<void(const QueuedEvent&)> onEventQueued;
  std::function<void(const QueuedEvent&)> onEventRun;

 private:
  Links links_;
};
