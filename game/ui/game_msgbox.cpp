#include "game/ui/game_msgbox.h"

#include "engine/script/event_runner.h"
#include "entity/framework/entity.h"

namespace {
constexpr uint32_t kOkBit = 0x10u;
constexpr uint32_t kCancelBit = 0x20u;
constexpr uint32_t kJumpBit = 0x40u;
}  // namespace

void GameMsgbox::Init(MyDX11Renderer* renderer, const EntityView* view, EventRunner* events,
                      std::weak_ptr<Entity>* player1, std::weak_ptr<Entity>* player2) {
  renderer_ = renderer;
  view_ = view;
  events_ = events;
  player1_ = player1;
  player2_ = player2;
}

void GameMsgbox::Update() {
  ++updates;
  if (typed >= text.size()) return;
  bool cut = false;
  for (std::weak_ptr<Entity>* ref : {player1_, player2_}) {
    auto p = ref != nullptr ? ref->lock() : nullptr;
    cut = cut || (p && (p->inputBits & (kOkBit | kCancelBit)) != 0);
  }
  if (instantText) {
    typed = text.size();
  } else if (cut) {
    typed = text.size();
    typingFinished = 1;
    if (events_ != nullptr) events_->confirmHeld = 1;
  } else if (++tick_ >= typingInterval) {
    tick_ = 0;
    ++typed;
  }
  if (typed < text.size() && events_ != nullptr) events_->waitFrames = 1;
}

void GameMsgbox::StartRun() {
  current_.start = text.size();
  if (!runs.empty() && runs.back().start == current_.start) {
    runs.back() = current_;
  } else {
    runs.push_back(current_);
  }
}

void GameMsgbox::AddText(const std::wstring& added, int mode) {
  current_.mode = mode;
  StartRun();
  text += added;
  if (instantText) typed = text.size();
}

void GameMsgbox::ClearText() {
  text.clear();
  runs.clear();
  typed = 0;
  tick_ = 0;
}

void GameMsgbox::SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  current_.red = red;
  current_.green = green;
  current_.blue = blue;
  current_.alpha = alpha;
}

void GameMsgbox::SetFont(const std::wstring& name) { current_.font = name; }
void GameMsgbox::SetFontSize(int size) { current_.fontSize = size; }
void GameMsgbox::ResetFontSize() { current_.fontSize = -1; }

void GameMsgbox::WaitForKey() {
  if (events_ != nullptr) events_->waitKey = 1;
  typingFinished = 0;
  for (std::weak_ptr<Entity>* ref : {player1_, player2_}) {
    if (auto p = ref != nullptr ? ref->lock() : nullptr) p->heldBits |= kOkBit | kJumpBit;
  }
}

void GameMsgbox::Reset() {
  visible = false;
  yesNoShown = 0;
  cursorYes = 1;
  faceId.clear();
  instantText = 0;
  typingFinished = 0;
  ClearText();
  SetColor(255, 255, 255, 255);
  ResetFontSize();
}
