#include "engine/script/event_runner.h"

void EventRunner::QueueEvent(const std::wstring& name, const std::wstring& trigger) {
  for (const QueuedEvent& e : queue) {
    if (e.name == name) return;
  }
  queue.push_back({name, trigger});
  keepBox = 0;
  if (onEventQueued) onEventQueued(queue.back());
}

void EventRunner::Step() {
  if (queue.empty() || waitStanding) return;
  if (fadeRunning && fadeRunning()) return;
  if (waitYesNo || waitKey) return;
  if (waitFrames > 0) {
    --waitFrames;
    return;
  }
  mapChangePending = 0;
  if (!running) {
    runningIndex_ = queue.size() - 1;
    if (queue[runningIndex_].name.empty()) {
      queue.erase(queue.begin() + long(runningIndex_));
      return;
    }
  }
  // Without a script engine the event finishes as soon as it is resumed.
  if (onEventRun) onEventRun(queue[runningIndex_]);
  running = 0;
  EndEvent();
}

void EventRunner::AbortEvent() {
  if (!running || queue.empty()) return;
  running = 0;
  EndEvent();
}

void EventRunner::EndEvent() {
  freezeWorld = 0;
  lockPlayerKeys = 0;
  waitFrames = 0;
  if (runningIndex_ < queue.size()) queue.erase(queue.begin() + long(runningIndex_));
  if (!keepBox && resetMsgbox) resetMsgbox();
}

void EventRunner::Clear() {
  queue.clear();
  freezeWorld = lockPlayerKeys = waitStanding = waitKey = waitYesNo = confirmHeld = 0;
  waitFrames = 0;
  keepBox = mapChangePending = choiceYes = singlePlayer = running = 0;
  playerIndex = 0;
  triggerEntity.reset();
  targetMap.clear();
  runningIndex_ = 0;
  if (resetMsgbox) resetMsgbox();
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
