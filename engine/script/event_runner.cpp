#include "engine/script/event_runner.h"

void EventRunner::QueueEvent(const std::wstring& name, const std::wstring& trigger) {
  for (const QueuedEvent& e : queue) {
    if (e.name == name) return;
  }
  queue.push_back({name, trigger});
  if (onEventQueued) onEventQueued(queue.back());
}

void EventRunner::Step() {
  if (queue.empty() || paused) return;
  const QueuedEvent event = queue.back();
  queue.pop_back();
  if (onEventRun) onEventRun(event);
}

void EventRunner::Clear() {
  queue.clear();
  frozen = false;
  inputLocked = false;
  waitForLanding = false;
  waitW99 = false;
  paused = false;
  rememberedEntity.reset();
}

void EventRunner::ServiceQueueEvent(void* runner, const wchar_t* name, const wchar_t* trigger) {
  if (runner == nullptr || name == nullptr) return;
  static_cast<EventRunner*>(runner)->QueueEvent(name, trigger != nullptr ? trigger : L"");
}

bool EventRunner::ServiceIsPlayerInputLocked(void* runner) {
  return runner != nullptr && static_cast<EventRunner*>(runner)->inputLocked;
}

bool EventRunner::ServiceHasQueuedEvents(void* runner) {
  return runner != nullptr && static_cast<EventRunner*>(runner)->HasQueuedEvents();
}
