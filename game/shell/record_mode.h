// Record mode: the editor starts the game on a map to record player 1's input words until the
// player reaches a target tile or presses Escape, then takes them through the hand-back block
// (engine/resource/record_handback.h). RecordCapture is the per-frame capture; GameShell runs it
// in its record loop (RunRecord).
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/renderer_types.h"
#include "engine/resource/record_handback.h"
#include "game/input/keyboard_state.h"
#include "game/stage/view_info.h"

class Entity;
class MyDX11Renderer;

namespace shell {

inline constexpr int kKeyEscape = 41;
inline constexpr uint32_t kRecordTargetColor = 0xff00ffffu;

class RecordCapture {
 public:
  enum class State { Waiting, Recording, HandedBack };
  enum class FrameResult {
    Continue,      // keep running frames
    Taken,         // the editor took the words: end the process with code 0
    HandBackFailed // the block could not be made; the box is shown: end the process
  };

  // Once per frame after the update, with player 1's character (null: nothing happens this
  // frame) and the target tile. Recording starts at the first non-zero input word and takes one
  // word per frame (zero words included); it ends on an unlatched Escape or when the character
  // stands within 2 pixels (strictly) of the target tile's centre on both axes. The words are
  // then handed back and every later frame polls for the editor's acknowledgement.
  FrameResult CaptureFrame(const Entity* player1, int targetX, int targetY,
                           KeyboardState& keyboard, float tileSize = 16.0f);

  // Closes and removes a handed-back block (the process is ending). The state stays.
  void Release() { handback_.reset(); }

  State GetState() const { return state_; }
  const std::vector<uint32_t>& Words() const { return words_; }

  // Sound requests ("YNJSelect" at the start, "MenuCancel" at the end).
  std::function<void(std::wstring_view)> playSound;
  // The block's name (tests use names of their own).
  std::string blockName = kRecordBlockName;

 private:
  bool ReachedTarget(const Entity& player1, int targetX, int targetY, float tileSize) const;

  State state_ = State::Waiting;
  std::vector<uint32_t> words_;
  std::unique_ptr<RecordHandback> handback_;
};

// The target marker: a downward arrow outline over the target tile, as eight pen lines
// (16 vertices) in window pixels of the view.
std::vector<PenVertex> RecordTargetLines(const ViewInfo& view, int targetX, int targetY);
void DrawRecordTarget(MyDX11Renderer& renderer, const ViewInfo& view, int targetX, int targetY);

}  // namespace shell
