#include "engine/script/event_runner.h"

#include <algorithm>

#include <cstdio>
#include <cwchar>
#include <lua.hpp>

#include "engine/script/event_script_state.h"
#include "engine/script/script_watch.h"
#include "engine/world/entity_res.h"
#include "engine/world/game_map.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "platform/win32/message_box.h"
#include "platform/win32/stop_signals.h"
#include "platform/win32/text.h"

namespace {

constexpr uint32_t kLeftBit = 0x4u;
constexpr uint32_t kRightBit = 0x8u;
constexpr uint32_t kOkBit = 0x10u;

// Every call into a state below runs protected (lua_pcall of one of these functions): an error
// raised outside any protection would end the process ("unprotected error"). Lookups run
// metamethods, conversions and registry writes allocate, and a full collection runs finalizers:
// each of them may raise.

// The error value's text: luaL_tolstring converts numbers (allocating) and calls __tostring.
int ErrorText(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

// Makes the thread of an event: looks the event's global up (a metamethod of the globals may
// fail or run), puts it on a new thread and anchors the thread in the registry, last, so that a
// failure leaves nothing behind.
struct NewEventThread {
  const char* name = nullptr;
  lua_State* thread = nullptr;
  int ref = LUA_NOREF;
};

int MakeEventThread(lua_State* L) {
  auto* job = static_cast<NewEventThread*>(lua_touserdata(L, 1));
  lua_getglobal(L, job->name);
  lua_State* T = lua_newthread(L);
  lua_rotate(L, -2, 1);  // the thread below the function
  lua_xmove(L, T, 1);
  job->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  job->thread = T;
  return 0;
}

// Whether the globals hold a function named `name`, read raw: no metamethod runs.
struct EventLookup {
  std::string name;
  bool defined = false;
};

int LookUpEvent(lua_State* L) {
  auto* job = static_cast<EventLookup*>(lua_touserdata(L, 1));
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, job->name.data(), job->name.size());
  job->defined = lua_rawget(L, -2) == LUA_TFUNCTION;
  return 0;
}

int UnrefThread(lua_State* L) {
  luaL_unref(L, LUA_REGISTRYINDEX, int(lua_tointeger(L, 1)));
  return 0;
}

int CollectGarbage(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

// Runs `fn` protected on L with the given light pointer or integer as its argument; an error
// value is left on L's top when the call failed.
bool Protected(lua_State* L, lua_CFunction fn, void* pointer) {
  lua_pushcfunction(L, fn);
  lua_pushlightuserdata(L, pointer);
  return lua_pcall(L, 1, 0, 0) == LUA_OK;
}

bool ProtectedInteger(lua_State* L, lua_CFunction fn, lua_Integer value) {
  lua_pushcfunction(L, fn);
  lua_pushinteger(L, value);
  return lua_pcall(L, 1, 0, 0) == LUA_OK;
}

}  // namespace

EventRunner::~EventRunner() {
  // The map's state (and with it the thread) is closed by the map; nothing to release here.
  thread_ = nullptr;
}

void EventRunner::QueueEvent(const std::wstring& name, const std::wstring& trigger) {
  for (const QueuedEvent& e : queue) {
    if (e.name == name) return;
  }
  queue.push_back({name, trigger});
  keepBox = 0;
  if (onEventQueued) onEventQueued(queue.back());
}

std::shared_ptr<Entity> EventRunner::PlayerCharacter(int index) const {
  std::weak_ptr<Entity>* ref = index == 0 ? player1 : index == 1 ? player2 : nullptr;
  return ref != nullptr ? ref->lock() : nullptr;
}

void EventRunner::Step() {
  if (queue.empty()) return;
  if (waitStanding) return;
  if (hooks.fadeRunning && hooks.fadeRunning(waitedFade != nullptr ? waitedFade : fade)) return;
  if (confirmHeld) {
    bool okDown = false;
    if (singlePlayer) {
      auto p = PlayerCharacter(playerIndex);
      okDown = p && (p->inputBits & kOkBit) != 0;
    } else if (players != nullptr) {
      for (const auto& e : *players) okDown = okDown || (e->inputBits & kOkBit) != 0;
    }
    if (!okDown) confirmHeld = 0;
  }
  if (waitYesNo && !PollYesNo()) return;
  if (waitKey) {
    if (confirmHeld || !PollKeyWait()) return;
  }
  if (waitFrames > 0) {
    --waitFrames;
    return;
  }
  // A pending map change is kept until it has been carried out (not cleared on entry), so an
  // event that yields after TRA still changes the map. The loop is bounded: an event that keeps
  // yielding after TRA has its thread dropped and the change carried out; past the bound every
  // further change is dropped and the event ends, so events whose arrivals keep changing maps
  // end within one step. A map that does not load (the loader reported it) ends the event too:
  // its arrival event would run in the map it meant to leave, and might ask again.
  int rounds = 0;
  bool forcedChange = false;
  for (;;) {
    if (win32::StopRequested()) return;  // the program is ending: nothing more runs
    Resume result;
    if (!entryActive_) {
      runningIndex_ = queue.size() - 1;
      if (queue[runningIndex_].name.empty()) {
        queue.erase(queue.begin() + long(runningIndex_));
        return;
      }
      entryActive_ = true;
      result = StartEntry();
    } else if (!running) {
      // The entry TRA renamed, in the new map's state; or the one it queued while no event ran,
      // whose change is carried out first.
      if (mapChangePending && !CarryOutMapChange()) {
        EndEvent();
        return;
      }
      result = StartEntry();
    } else {
      result = ResumeThread();
    }
    if (result == Resume::Yielded) {
      running = 1;
      if (!mapChangePending) return;
      if (++rounds <= kMaxResumesAfterMapChange) continue;
      ReleaseThread();
      running = 0;
      if (!forcedChange) {
        forcedChange = true;
        std::fprintf(stderr, "event \"%s\" still yields after TRA: dropped, the map changes\n",
                     win32::WideToUtf8(queue[runningIndex_].name).c_str());
        if (CarryOutMapChange()) continue;
        EndEvent();
        return;
      }
      DropMapChange();
      EndEvent();
      return;
    }
    running = 0;
    if (result == Resume::Failed) ShowScriptError();
    ReleaseThread();
    if (result == Resume::Failed) CollectGarbageAfterFailure();
    SetCancelCheck();
    if (mapChangePending) {
      if (++rounds <= kMaxResumesAfterMapChange) {
        if (CarryOutMapChange()) continue;
      } else {
        DropMapChange();
      }
    }
    EndEvent();
    return;
  }
}

bool EventRunner::DefinesEvent(const std::wstring& name) {
  uint64_t serial = 0;
  lua_State* L = CurrentState(&serial);
  if (L == nullptr) return false;
  EventLookup job{win32::WideToUtf8(name)};
  if (!Protected(L, LookUpEvent, &job)) {
    lua_pop(L, 1);  // the error value (out of memory)
    return false;
  }
  return job.defined;
}

lua_State* EventRunner::CurrentState(uint64_t* serial) {
  *serial = 0;
  if (scriptState) return scriptState(serial);
  if (map == nullptr) return nullptr;
  auto* state = dynamic_cast<LuaMapScriptState*>(map->ScriptState());
  if (state == nullptr) return nullptr;
  *serial = state->Serial();
  return state->State();
}

EventRunner::Resume EventRunner::StartEntry() {
  triggerName = queue[runningIndex_].trigger;  // what "TGR" reports while the event runs
  if (onEventRun) onEventRun(queue[runningIndex_]);
  uint64_t serial = 0;
  lua_State* L = CurrentState(&serial);
  if (L == nullptr) return Resume::Finished;  // no script engine: the event ends at once
  const std::string name = win32::WideToUtf8(queue[runningIndex_].name);
  NewEventThread job;
  job.name = name.c_str();
  bool made = false;
  {
    ScriptRunWatch watch;  // a metamethod of the globals may run for ever
    made = Protected(L, MakeEventThread, &job);
    NoteWatch(watch);
  }
  if (!made) {
    // The lookup failed: the error is the event's, on the state's own stack.
    errorState_ = L;
    return Resume::Failed;
  }
  thread_ = job.thread;
  threadRef_ = job.ref;
  threadOwner_ = L;
  threadSerial_ = serial;
  return ResumeThread();
}

void EventRunner::NoteWatch(const ScriptRunWatch& watch) {
  timedOut_ = watch.TimedOut();
  stopped_ = watch.Stopped();
  watchText_ = watch.Text();
}

EventRunner::Resume EventRunner::ResumeThread() {
  lua_State* T = LiveThread();
  if (T == nullptr) {
    // The map's state was replaced under the event: its thread went with it.
    thread_ = nullptr;
    return Resume::Finished;
  }
  // A new thread holds the event's function; a suspended one an empty stack: no arguments.
  int status = LUA_OK;
  {
    ScriptRunWatch watch;
    status = lua_resume(T, nullptr, 0);
    NoteWatch(watch);
  }
  if (timedOut_ || stopped_) {
    // The watch stopped the run: suspended the thread where it ran (it ends here, never resumed)
    // or a coroutine of it (the event went on until it returned or failed): the event failed.
    if (status == LUA_OK || status == LUA_YIELD) {
      lua_settop(T, 0);
      errorState_ = nullptr;
    } else {
      errorState_ = T;
    }
    return Resume::Failed;
  }
  if (status == LUA_YIELD) {
    lua_settop(T, 0);  // whatever the script yielded is not used
    return Resume::Yielded;
  }
  if (status == LUA_OK) {
    lua_settop(T, 0);
    return Resume::Finished;
  }
  errorState_ = T;
  return Resume::Failed;
}

lua_State* EventRunner::LiveThread() {
  if (thread_ == nullptr) return nullptr;
  uint64_t serial = 0;
  lua_State* L = CurrentState(&serial);
  return L == threadOwner_ && serial == threadSerial_ ? thread_ : nullptr;
}

void EventRunner::ReleaseThread() {
  if (thread_ != nullptr && LiveThread() != nullptr) {
    if (!ProtectedInteger(threadOwner_, UnrefThread, threadRef_)) lua_pop(threadOwner_, 1);
  }
  thread_ = nullptr;
  threadOwner_ = nullptr;
  threadRef_ = -1;
  running = 0;
}

void EventRunner::ShowScriptError() {
  // The failed event's state: its thread (a failed resume) or the state itself (a failed start),
  // when it is still the current one.
  uint64_t serial = 0;
  lua_State* L = CurrentState(&serial);
  lua_State* S = errorState_;
  errorState_ = nullptr;
  if (S != nullptr && S != L && S != LiveThread()) S = nullptr;
  std::wstring text;
  if (S == nullptr && (timedOut_ || stopped_)) text = win32::Utf8ToWide(watchText_);
  if (S != nullptr && lua_gettop(S) > 0) {
    if (S != L) lua_xmove(S, L, 1);  // a dead thread's stack: the text is made on the state's
    if (lua_type(L, -1) == LUA_TSTRING) {
      size_t length = 0;
      const char* s = lua_tolstring(L, -1, &length);
      text = win32::Utf8ToWide(std::string_view(s, length));
    } else {
      lua_pushcfunction(L, ErrorText);
      lua_rotate(L, -2, 1);
      if (lua_pcall(L, 1, 1, 0) == LUA_OK || lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* s = lua_tolstring(L, -1, &length);
        if (s != nullptr) text = win32::Utf8ToWide(std::string_view(s, length));
      }
    }
    lua_pop(L, 1);
    if (S != L) lua_settop(S, 0);
  }
  if (stopped_ || win32::StopRequested()) return;  // stopped because the program ends: no box
  if (timedOut_) {
    const std::wstring event = entryActive_ && runningIndex_ < queue.size()
                                   ? queue[runningIndex_].name
                                   : std::wstring();
    text = win32::FormatWide(L"事件%ls运行了%g秒仍未让出，已被停止。\n", event.c_str(),
                             ScriptTimeLimit()) +
           text;
  }
  const std::wstring file = map != nullptr ? map->GetFileName() : std::wstring();
  win32::ShowMessageBox(text, win32::FormatWide(L"脚本发生错误%ls", file.c_str()),
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

void EventRunner::CollectGarbageAfterFailure() {
  // What the failed event left (a table or a string that ran the state out of memory, say) goes
  // now, with its released thread, not at some later allocation.
  uint64_t serial = 0;
  lua_State* L = CurrentState(&serial);
  if (L != nullptr && !Protected(L, CollectGarbage, nullptr)) lua_pop(L, 1);
}

void EventRunner::DropMapChange() {
  std::fprintf(stderr,
               "event \"%s\": more than %d rounds of map changes in one step: the change to "
               "map \"%s\" is dropped\n",
               win32::WideToUtf8(entryActive_ && runningIndex_ < queue.size()
                                     ? queue[runningIndex_].name
                                     : std::wstring())
                   .c_str(),
               kMaxResumesAfterMapChange, win32::WideToUtf8(targetMap).c_str());
  std::fflush(stderr);
  mapChangePending = 0;
  StayWhereThePlayersWere();
  SetCancelCheck();
}

namespace {

// Which player's character the entity is: 1, 2 or 0.
int SlotOf(const std::shared_ptr<Entity>& e, const std::weak_ptr<Entity>* player1,
           const std::weak_ptr<Entity>* player2) {
  if (player1 != nullptr && player1->lock() == e) return 1;
  if (player2 != nullptr && player2->lock() == e) return 2;
  return 0;
}

}  // namespace

std::vector<EventRunner::PlayerPlace> EventRunner::PlayerPlaces() const {
  std::vector<PlayerPlace> places;
  if (players != nullptr) {
    for (const auto& e : *players) {
      places.push_back({e, e->x, e->y, e->prevX, e->prevY, e->vx, e->vy, SlotOf(e, player1, player2)});
    }
  }
  return places;
}

void EventRunner::PutPlayersBack(const std::vector<PlayerPlace>& places) const {
  const auto put = [](Entity& e, const PlayerPlace& place) {
    e.x = place.x;
    e.y = place.y;
    e.prevX = place.prevX;
    e.prevY = place.prevY;
    e.vx = place.vx;
    e.vy = place.vy;
  };
  for (const PlayerPlace& place : places) {
    if (const std::shared_ptr<Entity> e = place.player.lock()) put(*e, place);
  }
  // A character swapped into a slot since (it joins the player list only at the next step).
  for (int slot : {1, 2}) {
    const std::weak_ptr<Entity>* ref = slot == 1 ? player1 : player2;
    const std::shared_ptr<Entity> e = ref != nullptr ? ref->lock() : nullptr;
    if (!e) continue;
    const auto noted = [&](const PlayerPlace& place) { return place.player.lock() == e; };
    if (std::any_of(places.begin(), places.end(), noted)) continue;
    const auto held = std::find_if(places.begin(), places.end(),
                                   [slot](const PlayerPlace& place) { return place.slot == slot; });
    if (held != places.end()) put(*e, *held);
  }
}

void EventRunner::StayWhereThePlayersWere() {
  PutPlayersBack(placesBeforeChange_);
  placesBeforeChange_.clear();
  if (hooks.stayOnMap) hooks.stayOnMap();
}

bool EventRunner::CarryOutMapChange() {
  bool loaded = true;
  const std::function<void()> leaving = [this] { RunLeavingRoomEvents(); };
  if (hooks.loadMap) {
    loaded = hooks.loadMap(targetMap, leaving);
  } else if (map != nullptr) {
    MapFile staged;
    loaded = map->Read(targetMap, staged, targetEvent);
    if (loaded) {
      leaving();
      if (entities != nullptr) entities->Clear();  // keyed by the layers that go
      map->Take(targetMap, std::move(staged));
    }
  }
  SetCancelCheck();
  mapChangePending = 0;
  if (loaded) {
    placesBeforeChange_.clear();
  } else {
    StayWhereThePlayersWere();
  }
  return loaded;
}

void EventRunner::RunLeavingRoomEvents() {
  if (!entryActive_ || runningIndex_ >= queue.size() || queue.size() < 2) return;
  // The change's entry waits aside with its change; the old room's events run without it.
  QueuedEvent change = std::move(queue[runningIndex_]);
  queue.erase(queue.begin() + long(runningIndex_));
  entryActive_ = false;
  running = 0;
  const std::wstring target = targetMap;
  const std::wstring targetEventName = targetEvent;
  const std::vector<PlayerPlace> before = std::move(placesBeforeChange_);
  // The room's events see the players where they stood in it (a save or a position they read is
  // the room's); the change under way puts them where it placed them afterwards.
  const std::vector<PlayerPlace> moved = PlayerPlaces();
  PutPlayersBack(before);
  mapChangePending = 0;
  int rounds = 0;
  while (!queue.empty()) {
    if (win32::StopRequested() || rounds > kMaxResumesAfterMapChange) {
      std::fprintf(stderr, "%zu event(s) of the room left for map \"%s\" dropped\n", queue.size(),
                   win32::WideToUtf8(target).c_str());
      std::fflush(stderr);
      queue.clear();
      break;
    }
    runningIndex_ = queue.size() - 1;
    if (queue[runningIndex_].name.empty()) {
      queue.pop_back();
      continue;
    }
    entryActive_ = true;
    // Its TRA renames the entry to the event it names: the line below names the one that asked.
    const std::wstring asking = queue[runningIndex_].name;
    Resume result = StartEntry();
    while (result == Resume::Yielded && ++rounds <= kMaxResumesAfterMapChange) {
      CutWaits();
      result = ResumeThread();
    }
    if (result == Resume::Failed) ShowScriptError();
    ReleaseThread();
    if (result == Resume::Failed) CollectGarbageAfterFailure();
    if (mapChangePending) {
      std::fprintf(stderr, "event \"%s\" of the room left for map \"%s\": its change to \"%s\" "
                   "is dropped\n", win32::WideToUtf8(asking).c_str(),
                   win32::WideToUtf8(target).c_str(), win32::WideToUtf8(targetMap).c_str());
      std::fflush(stderr);
      mapChangePending = 0;
      PutPlayersBack(before);
    }
    CutWaits();
    SetCancelCheck();
    EndEvent();
  }
  PutPlayersBack(moved);
  if (hooks.placeNewPartyMembers) hooks.placeNewPartyMembers();
  queue.push_back(std::move(change));
  runningIndex_ = queue.size() - 1;
  entryActive_ = true;
  running = 0;
  targetMap = target;
  targetEvent = targetEventName;
  mapChangePending = 1;
  placesBeforeChange_ = before;
}

void EventRunner::CutWaits() {
  waitFrames = 0;
  waitKey = 0;
  waitStanding = 0;
  confirmHeld = 0;
  if (waitYesNo) {
    waitYesNo = 0;
    if (hooks.msgboxYesNo) hooks.msgboxYesNo(ShownBox(), false);
  }
}

void EventRunner::SetCancelCheck() {
  if (players == nullptr) return;
  for (const auto& e : *players) e->cancelCheck = 1;
}

void EventRunner::ResetOrKeepMsgbox() {
  if (keepBox) {
    if (hooks.keepMsgbox) hooks.keepMsgbox();
  } else if (hooks.resetMsgbox) {
    hooks.resetMsgbox();
  }
}

void EventRunner::EndEvent() {
  freezeWorld = 0;
  lockPlayerKeys = 0;
  waitFrames = 0;
  waitedFade = nullptr;
  choiceBox = nullptr;
  if (hooks.hideShownItem) hooks.hideShownItem();
  if (entryActive_ && runningIndex_ < queue.size()) {
    queue.erase(queue.begin() + long(runningIndex_));
  }
  entryActive_ = false;
  running = 0;
  ResetOrKeepMsgbox();
}

void EventRunner::AbortEvent() {
  if (mapChangePending) return;
  freezeWorld = 0;
  lockPlayerKeys = 0;
  waitFrames = 0;
  if (hooks.hideShownItem) hooks.hideShownItem();
  if (!queue.empty()) {
    if (entryActive_ && runningIndex_ == queue.size() - 1) {
      ReleaseThread();
      entryActive_ = false;
      waitedFade = nullptr;
      choiceBox = nullptr;
    }
    queue.pop_back();
  }
  ResetOrKeepMsgbox();
}

void EventRunner::Clear() {
  ReleaseThread();
  entryActive_ = false;
  runningIndex_ = 0;
  queue.clear();
  freezeWorld = lockPlayerKeys = waitStanding = waitKey = waitYesNo = confirmHeld = 0;
  waitFrames = 0;
  waitedFade = nullptr;
  choiceBox = nullptr;
  keepBox = mapChangePending = choiceYes = singlePlayer = running = 0;
  playerIndex = 0;
  triggerEntity.reset();
  targetMap.clear();
  targetEvent.clear();
  placesBeforeChange_.clear();
  if (hooks.resetMsgbox) hooks.resetMsgbox();
}

void EventRunner::RequestMapChange(const std::wstring& mapName, const std::wstring& eventName) {
  if (!mapChangePending) {
    placesBeforeChange_ = PlayerPlaces();
  }
  mapChangePending = 1;
  targetMap = mapName;
  targetEvent = eventName;
  if (entryActive_ && runningIndex_ < queue.size()) {
    queue[runningIndex_].name = eventName;
  } else {
    // Nothing runs here to carry the change out later: the entry that will.
    QueueEvent(eventName, kMapChangeTrigger);
    for (size_t i = 0; i < queue.size(); ++i) {
      if (queue[i].name != eventName) continue;
      runningIndex_ = i;
      entryActive_ = true;
      running = 0;
      break;
    }
  }
  SetCancelCheck();
  freezeWorld = 0;
  lockPlayerKeys = 0;
}

void EventRunner::ConsumeOk() {
  auto consume = [](Entity& e) {
    e.inputBits &= ~kOkBit;
    e.heldBits |= kOkBit;
  };
  if (singlePlayer) {
    if (auto p = PlayerCharacter(playerIndex)) consume(*p);
  } else if (players != nullptr) {
    for (const auto& e : *players) consume(*e);
  }
}

void* EventRunner::ShownBox() const { return choiceBox != nullptr ? choiceBox : msgbox; }

void EventRunner::StartYesNo(void* box) {
  choiceBox = box;
  if (hooks.playSound) hooks.playSound(L"YNJ");
  if (hooks.msgboxYesNo) hooks.msgboxYesNo(ShownBox(), true);
  waitYesNo = 1;
  choiceYes = 1;
  ConsumeOk();
}

void EventRunner::SetKeepBox(bool keep) {
  keepBox = keep ? 1 : 0;
  if (keep) ConsumeOk();
}

bool EventRunner::PollYesNo() {
  std::vector<std::shared_ptr<Entity>> polled;
  if (singlePlayer) {
    if (auto p = PlayerCharacter(playerIndex)) polled.push_back(std::move(p));
  } else if (players != nullptr) {
    polled = *players;
  }
  for (const auto& e : polled) {
    if (e->aiEnabled) continue;
    if (e->inputBits & kLeftBit) {
      choiceYes = 1;
      if (hooks.msgboxCursor) hooks.msgboxCursor(ShownBox(), true);
      e->heldBits |= kLeftBit;
      if (hooks.playSound) hooks.playSound(L"YNJSelect");
    } else if (e->inputBits & kRightBit) {
      choiceYes = 0;
      if (hooks.msgboxCursor) hooks.msgboxCursor(ShownBox(), false);
      e->heldBits |= kRightBit;
      if (hooks.playSound) hooks.playSound(L"YNJSelect");
    }
    if (e->inputBits & kOkBit) {
      if (hooks.playSound) hooks.playSound(L"YNJOk");
      if (hooks.msgboxYesNo) hooks.msgboxYesNo(ShownBox(), false);
      if (hooks.msgboxCursor) hooks.msgboxCursor(ShownBox(), true);
      waitYesNo = 0;
      e->jumpBlocked = 1;
      if (hooks.holdConfirmKeys) hooks.holdConfirmKeys();
      return true;
    }
  }
  return false;
}

bool EventRunner::PollKeyWait() {
  auto p = PlayerCharacter(playerIndex);
  if (!p || (p->inputBits & kOkBit) == 0) return false;
  waitKey = 0;
  p->jumpBlocked = 1;
  if (hooks.holdConfirmKeys) hooks.holdConfirmKeys();
  return true;
}

void EventRunner::ServiceQueueEvent(void* runner, const wchar_t* name, const wchar_t* trigger) {
  if (runner == nullptr || name == nullptr) return;
  auto* events = static_cast<EventRunner*>(runner);
  if (trigger != nullptr && std::wcscmp(trigger, kBootIfDefined) == 0) {
    // An event the room may leave out: a room whose script lacks it gets no script error.
    if (events->DefinesEvent(name)) events->QueueEvent(name, L"tBoot");
    return;
  }
  events->QueueEvent(name, trigger != nullptr ? trigger : L"");
}

bool EventRunner::ServiceIsPlayerInputLocked(void* runner) {
  return runner != nullptr && static_cast<EventRunner*>(runner)->lockPlayerKeys != 0;
}

bool EventRunner::ServiceHasQueuedEvents(void* runner) {
  return runner != nullptr && static_cast<EventRunner*>(runner)->HasQueuedEvents();
}
