/*
 * Records player 1's input words frame by frame, hands them to the editor and draws the marker
 * over the target tile. CaptureFrame moves its state one way, from waiting through recording to
 * handed back, and then polls until the block is acknowledged. The marker's geometry is computed
 * apart from the drawing.
 */
#include "game/shell/record_mode.h"

#include <cmath>
#include <cstdio>

#include "engine/render/my_dx11_renderer.h"
#include "entity/framework/entity.h"
#include "platform/win32/message_box.h"

namespace shell {

RecordCapture::FrameResult RecordCapture::CaptureFrame(const Entity* player1, int targetX,
                                                       int targetY, KeyboardState& keyboard,
                                                       float tileSize) {
  // Without a character even the poll for the acknowledgement waits.
  if (player1 == nullptr) return FrameResult::Continue;
  if (state_ != State::HandedBack) {
    if (state_ == State::Waiting) {
      // The first non-zero word falls through and is itself recorded: 0, 0, 4, 0, 5 gives 4, 0, 5.
      if (player1->inputBits == 0) return FrameResult::Continue;
      state_ = State::Recording;
      if (playSound) playSound(L"YNJSelect");
    }
    // Stored before the end is tested, so the last frame's word is included.
    words_.push_back(player1->inputBits);
    const bool escape = keyboard.IsPressed(kKeyEscape);
    if (!escape && !ReachedTarget(*player1, targetX, targetY, tileSize)) {
      return FrameResult::Continue;
    }
    // Set before publishing, so a failure is not tried again: later frames find no block and just
    // continue.
    state_ = State::HandedBack;
    if (playSound) playSound(L"MenuCancel");
    std::string error;
    handback_ = RecordHandback::Publish(words_, &error, blockName);
    if (handback_ == nullptr) {
      std::fprintf(stderr, "%s\n", error.c_str());
      win32::ShowMessageBox(L"创建文件映射失败", L"无法将数据送回编辑器", win32::MsgButtons::Ok,
                            win32::MsgIcon::Warning);
      return FrameResult::HandBackFailed;
    }
  }
  // Also in the frame of the hand-back: the count is then 4n, not 0.
  if (handback_ != nullptr && handback_->Acknowledged()) {
    handback_.reset();  // unmaps and removes the block
    return FrameResult::Taken;
  }
  return FrameResult::Continue;
}

bool RecordCapture::ReachedTarget(const Entity& player1, int targetX, int targetY,
                                  float tileSize) const {
  // Tile 10 of size 16 has its centre at 168; a player at 166.5 is 1.5 away and counts, one at 166
  // does not. One size serves both axes.
  const float centreX = static_cast<float>(targetX) * tileSize + tileSize * 0.5f;
  const float centreY = static_cast<float>(targetY) * tileSize + tileSize * 0.5f;
  return std::fabs(centreX - player1.x) < 2.0f && std::fabs(centreY - player1.y) < 2.0f;
}

std::vector<PenVertex> RecordTargetLines(const ViewInfo& view, int targetX, int targetY) {
  const float s = view.scale;
  // The scaled camera offset is floored to whole pixels: tile 3 of width 16 at scale 2 with the
  // camera at 10.3 gives 96 - 20 = 76.
  const float originX = static_cast<float>(targetX) * view.tileWidth * s -
                        std::floor(view.cameraX * s);
  const float originY = static_cast<float>(targetY) * view.tileHeight * s -
                        std::floor(view.cameraY * s);
  // The outline is in unscaled tile pixels around this centre; the scale is applied when the
  // vertices are made.
  const float c = view.tileWidth * 0.5f;
  // Eight points, the last closing the outline; edges join each point to the next, cyclically.
  const float points[8][2] = {{c - 1.5f, 3.0f}, {c + 1.5f, 3.0f}, {c + 1.5f, 9.0f},
                              {c + 4.0f, 9.0f}, {c, 14.0f},       {c - 4.0f, 9.0f},
                              {c - 1.5f, 9.0f}, {c - 1.5f, 3.0f}};
  std::vector<PenVertex> lines;
  lines.reserve(16);
  for (int i = 0; i < 8; ++i) {
    const int next = i + 1 < 8 ? i + 1 : 0;
    // Each edge stores both of its ends, since the lines are separate pairs: 8 edges, 16 vertices.
    for (int end : {i, next}) {
      lines.push_back({originX + points[end][0] * s, originY + points[end][1] * s, 1.0f,
                       kRecordTargetColor});
    }
  }
  return lines;
}

void DrawRecordTarget(MyDX11Renderer& renderer, const ViewInfo& view, int targetX, int targetY) {
  renderer.BeginPenBatch();
  const std::vector<PenVertex> lines = RecordTargetLines(view, targetX, targetY);
  renderer.penVertices.insert(renderer.penVertices.end(), lines.begin(), lines.end());
  renderer.FlushPenLines();
}

}  // namespace shell
