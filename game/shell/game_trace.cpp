/*
 * Builds the run's JSON trace by joining strings: small helpers turn parts of the game into text
 * fragments, and RecordUpdate joins them into one record per call. Until Stream succeeds, the
 * records collect in updates_; after that they go to the side file, while loops and queued events
 * stay in memory. Sounds collect between updates and leave with the next record, and count_
 * numbers the records and also stamps queued events. Write puts Head, the records and Tail
 * together, from memory or by copying the side file, so Stream has to come before the updates that
 * memory should not hold.
 */
#include "game/shell/game_trace.h"

#include <cstdio>

#include "engine/resource/json_text.h"
#include "engine/script/event_runner.h"
#include "game/stage/my_game.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

std::string Quote(std::wstring_view text) { return JsonString(text); }
std::string Number(float v) { return JsonNumber(v); }

// An empty reference and one whose entity is gone both give a bare null, which no quoted type name
// can be mistaken for.
std::string TypeOf(const std::weak_ptr<Entity>& ref) {
  auto e = ref.lock();
  return e ? Quote(e->load.name) : "null";
}

// What the scripts' entity commands change: position, previous position, facing, draw level,
// life and the alive and hide flags.
std::string EntityState(const Entity& e) {
  // A run of members without braces, so that callers can put their own keys before and after it
  // inside one object.
  return "\"type\": " + Quote(e.load.name) + ", \"x\": " + Number(e.x) + ", \"y\": " +
         Number(e.y) + ", \"px\": " + Number(e.prevX) + ", \"py\": " + Number(e.prevY) +
         ", \"lr\": " + std::to_string(e.direction) + ", \"level\": " +
         std::to_string(int(e.drawLevel)) + ", \"life\": " + std::to_string(e.life) +
         ", \"maxLife\": " + std::to_string(e.maxLife) + ", \"alive\": " +
         std::to_string(int(e.alive)) + ", \"hidden\": " + std::to_string(int(e.hidden));
}

// The locked pointer keeps the entity alive while its state is read. The id written is the global
// one, not the event name that the entity list uses.
std::string Slot(const std::weak_ptr<Entity>& ref) {
  auto e = ref.lock();
  return e ? "{\"id\": " + Quote(e->globalId) + ", " + EntityState(*e) + "}" : "null";
}

// Every global entity in the order of the id map, with its AI switch and the global id of the
// entity it follows.
std::string Party(MyGame& game) {
  std::string out;
  for (const auto& [id, ref] : game.globalEntities) {
    out += out.empty() ? "" : ", ";
    auto e = ref.lock();
    // An id whose entity is gone still gets an entry, with the id alone, so this list keeps the
    // same length and order as the "globals" list in RecordUpdate.
    if (!e) {
      out += "{\"id\": " + Quote(id) + "}";
      continue;
    }
    auto follows = e->owner.lock();
    out += "{\"id\": " + Quote(id) + ", " + EntityState(*e) + ", \"ai\": " +
           std::to_string(int(e->aiEnabled)) + ", \"follows\": " +
           (follows ? Quote(follows->globalId) : std::string("null")) + "}";
  }
  return out;
}

// The target is named by its event, as in the entity list, so the two can be matched. The line
// size is written even when there is no target.
std::string BossBar(MyGame& game) {
  const BossLifeBar& bar = game.ui.bossLifeBar;
  auto target = bar.target.lock();
  return "{\"target\": " + (target ? Quote(target->load.event) : std::string("null")) +
         ", \"line\": " + std::to_string(bar.hpPerLine) + "}";
}

// The entities of the main map layers' entity layers, in the manager's order, each with its hit
// box (left, top, right, bottom extents).
std::string MainLayerEntities(MyGame& game) {
  std::string out;
  for (const auto& [mapLayer, layer] : game.entities.Layers()) {
    if (mapLayer->LayerType != kMainLayer) continue;
    // Within a layer the order is objects, enemies, effects. Tests that compare traces depend on
    // it staying fixed.
    for (EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& e : *list) {
        const EntityCollision& c = e->collision;
        // The comma depends on the text gathered over all layers, so a layer with no entities
        // leaves no stray separator.
        out += (out.empty() ? "{\"event\": " : ", {\"event\": ") + Quote(e->load.event) + ", " +
               EntityState(*e) + ", \"box\": [" + Number(c.boxLeft) + ", " + Number(c.boxTop) +
               ", " + Number(c.boxRight) + ", " + Number(c.boxBottom) + "]}";
      }
    }
  }
  return out;
}

// The item screens' state, while the game loop has the item system enabled: open, page, player
// 1's zone, grid and skill cursors and grabs, player 1's skill bar and swap request (pending,
// slots), the mission cursor, the held
// slots ("index id:count"), the active missions, and sub-instance 1's running event and box.
std::string ItemsJson(MyGame& game) {
  const ItemSystem& items = game.items;
  std::string held;
  for (size_t i = 0; i < items.slots.size(); ++i) {
    const InventorySlot& slot = items.slots[i];
    // Empty slots are left out, which is why each entry carries its own index: slot 3 holding two
    // of id "A" becomes "3 A:2".
    if (slot.count == 0) continue;
    held += (held.empty() ? "" : ", ") +
            Quote(std::to_wstring(i) + L" " + slot.id + L":" + std::to_wstring(slot.count));
  }
  std::string missions;
  for (const ActiveMission& m : items.activeMissions) {
    missions += (missions.empty() ? "" : ", ") + Quote(m.id);
  }
  const PlayerStatusPanel& panel = game.ui.player1Panel;
  std::string skills;
  // No skill id is filtered out, so the place in this list is the index in the skill bar.
  for (const std::wstring& id : panel.skillId) {
    skills += (skills.empty() ? "" : ", ") + Quote(id);
  }
  // Stays null while sub-instance 1 does not exist; an existing one without a running event gives
  // an object whose "running" is null.
  std::string sub = "null";
  if (MyGame* first = items.subGame1.get()) {
    const QueuedEvent* running = first->events.RunningEvent();
    sub = "{\"running\": " + (running != nullptr ? Quote(running->name) : std::string("null")) +
          ", \"slot\": " + std::to_string(first->events.itemSlot) +
          ", \"box\": {\"shown\": " + (first->msgbox.visible ? "true" : "false") +
          ", \"text\": " + Quote(first->msgbox.text) + "}}";
  }
  // Starts with a comma because RecordUpdate appends it after other members; with the item system
  // disabled nothing is appended and the record stays valid JSON.
  return ", \"items\": {\"open\": " + std::string(items.open ? "true" : "false") +
         ", \"page\": " + std::to_string(items.page) + ", \"zone1\": " +
         std::to_string(items.zone1) + ", \"cursor1\": [" + std::to_string(items.cursorX1) +
         ", " + std::to_string(items.cursorY1) + "], \"skill1\": " +
         std::to_string(items.skillCursor1) + ", \"skillGrab1\": " +
         std::to_string(items.skillGrab1) + ", \"skills1\": [" + skills + "], \"swap1\": [" + (panel.swapRequested ? "1, " : "0, ") +
         std::to_string(panel.swapSlotA) + ", " + std::to_string(panel.swapSlotB) +
         "], \"grab1\": [" + std::to_string(items.grabX1) +
         ", " + std::to_string(items.grabY1) + "], \"mission1\": " +
         std::to_string(items.missionCursor1) + ", \"held\": [" + held + "], \"missions\": [" +
         missions + "], \"sub1\": " + sub + "}";
}

}  // namespace

void GameTrace::RecordUpdate(MyGame& game, std::string_view loop) {
  // Only a change of loop adds an entry: updates in A, A, B, A give the list A, B, A. The name is
  // copied because the view need not outlive the call.
  if (loop != lastLoop_) {
    lastLoop_ = std::string(loop);
    loops_ += (loops_.empty() ? "" : ", ") + Quote(win32::Utf8ToWide(lastLoop_));
  }
  std::string players;
  std::string playerInput;  // the input words and tint colours of the player list, in its order
  std::string playerTint;
  std::string playerFooting;  // "ground" (standing), "water" (in water) or "air"
  // One pass fills all four lists, so the same index means the same player in each of them.
  for (const auto& e : game.playerList) {
    const EntityCollision& c = e->collision;
    // Standing wins over water: a player on the floor of a pool is "ground", and "water" means in
    // water with nothing underfoot. The separator already holds the opening quote.
    playerFooting += (playerFooting.empty() ? "\"" : ", \"") +
                     std::string(c.blockedBottom ? "ground" : c.inWater ? "water" : "air") + "\"";
    players += (players.empty() ? "" : ", ") + std::string("{\"type\": ") + Quote(e->load.name) +
               ", \"x\": " + Number(e->x) + ", \"y\": " + Number(e->y) + "}";
    playerInput += (playerInput.empty() ? "" : ", ") + std::to_string(e->inputBits);
    playerTint += (playerTint.empty() ? "" : ", ") + std::to_string(e->tintColor);
  }
  std::string globals;
  for (const auto& [id, ref] : game.globalEntities) {
    globals += (globals.empty() ? "" : ", ") + Quote(id);
  }
  std::string queue;
  for (const QueuedEvent& e : game.events.queue) {
    queue += (queue.empty() ? "" : ", ") + Quote(e.name);
  }
  const EventRunner& runner = game.events;
  const QueuedEvent* running = runner.RunningEvent();
  std::string flags;
  for (const std::wstring& flag : game.flags) flags += (flags.empty() ? "" : ", ") + Quote(flag);
  auto p1 = game.player1.lock();
  // Starts with a comma, as it follows the queue in the record. A missing player 1 gives input 0,
  // the same as one pressing nothing; the null in "slots" tells the two apart.
  const std::string events =
      ", \"map\": " + Quote(game.map.GetFileName()) +
      ", \"input\": " + std::to_string(p1 ? p1->inputBits : 0u) +
      ", \"running\": " + (running != nullptr ? Quote(running->name) : std::string("null")) +
      ", \"waits\": {\"frames\": " + std::to_string(runner.waitFrames) +
      ", \"key\": " + std::to_string(int(runner.waitKey)) +
      ", \"yesNo\": " + std::to_string(int(runner.waitYesNo)) +
      ", \"standing\": " + std::to_string(int(runner.waitStanding)) +
      ", \"fade\": " + std::to_string(game.fade.Running() ? 1 : 0) +
      "}, \"choice\": " + std::to_string(int(runner.choiceYes)) + ", \"flags\": [" + flags +
      "], \"box\": {\"shown\": " + (game.msgbox.visible ? "true" : "false") +
      ", \"text\": " + Quote(game.msgbox.text) +
      ", \"typed\": " + std::to_string(game.msgbox.typePos) + "}, \"keysLocked\": " +
      std::to_string(int(runner.lockPlayerKeys)) + ", \"overview\": " +
      (game.mapSystem.open ? "true" : "false") + ", \"timer\": {\"shown\": " +
      (game.playTimer.visible ? "true" : "false") + ", \"stopped\": " +
      (game.playTimer.stopped ? "true" : "false") + ", \"count\": " +
      std::to_string(game.playTimer.count) + "}, \"marks\": " +
      std::to_string(game.damageNumbers.marks.size()) + ", \"sounds\": [" + sounds_ + "]" +
      (game.items.enabled ? ItemsJson(game) : std::string());
  // Cleared only after the text above has taken the sounds, so each request appears in exactly one
  // record.
  sounds_.clear();
  // The separator depends on anyUpdate_ and not on updates_, which is empty while streaming.
  // Numbers start at 0 and rise by one per record, in memory or streamed.
  const std::string record = (anyUpdate_ ? ",\n    " : "\n    ") + std::string("{\"n\": ") +
              std::to_string(count_++) + ", \"loop\": " + Quote(win32::Utf8ToWide(lastLoop_)) +
              ", \"stage\": " + Quote(game.stageName) + ", \"player1\": " +
              TypeOf(game.player1) + ", \"player2\": " + TypeOf(game.player2) +
              ", \"playerList\": [" + players + "], \"globals\": [" + globals +
              "], \"queue\": [" + queue + "]" + events + ", \"slots\": [" +
              Slot(game.player1) + ", " + Slot(game.player2) + "], \"party\": [" + Party(game) +
              "], \"p2ai\": " + std::to_string(int(game.enablePlayer2AISwitch)) +
              ", \"boss\": " + BossBar(game) + ", \"entities\": [" + MainLayerEntities(game) +
              "], \"playerInput\": [" + playerInput + "], \"playerTint\": [" + playerTint +
              "], \"playerFooting\": [" + playerFooting + "], \"lit\": " +
              (game.fade.shown && !game.fade.Running() ? "1" : "0") + "}";
  anyUpdate_ = true;
  if (stream_ == nullptr) {
    updates_ += record;
  } else if (std::fwrite(record.data(), 1, record.size(), stream_) != record.size()) {
    // There is no way to report an error from here, so a short write is remembered and makes Write
    // fail later.
    streamFailed_ = true;
  }
}

void GameTrace::RecordSound(const std::wstring& name) {
  sounds_ += (sounds_.empty() ? "" : ", ") + Quote(name);
}

// Uses count_ without raising it, so the event carries the number of the next record: after
// records 0 to 4 it is stamped 5. The list stays in memory even when streaming, because it stands
// before the records in the file.
void GameTrace::RecordQueued(const MyGame& game, const QueuedEvent& event, std::string_view loop) {
  queued_ += (queued_.empty() ? "\n    " : ",\n    ") + std::string("{\"n\": ") +
             std::to_string(count_) + ", \"loop\": " + Quote(win32::Utf8ToWide(std::string(loop))) +
             ", \"stage\": " + Quote(game.stageName) + ", \"event\": " + Quote(event.name) +
             ", \"trigger\": " + Quote(event.trigger) + "}";
}

// The stream is still open here only if Write never got to close it. The side file is then left on
// disk.
GameTrace::~GameTrace() {
  if (stream_ != nullptr) std::fclose(stream_);
}

bool GameTrace::Stream(const std::wstring& path, std::string* error) {
  const std::wstring side = path + L".updates";
  FILE* f = win32::OpenFile(side, "wb");
  if (f == nullptr) {
    if (error != nullptr) *error = win32::NativePath(side) + ": cannot be made";
    return false;
  }
  // Whatever was recorded before goes first.
  if (!updates_.empty() && std::fwrite(updates_.data(), 1, updates_.size(), f) != updates_.size()) {
    // stream_ is not set yet and updates_ is untouched, so recording carries on in memory.
    std::fclose(f);
    if (error != nullptr) *error = win32::NativePath(side) + ": cannot be written";
    return false;
  }
  // clear alone would keep the capacity, so the shrink asks for the memory back. anyUpdate_ stays
  // set, and the next streamed record therefore still begins with a comma.
  updates_.clear();
  updates_.shrink_to_fit();
  stream_ = f;
  streamPath_ = side;
  return true;
}

std::string GameTrace::Head() const {
  // Ends inside the open "updates" array. An empty queued list closes on the same line as "[]".
  return "{\n  \"loops\": [" + loops_ + "],\n  \"queued\": [" + queued_ +
         (queued_.empty() ? "" : "\n  ") + "],\n  \"updates\": [";
}

// Tests anyUpdate_ so that the closing bracket is laid out alike for streamed records, of which
// updates_ knows nothing.
std::string GameTrace::Tail() const { return std::string(anyUpdate_ ? "\n  " : "") + "]\n}\n"; }

std::string GameTrace::Json() const { return Head() + updates_ + Tail(); }

bool GameTrace::Write(const std::wstring& path, std::string* error) {
  if (streamWritten_) return true;  // the streamed records went into the file already
  if (stream_ == nullptr) {
    const std::string text = Json();
    return win32::WriteFileReplacing(path, text.data(), text.size(), error);
  }
  // Always returns false, so a caller can return its result directly; a null error is allowed.
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // Buffered records may reach the disk only now, so the flush has to be checked as well as the
  // earlier writes. It stands first so that it runs in either case.
  const bool flushed = std::fflush(stream_) == 0 && !streamFailed_;
  std::fclose(stream_);
  // Keeps the destructor from closing the stream a second time.
  stream_ = nullptr;
  const std::string side = win32::NativePath(streamPath_);
  if (!flushed) return fail(side + ": the records could not all be written");
  FILE* in = win32::OpenFile(streamPath_, "rb");
  if (in == nullptr) return fail(side + ": cannot be read back");
  // Beside the target, so the rename stays within one directory and the target is not touched
  // until the content is complete.
  const std::wstring temp = path + L".part";
  FILE* out = win32::OpenFile(temp, "wb");
  if (out == nullptr) {
    std::fclose(in);
    return fail(win32::NativePath(temp) + ": cannot be made");
  }
  const std::string head = Head();
  const std::string tail = Tail();
  bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  char buffer[1 << 16];
  size_t n = 0;
  // Copies in blocks of 65536 bytes, so memory use does not grow with the trace: 150000 bytes go
  // as 65536, 65536 and 18928. A failed write stops the loop before the next read.
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    ok = std::fwrite(buffer, 1, n, out) == n;
  }
  // fread returns 0 both at the end and on an error; only this check tells them apart.
  ok = ok && !std::ferror(in);
  ok = ok && std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
  std::fclose(in);
  // fclose stands first so that the file is closed even after a failure. It also writes out the
  // last buffer, so its result counts.
  ok = std::fclose(out) == 0 && ok;
  ok = ok && std::rename(win32::NativePath(temp).c_str(), win32::NativePath(path).c_str()) == 0;
  if (!ok) {
    std::remove(win32::NativePath(temp).c_str());
    return fail(win32::NativePath(path) + ": the trace could not be written (its records stay in " +
                side + ")");
  }
  // Until the rename has succeeded the side file holds the only full set of records, so it goes
  // last.
  std::remove(side.c_str());
  streamWritten_ = true;
  return true;
}
