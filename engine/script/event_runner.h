// EventRunner: the event runner of one running game. Keeps the queue of events that triggers,
// entities and the game asked for (oldest first; the entry of a running event stays in it until
// the event ends), the waits the script commands set, the yes/no choice, the pending map change
// and the entity whose trigger a player started most recently.
//
// An event is the global function of the map's event script state whose name is the event's
// name. Step starts it on a Lua thread of its own (made from the state and kept in the state's
// registry while the event lives) and resumes that thread once per frame until the function
// returns or fails. The state's main thread never suspends, so a failed event ends only itself,
// and the map's other scripts (the language scripts of a reset) can always run in the state. A
// thread is released when its event ends, on Clear, when AbortEvent removes the running entry and
// when the map's state was replaced under a running event: a thread of a closed state is never
// resumed.
//
// Events belong to the room they were queued in: when a map change is carried out, every event
// still queued besides the change's own entry (queued while the door's event ran: a death, a
// touch, a boot, one a script or an item screen asked for) runs to its end in the old room's
// state before the old room goes; none runs in the new room's state. When the new map does not
// load the room stays, and so do its queued events, which run there as usual.
//
// What the runner needs of the rest of the game (message box, fade, shown item, sounds, the map
// change) reaches it through `hooks`; an unset hook does nothing (a map change then only loads the
// map when `map` is set).
// Failure: a failed event shows the warning box "<error>" captioned "脚本发生错误<map file name>"
// and is dropped; the next event runs normally. Every call of the runner into a state is
// protected, so an error anywhere (the event's lookup under a metamethod of the globals
// included) is the event's error, and after a failure the state's garbage is collected. An event
// that runs longer than the script time limit without yielding is stopped (script_watch.h); its
// box names the event. While a stop request is pending (win32::StopRequested) nothing starts or
// resumes, and an event the stop ended shows no box.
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
class ScriptRunWatch;
struct lua_State;

struct QueuedEvent {
  std::wstring name;
  std::wstring trigger;  // "tCheck", "tTouch", "tBoot", ... or whatever the caller gave
};

// `fade` and `box` are the runner's `fade` and `msgbox` links, or the other game's fade and box
// that the running event's commands act on under "SUB" (`waitedFade`, `choiceBox`).
struct EventRunnerHooks {
  std::function<bool(void* fade)> fadeRunning;  // the fade is fading in or out
  std::function<void()> resetMsgbox;  // hide the own box, reset text, face and styles
  std::function<void()> keepMsgbox;   // an event ended under W99: instant text off
  // The choice's display on (typing-finished off) or off, and its cursor.
  std::function<void(void* box, bool on)> msgboxYesNo;
  std::function<void(void* box, bool yes)> msgboxCursor;
  std::function<void()> hideShownItem;        // the main game's shown item
  std::function<void()> holdConfirmKeys;      // the game's "hold confirm keys"
  std::function<void(const wchar_t* sound)> playSound;
  // Reads the map and, only when it is good, calls `leaving` (the old room's queued events run
  // there, in its own state, while it is whole), lets go of the old room's entities, takes the
  // map, snaps the camera and builds the entity layers of the visible map layers; false when the
  // map did not load (the loader reported it; the room, its entities and its queued events are
  // as they were). The event that asked then ends without starting the event it named. Unset:
  // the same on `map` and `entities` alone.
  std::function<bool(const std::wstring& map, const std::function<void()>& leaving)> loadMap;
  // A map change was dropped or its map did not load, after TRA had moved the players and let go
  // of their links: snaps the camera and builds whatever entity layers of the loaded map's
  // visible layers are missing, so the players are on a map.
  std::function<void()> stayOnMap;
  // The room's events that ran as a change was carried out may have made global entities (a
  // partner): they join the party where the change put it.
  std::function<void()> placeNewPartyMembers;
};

class EventRunner {
 public:
  EventRunner() = default;
  ~EventRunner();
  EventRunner(const EventRunner&) = delete;
  EventRunner& operator=(const EventRunner&) = delete;

  // Appends {name, trigger} and clears keepBox, unless an event of that name is queued already.
  void QueueEvent(const std::wstring& name, const std::wstring& trigger);
  // One frame: nothing while the queue is empty or a wait holds (standing, fade, choice, key,
  // frames); otherwise resumes the running event, or starts the newest queued one.
  void Step();
  // Unless a map change is pending: clears the world and key locks and the frame wait, hides the
  // shown item, removes the newest entry (dropping its thread when it is the running one) and
  // resets the message box (only switches its instant text off under W99).
  void AbortEvent();
  // Empties the queue, drops the running event's thread, clears every wait and flag, and resets
  // the message box.
  void Clear();
  bool HasQueuedEvents() const { return !queue.empty(); }
  // Whether the current script state holds a function of that name (looked up without the
  // globals' metamethods, so the look-up runs no script). False without a state.
  bool DefinesEvent(const std::wstring& name);

  // For the commands: TRA, YNJ and W99.
  // With a running event, its entry takes `eventName`; the change is carried out once the event
  // yields or ends. Without one (an item script's TRA under "SUB" asks the main game's runner),
  // an entry of `eventName` is queued (or the queued one of that name taken) and becomes the
  // running entry, not yet started: the next Step carries out the change, then starts it.
  // The first request of a change notes where the players stand (position and velocity): when
  // the map does not load, or the change is dropped, they are put back there.
  void RequestMapChange(const std::wstring& mapName, const std::wstring& eventName);
  // The choice of the running event, shown in `box` (null: the runner's own box).
  void StartYesNo(void* box = nullptr);
  void SetKeepBox(bool keep);
  // One poll of the choice; true when OK closed it.
  bool PollYesNo();
  // One poll of the key wait; true when OK ended it.
  bool PollKeyWait();

  // The running entry (null when no event runs).
  const QueuedEvent* RunningEvent() const {
    return entryActive_ && runningIndex_ < queue.size() ? &queue[runningIndex_] : nullptr;
  }

  // Service slots 64-66 with the runner as context word. An event queued with the trigger kind
  // kBootIfDefined is queued as "tBoot" only where the script defines it.
  static void ServiceQueueEvent(void* runner, const wchar_t* name, const wchar_t* trigger);
  static bool ServiceIsPlayerInputLocked(void* runner);
  static bool ServiceHasQueuedEvents(void* runner);

  // Rounds of one step that follow a map change request (resumes of an event that yields after
  // TRA, and map changes): past this many an event that still yields after TRA has its thread
  // dropped and the map changes anyway, once; after that, and for every later change of the
  // step, the change is dropped with one line on stderr and the event ends.
  static constexpr int kMaxResumesAfterMapChange = 10000;
  // The trigger kind of the entry a map change queues on a runner without a running event.
  static constexpr wchar_t kMapChangeTrigger[] = L"tBoot";

  // Links, written once by the owning game.
  std::vector<std::shared_ptr<Entity>>* players = nullptr;
  GameMap* map = nullptr;
  EntityRes* entities = nullptr;
  void* fade = nullptr;
  Camera* camera = nullptr;
  void* msgbox = nullptr;
  void* game = nullptr;
  std::weak_ptr<Entity>* player1 = nullptr;  // the characters of players 1 and 2
  std::weak_ptr<Entity>* player2 = nullptr;
  // The state events run in: read anew before every start and resume, so it follows map loads.
  // Unset: the map's own state.
  std::function<lua_State*(uint64_t* serial)> scriptState;
  EventRunnerHooks hooks;

  uint8_t freezeWorld = 0;     // "PRI": the instance does not step its world
  uint8_t lockPlayerKeys = 0;  // "KEY": the player keys belong to the event
  uint8_t waitStanding = 0;    // "WAS": cleared by the game when the players stand
  uint8_t waitKey = 0;         // "NOD"
  // The fade and the box that the running event's fade and choice are shown in, when they are
  // another game's ("SUB"); null: the runner's own. Cleared when the event ends.
  void* waitedFade = nullptr;
  void* choiceBox = nullptr;
  uint8_t waitYesNo = 0;       // "YNJ"
  uint8_t confirmHeld = 0;     // set by the message box; OK cannot end a key wait while set
  int32_t waitFrames = 0;      // "WAI"
  uint8_t keepBox = 0;         // "W99"
  uint8_t mapChangePending = 0;
  uint8_t choiceYes = 0;       // 1 = yes
  uint8_t singlePlayer = 0;    // the choice listens to player `playerIndex` only
  int32_t playerIndex = 0;     // that player; also whose OK ends a key wait
  std::weak_ptr<Entity> triggerEntity;
  int32_t itemSlot = -1;
  std::wstring targetMap;
  std::wstring targetEvent;   // the event the pending change starts in the new map
  std::wstring triggerName;   // the trigger kind of the event started last ("TGR")
  uint8_t running = 0;         // an event is started and suspended
  std::vector<QueuedEvent> queue;

  // Told of every event as it is queued and as it starts (tests, traces).
  std::function<void(const QueuedEvent&)> onEventQueued;
  std::function<void(const QueuedEvent&)> onEventRun;

 private:
  enum class Resume { Yielded, Finished, Failed };
  // Starts the running entry's function on a new thread (finished at once without a state).
  Resume StartEntry();
  // The current event script state and its serial (null: none).
  lua_State* CurrentState(uint64_t* serial);
  Resume ResumeThread();
  // The thread of the running event, when its state is still the current one.
  lua_State* LiveThread();
  void ReleaseThread();
  // The box of the failed event, whose error value is on errorState_'s top.
  void ShowScriptError();
  void NoteWatch(const ScriptRunWatch& watch);
  void CollectGarbageAfterFailure();
  bool CarryOutMapChange();  // false: the map did not load
  // The room is left (its new map was read and is good): every other queued event is the old
  // room's and runs to its end now, in the old room's state, newest first, before the change's
  // entry. Each is resumed at once whenever it yields (its waits cut, as for the rest of an
  // event after TRA); a map change one of them asks for is dropped (the one under way wins) and
  // the players are put back where the change under way put them. None is left to run in the
  // new room's state.
  void RunLeavingRoomEvents();
  // The waits an event may leave set when it is resumed at once: frames, key, choice, standing.
  void CutWaits();
  void DropMapChange();
  // The players back where the first request of the change found them; then the stage is built
  // again around them (hooks.stayOnMap).
  void StayWhereThePlayersWere();
  void EndEvent();
  void SetCancelCheck();
  void ResetOrKeepMsgbox();
  void ConsumeOk();
  void* ShownBox() const;  // the box the choice shows in
  std::shared_ptr<Entity> PlayerCharacter(int index) const;

  bool entryActive_ = false;  // runningIndex_ names the running entry
  size_t runningIndex_ = 0;
  lua_State* thread_ = nullptr;
  lua_State* threadOwner_ = nullptr;  // the state the thread belongs to
  uint64_t threadSerial_ = 0;
  int threadRef_ = -1;
  lua_State* errorState_ = nullptr;  // where the last failure left its error value
  bool timedOut_ = false;            // the last start or resume was stopped for its time
  bool stopped_ = false;             // ... or for a stop request
  std::string watchText_;            // then: what the watch said
  struct PlayerPlace {
    std::weak_ptr<Entity> player;
    float x, y, prevX, prevY, vx, vy;
    int slot;  // 1 or 2 when it was player 1's or 2's character, else 0
  };
  std::vector<PlayerPlace> placesBeforeChange_;  // noted by the first request of a change
  // Where the players stand now; putting them back there. A character that has taken player 1's
  // or 2's slot since (swapped in) takes the place noted for that slot.
  std::vector<PlayerPlace> PlayerPlaces() const;
  void PutPlayersBack(const std::vector<PlayerPlace>& places) const;
};
