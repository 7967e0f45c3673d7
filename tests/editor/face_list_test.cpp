// The character face list in a host window: whole-row scrolling from the frame and the scroll
// state, the click selection and its notices, the face cache and the selection overlay.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/face_list.h"
#include "platform/win32/message_box.h"
#include "tests/editor/shell_fixture.h"

namespace shell_test {
namespace {

class ListHost : public CDialog {
 public:
  ListHost() : CDialog(kHostDialogId) {
    MapMessage(WM_FACELIST_SELECTED, [this](WPARAM w, LPARAM) {
      notices.push_back(int(intptr_t(w)));
      return LRESULT(0);
    });
  }
  std::vector<int> notices;
};

class FaceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterHost();
    ASSERT_TRUE(host.Create(kHostDialogId));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(list.Create(kFaceListDialogId, &host));
    list.ShowWindow(SW_SHOW);
    mfc::ProcessEvents();
  }

  // The character editor's settings, with the view the test names.
  void Fill(int rows, float viewHeight, float offset = 0) {
    list.rowHeight = 48;
    list.faceWidth = 48;
    list.faceHeight = 48;
    list.viewWidth = 300;
    list.viewHeight = viewHeight;
    for (int i = 0; i < rows; ++i) list.AddItem(L"角色" + std::to_wstring(i), L"missing.png");
    list.offset = offset;
  }

  StrictResponder responder;
  win32::MessageBoxCapture boxes;
  ListHost host;
  CMyDXList list{&host};
};

TEST_F(FaceListTest, ScrollingMovesByWholeRows) {
  struct Case {
    const char* name;
    int rows;
    float offset;
    UINT code;  // an SB_ code, or kWheelUp / kWheelDown
    float expected;
  };
  constexpr UINT kWheelUp = 100, kWheelDown = 101;
  // 10 rows of 48 in a view of 200: 480 - 200 = 280 pixels to scroll.
  const Case cases[] = {
      {"wheel down from off the grid goes to the next row", 10, 30, kWheelDown, 48},
      {"wheel up from off the grid goes to the row above", 10, 30, kWheelUp, 0},
      {"wheel down on the grid goes one row", 10, 48, kWheelDown, 96},
      {"wheel up on the grid goes one row", 10, 96, kWheelUp, 48},
      {"wheel up at the top stays", 10, 0, kWheelUp, 0},
      {"line down stops at the last row", 10, 240, SB_LINEDOWN, 280},
      {"line down at the end stays", 10, 280, SB_LINEDOWN, 280},
      {"page down goes one view", 10, 0, SB_PAGEDOWN, 200},
      {"page down stops at rows x height - view", 10, 200, SB_PAGEDOWN, 280},
      {"page up stops at 0", 10, 100, SB_PAGEUP, 0},
      {"page up goes one view", 10, 280, SB_PAGEUP, 80},
      {"rows that do not fill the view never scroll", 3, 0, kWheelDown, 0},
      {"nor by page", 3, 0, SB_PAGEDOWN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.Clear();
    Fill(c.rows, 200, c.offset);
    if (c.code == kWheelUp || c.code == kWheelDown) {
      mfc::SendWheel(list, c.code == kWheelUp ? 360 : -1, CPoint{10, 10});
    } else {
      list.SendMessage(WM_VSCROLL, c.code, 0);
    }
    EXPECT_EQ(list.offset, c.expected);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), int(c.expected));
  }
  // Range and page: 0 .. rows x row height, the view height.
  SCROLLINFO info;
  list.GetScrollInfo(SB_VERT, &info);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 144);
  EXPECT_EQ(info.nPage, 200u);
  // Several wheel steps down stop at 280.
  list.Clear();
  Fill(10, 200, 0);
  for (int i = 0; i < 8; ++i) mfc::SendWheel(list, -120, CPoint{10, 10});
  EXPECT_EQ(list.offset, 280.0f);
}

TEST_F(FaceListTest, ClicksSelectAndNotifyChangesOnly) {
  struct Click {
    const char* name;
    int y;
    int selected;
    std::vector<int> notices;  // all notices so far
  };
  Fill(3, 200);
  const Click clicks[] = {
      {"first row", 10, 0, {0}},
      {"third row", 100, 2, {0, 2}},
      {"the selected row again sends nothing", 140, 2, {0, 2}},
      {"below the last row clears", 150, -1, {0, 2, -1}},
      {"below again sends nothing", 199, -1, {0, 2, -1}},
      {"second row", 48, 1, {0, 2, -1, 1}},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.name);
    mfc::SendMouse(list, WM_LBUTTONDOWN, CPoint{20, c.y});
    EXPECT_EQ(list.selected, c.selected);
    EXPECT_EQ(host.notices, c.notices);
  }
  // Scrolled by one row, a click at the top meets the second row.
  list.Clear();
  host.notices.clear();
  Fill(10, 200, 48);
  mfc::SendMouse(list, WM_LBUTTONDOWN, CPoint{20, 10});
  EXPECT_EQ(list.selected, 1);
  EXPECT_EQ(host.notices, (std::vector<int>{1}));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(FaceListTest, FacesAreCachedByNameAndTheSelectionIsOverlaid) {
  namespace fs = std::filesystem;
  fs::create_directories("data/png");
  std::vector<uint8_t> blue(4 * 4 * 4);
  for (size_t i = 0; i < blue.size(); i += 4) {
    blue[i + 2] = 255;
    blue[i + 3] = 255;
  }
  std::shared_ptr<d3d11::Texture2D> texture;
  ASSERT_TRUE(list.renderer.CreateTextureFromPixels(&texture, 4, 4, blue.data()));
  ASSERT_TRUE(list.renderer.SaveTexturePng(texture, "data/png/blue_face.png"));
  list.rowHeight = list.faceWidth = list.faceHeight = 48;
  list.viewWidth = 300;
  list.viewHeight = 200;
  list.AddItem(L"甲", L"blue_face.png");
  list.AddItem(L"乙", L"blue_face.png");
  list.AddItem(L"丙", L"no_such_face.png");
  EXPECT_EQ(list.faceCache.size(), 2u);
  ASSERT_NE(list.faceCache.at(L"blue_face.png").view, nullptr);
  // Neither the face nor the missing-face picture exists: an empty face cell, no box.
  EXPECT_EQ(list.faceCache.at(L"no_such_face.png").view, nullptr);
  EXPECT_EQ(boxes.Count(), 0u);

  list.selected = 1;
  list.Draw();
  const std::vector<uint8_t> frame = list.renderer.ReadFramePixels();
  const uint32_t width = list.renderer.targetWidth;
  // The face of the first row: blue.
  const auto face = PixelAt(frame, width, 24, 24);
  EXPECT_EQ(face[0], 0);
  EXPECT_EQ(face[2], 255);
  // Right of the selected row's name, 0x40FF8000 (the vertex colour's bytes: red 0x00, green
  // 0x80, blue 0xFF, alpha 0x40) over white: 0.75*255, 0.25*128 + 0.75*255, 255.
  const auto overlay = PixelAt(frame, width, 290, 48 + 5);
  EXPECT_NEAR(overlay[0], 191, 1);
  EXPECT_NEAR(overlay[1], 223, 1);
  EXPECT_NEAR(overlay[2], 255, 1);
  // The row above is not overlaid.
  const auto plain = PixelAt(frame, width, 290, 5);
  EXPECT_EQ(plain[0], 255);
  // Below the rows: the white background.
  const auto background = PixelAt(frame, width, 290, 170);
  EXPECT_EQ(background[0], 255);
  EXPECT_EQ(background[1], 255);
  EXPECT_EQ(background[2], 255);
}

TEST_F(FaceListTest, AMissingFaceShowsTheMissingFacePicture) {
  namespace fs = std::filesystem;
  fs::create_directories("data/png");
  // The sample data's picture, kept beside the test data (other programs empty its "./data/png/").
  fs::copy_file(WorkFolder::previous / "null_face.webp", "data/png/null_face.webp",
                fs::copy_options::overwrite_existing);
  Fill(2, 200);
  ASSERT_EQ(list.faceCache.size(), 1u);
  ASSERT_NE(list.faceCache.at(L"missing.png").view, nullptr);
  list.Draw();
  const std::vector<uint8_t> frame = list.renderer.ReadFramePixels();
  const uint32_t width = list.renderer.targetWidth;
  // The picture's shoulders (grey 0x90) and its light corner (0xE0), in both rows.
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(PixelAt(frame, width, 24, row * 48 + 40)[0], 0x90) << row;
    EXPECT_EQ(PixelAt(frame, width, 2, row * 48 + 2)[0], 0xE0) << row;
  }
  // A character without a face: "./data/png/" itself is a folder, not a picture.
  list.AddItem(L"无脸", L"");
  ASSERT_NE(list.faceCache.at(L"").view, nullptr);
  list.Draw();
  EXPECT_EQ(PixelAt(list.renderer.ReadFramePixels(), width, 24, 2 * 48 + 40)[0], 0x90);
  fs::remove("data/png/null_face.webp");
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
}  // namespace shell_test
