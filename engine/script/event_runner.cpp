#include "engine/script/event_runner.h"

#include <cstdio>
#include <lua.hpp>

#include "engine/script/event_script_state.h"
#include "engine/world/game_map.h"
#include "entity/framework/entity.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

constexpr uint32_t kLeftBit = 0x4u;
constexpr uint32_t kRightBit = 0x8u;
constexpr uint32_t kOkBit = 0x10u;

// luaL_tolstring may call a __tostring metamethod, which may fail: run it protected.
int ErrorText(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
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
  // yielding after TRA, or maps whose events keep changing maps, end after this many rounds.
  int rounds = 0;
  for (;;) {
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
      if (mapChangePending) CarryOutMapChange();
      result = StartEntry();
    } else {
      result = ResumeThread();
    }
    if (result == Resume::Yielded) {
      running = 1;
      if (!mapChangePending) return;
      if (++rounds <= kMaxResumesAfterMapChange) continue;
      std::fprintf(stderr, "event \"%s\" still yields after TRA: dropped, the map changes\n",
                   win32::WideToUtf8(queue[runningIndex_].name).c_str());
      ReleaseThread();
      running = 0;
      CarryOutMapChange();
      continue;
    }
    running = 0;
    if (result == Resume::Failed) {
      ShowScriptError(thread_);
    }
    ReleaseThread();
    SetCancelCheck();
    if (mapChangePending && ++rounds <= kMaxResumesAfterMapChange) {
      CarryOutMapChange();
      continue;
    }
    mapChangePending = 0;
    EndEvent();
    return;
  }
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
  thread_ = lua_newthread(L);
  threadRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  threadOwner_ = L;
  threadSerial_ = serial;
  const std::string name = win32::WideToUtf8(queue[runningIndex_].name);
  lua_getglobal(thread_, name.c_str());
  return ResumeThread();
}

EventRunner::Resume EventRunner::ResumeThread() {
  lua_State* T = LiveThread();
  if (T == nullptr) {
    // The map's state was replaced under the event: its thread went with it.
    thread_ = nullptr;
    return Resume::Finished;
  }
  // A new thread holds the event's function; a suspended one an empty stack: no arguments.
  const int status = lua_resume(T, nullptr, 0);
  if (status == LUA_YIELD) {
    lua_settop(T, 0);  // whatever the script yielded is not used
    return Resume::Yielded;
  }
  if (status == LUA_OK) {
    lua_settop(T, 0);
    return Resume::Finished;
  }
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
    luaL_unref(threadOwner_, LUA_REGISTRYINDEX, threadRef_);
  }
  thread_ = nullptr;
  threadOwner_ = nullptr;
  threadRef_ = -1;
  running = 0;
}

void EventRunner::ShowScriptError(lua_State* T) {
  std::wstring text;
  if (T != nullptr && LiveThread() == T && lua_gettop(T) > 0) {
    const int type = lua_type(T, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
      size_t length = 0;
      const char* s = lua_tolstring(T, -1, &length);
      text = win32::Utf8ToWide(std::string_view(s, length));
    } else {
      lua_State* L = threadOwner_;
      lua_pushcfunction(L, ErrorText);
      lua_xmove(T, L, 1);
      if (lua_pcall(L, 1, 1, 0) == LUA_OK || lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* s = lua_tolstring(L, -1, &length);
        if (s != nullptr) text = win32::Utf8ToWide(std::string_view(s, length));
      }
      lua_pop(L, 1);
    }
    lua_settop(T, 0);
  }
  const std::wstring file = map != nullptr ? map->GetFileName() : std::wstring();
  win32::ShowMessageBox(text, win32::FormatWide(L"脚本发生错误%ls", file.c_str()),
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

void EventRunner::CarryOutMapChange() {
  if (hooks.loadMap) {
    hooks.loadMap(targetMap);
  } else if (map != nullptr) {
    map->Load(targetMap);
  }
  SetCancelCheck();
  mapChangePending = 0;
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
  if (hooks.resetMsgbox) hooks.resetMsgbox();
}

void EventRunner::RequestMapChange(const std::wstring& mapName, const std::wstring& eventName) {
  mapChangePending = 1;
  targetMap = mapName;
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
  static_cast<EventRunner*>(runner)->QueueEvent(name, trigger != nullptr ? trigger : L"");
}

bool EventRunner::ServiceIsPlayerInputLocked(void* runner) {
  return runner != nullptr && static_cast<EventRunner*>(runner)->lockPlayerKeys != 0;
}

bool EventRunner::ServiceHasQueuedEvents(void* runner) {
  return runner != nullptr && static_cast<EventRunner*>(runner)->HasQueuedEvents();
}
