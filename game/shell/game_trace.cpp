#include "game/shell/game_trace.h"

#include "engine/resource/json_text.h"
#include "engine/script/event_runner.h"
#include "game/shell/my_game.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

std::string Quote(std::wstring_view text) { return JsonString(text); }
std::string Number(float v) { return JsonNumber(v); }

std::string TypeOf(const std::weak_ptr<Entity>& ref) {
  auto e = ref.lock();
  return e ? Quote(e->load.name) : "null";
}

}  // namespace

void GameTrace::RecordUpdate(MyGame& game, std::string_view loop) {
  if (loop != lastLoop_) {
    lastLoop_ = std::string(loop);
    loops_ += (loops_.empty() ? "" : ", ") + Quote(win32::Utf8ToWide(lastLoop_));
  }
  std::string players;
  for (const auto& e : game.playerList) {
    players += (players.empty() ? "" : ", ") + std::string("{\"type\": ") + Quote(e->load.name) +
               ", \"x\": " + Number(e->x) + ", \"y\": " + Number(e->y) + "}";
  }
  std::string globals;
  for (const auto& [id, ref] : game.globalEntities) {
    globals += (globals.empty() ? "" : ", ") + Quote(id);
  }
  std::string queue;
  for (const QueuedEvent& e : game.events.queue) {
    queue += (queue.empty() ? "" : ", ") + Quote(e.name);
  }
  updates_ += (updates_.empty() ? "\n    " : ",\n    ") + std::string("{\"n\": ") +
              std::to_string(count_++) + ", \"loop\": " + Quote(win32::Utf8ToWide(lastLoop_)) +
              ", \"stage\": " + Quote(game.stageName) + ", \"player1\": " +
              TypeOf(game.player1) + ", \"player2\": " + TypeOf(game.player2) +
              ", \"playerList\": [" + players + "], \"globals\": [" + globals +
              "], \"queue\": [" + queue + "]}";
}

void GameTrace::RecordQueued(const MyGame& game, const QueuedEvent& event, std::string_view loop) {
  queued_ += (queued_.empty() ? "\n    " : ",\n    ") + std::string("{\"n\": ") +
             std::to_string(count_) + ", \"loop\": " + Quote(win32::Utf8ToWide(std::string(loop))) +
             ", \"stage\": " + Quote(game.stageName) + ", \"event\": " + Quote(event.name) +
             ", \"trigger\": " + Quote(event.trigger) + "}";
}

std::string GameTrace::Json() const {
  return "{\n  \"loops\": [" + loops_ + "],\n  \"queued\": [" + queued_ +
         (queued_.empty() ? "" : "\n  ") + "],\n  \"updates\": [" + updates_ +
         (updates_.empty() ? "" : "\n  ") + "]\n}\n";
}

bool GameTrace::Write(const std::wstring& path, std::string* error) const {
  const std::string text = Json();
  return win32::WriteFileReplacing(path, text.data(), text.size(), error);
}
