// CNewLayer on its own: its presets, the OK checks in their order, the colour and light fields.
#include <cmath>

#include "tests/map_window/editor_fixture.h"

namespace {

// Adds a map for the duplicate-name check and helpers that run one dialog per call. googletest
// builds a new fixture object for each test, so layers put into `map` do not carry over to the
// next.
class LayerDialogTest : public MapEditorTest {
 protected:
  // Runs a new-layer dialog over `map` with the given presets; `fill` types, then OK once and
  // Cancel if it stayed open. Returns whether it ended with OK.
  bool Run(CNewLayer& dialog, const std::function<void(CNewLayer&)>& fill) {
    // The script has to be queued before DoModal, which returns only once the dialog is closed. A
    // refused OK leaves the dialog open; the script then cancels it, so the run ends and gives
    // false.
    ScriptLayer(fill);
    return dialog.DoModal() == IDOK;
  }
  static void Type(CNewLayer& d, int id, const std::wstring& text) { mfc::UserTypeText(d.Edit(id), text); }
  MyMap map;
};

// The rows leave one field invalid, or several, and expect exactly one message. Where several are
// invalid, the message has to name the one checked first: order before jump, RGBA before day
// light, hue before saturation, width before height.
TEST_F(LayerDialogTest, OkChecksInTheirOrder) {
  MyMapLayer taken;
  // The duplicate check goes by the map's key: this layer's own Name was never set.
  map.layers.emplace(L"taken", taken);
  struct Case {
    const char* what;
    std::function<void(CNewLayer&)> fill;
    int32_t kind;  // preset LayerType
    std::wstring text, caption;
  };
  // Supplies a valid name and tile set so that the checks after those two are reached. `more` is
  // captured by value because the returned function runs after this call has ended.
  auto named = [](std::function<void(CNewLayer&)> more) {
    return [more](CNewLayer& d) {
      Type(d, CNewLayer::kNameEdit, L"new");
      ChooseTileSet(d, L"cave");
      more(d);
    };
  };
  // An empty edit and one holding only blanks fail differently: empty gives a 必须输入 message, blanks
  // give 获取失败 with another caption. 4294967296 is 2 to the power of 32 and would be 0 if cut to 32
  // bits, so that row shows that the limit is not applied to a truncated value.
  const Case cases[] = {
      {"no name", [](CNewLayer&) {}, 0, L"必须填写图层名", L"填写信息未完成"},
      {"taken", [](CNewLayer& d) {
         Type(d, CNewLayer::kNameEdit, L"taken");
         Type(d, CNewLayer::kOrderEdit, L"");
       },
       0, L"已存在图层名：taken",
       L"填写信息无效"},
      {"no tile set", [](CNewLayer& d) { Type(d, CNewLayer::kNameEdit, L"new"); }, 0, L"必须选择一个地形组",
       L"填写信息未完成"},
      {"order empty", named([](CNewLayer& d) {
         Type(d, CNewLayer::kOrderEdit, L"");
         Type(d, CNewLayer::kJumpEdit, L"");
       }), 0, L"必须输入顺序值",
       L"填写信息未完成"},
      {"order blank", named([](CNewLayer& d) { Type(d, CNewLayer::kOrderEdit, L"  "); }), 0, L"顺序值获取失败",
       L"填写信息错误"},
      {"jump empty", named([](CNewLayer& d) { Type(d, CNewLayer::kJumpEdit, L""); }), 0, L"必须输入帧数跳跃值",
       L"填写信息未完成"},
      {"jump too far", named([](CNewLayer& d) { Type(d, CNewLayer::kJumpEdit, L"3601"); }), 0,
       L"帧数跳跃值不能超过3600", L"填写信息无效"},
      {"jump past 32 bits", named([](CNewLayer& d) { Type(d, CNewLayer::kJumpEdit, L"4294967296"); }), 0,
       L"帧数跳跃值不能超过3600", L"填写信息无效"},
      {"rgba empty", named([](CNewLayer& d) {
         Type(d, CNewLayer::kRgbaEdit, L"");
         Type(d, CNewLayer::kDayLightEdit, L"");
       }), 0,
       L"必须输入RGBA染色值(十六进制)", L"填写信息未完成"},
      {"daylight", named([](CNewLayer& d) { Type(d, CNewLayer::kDayLightEdit, L""); }), 0, L"必须输入天光值",
       L"填写信息未完成"},
      {"daylight blank", named([](CNewLayer& d) { Type(d, CNewLayer::kDayLightEdit, L" "); }), 0,
       L"天光值获取失败", L"填写信息错误"},
      {"hue", named([](CNewLayer& d) {
         Type(d, CNewLayer::kHueEdit, L"");
         Type(d, CNewLayer::kSaturationEdit, L"");
       }), 0, L"必须输入H色调值",
       L"填写信息未完成"},
      {"saturation", named([](CNewLayer& d) { Type(d, CNewLayer::kSaturationEdit, L""); }), 0,
       L"必须输入S饱和度值", L"填写信息未完成"},
      {"value", named([](CNewLayer& d) { Type(d, CNewLayer::kValueEdit, L""); }), 0, L"必须输入V亮度值",
       L"填写信息未完成"},
      {"light const", named([](CNewLayer& d) { Type(d, CNewLayer::kLightConstEdit, L" "); }), 0,
       L"它层照亮比例值获取失败", L"填写信息错误"},
      {"clip down", named([](CNewLayer& d) {
         // The clip edits are checked only with the clip box ticked. Down and left are both empty
         // here, and down is reported.
         mfc::ClickButton(*d.GetDlgItem(CNewLayer::kClipCheck));
         Type(d, CNewLayer::kClipDownEdit, L"");
         Type(d, CNewLayer::kClipLeftEdit, L"");
       }),
       0, L"必须输入下方裁剪位", L"填写信息未完成"},
      {"clip right blank", named([](CNewLayer& d) {
         mfc::ClickButton(*d.GetDlgItem(CNewLayer::kClipCheck));
         Type(d, CNewLayer::kClipRightEdit, L" ");
       }),
       0, L"剪切区域（右）值获取失败", L"填写信息错误"},
      {"width", named([](CNewLayer& d) {
         Type(d, CNewLayer::kWidthEdit, L"");
         Type(d, CNewLayer::kHeightEdit, L"");
       }), 0, L"必须输入地图宽度",
       L"填写信息未完成"},
      {"height", named([](CNewLayer& d) { Type(d, CNewLayer::kHeightEdit, L""); }), 0, L"必须输入地图高度",
       L"填写信息未完成"},
      {"x offset", named([](CNewLayer& d) {
         // Rows of kind 1 reach the offset and far checks, and rows of kind 2 the speed checks;
         // kind 7 is none of the three and ends in the message for a missing type.
         Type(d, CNewLayer::kOffXEdit, L"");
         Type(d, CNewLayer::kFarEdit, L"");
       }), 1, L"必须输入x偏移值",
       L"填写信息未完成"},
      {"far", named([](CNewLayer& d) { Type(d, CNewLayer::kFarEdit, L""); }), 1, L"必须输入far值",
       L"填写信息未完成"},
      {"y offset blank", named([](CNewLayer& d) { Type(d, CNewLayer::kOffYEdit, L" "); }), 1,
       L"Y偏移数值获取失败", L"填写信息错误"},
      {"speed v", named([](CNewLayer& d) { Type(d, CNewLayer::kSpeedVEdit, L""); }), 2,
       L"必须输入垂直平移速度", L"填写信息未完成"},
      {"speed h blank", named([](CNewLayer& d) { Type(d, CNewLayer::kSpeedHEdit, L" "); }), 2,
       L"水平循环速度值获取失败", L"填写信息错误"},
      {"no kind", named([](CNewLayer&) {}), 7, L"未选择图层类型", L"填写信息未完成"},
  };
  for (const Case& c : cases) {
    // The capture belongs to the fixture and would otherwise still hold the previous row's box.
    boxes.Clear();
    CNewLayer dialog;
    dialog.ownerMap = &map;
    dialog.LayerType = c.kind;
    EXPECT_FALSE(Run(dialog, c.fill)) << c.what;
    // One box means that OK stopped at the first failed check. ASSERT guards the Boxes()[0] below.
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
    EXPECT_EQ(boxes.Boxes()[0].text, c.text) << c.what;
    EXPECT_EQ(boxes.Boxes()[0].caption, c.caption) << c.what;
    EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information) << c.what;
  }
}

// The most pre-steps the game runs in a room's first frame is accepted.
TEST_F(LayerDialogTest, TheGamesMostPreStepsAreAccepted) {
  // The limit is inclusive: 3600 passes here while 3601 is refused in the table above. No ownerMap
  // is set, and OK is accepted without one.
  CNewLayer dialog;
  EXPECT_TRUE(Run(dialog, [](CNewLayer& d) {
    Type(d, CNewLayer::kNameEdit, L"new");
    ChooseTileSet(d, L"cave");
    Type(d, CNewLayer::kJumpEdit, L"3600");
  }));
  EXPECT_EQ(dialog.JumpFrame, 3600);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LayerDialogTest, NoTileSetsToChooseFrom) {
  // Set-up has already written two tile sets, so the folder goes before the dialog is created and
  // fills its combo box.
  fs::remove_all("data/pxa");
  CNewLayer dialog;
  EXPECT_FALSE(Run(dialog, [](CNewLayer& d) {
    EXPECT_EQ(d.tileSetCombo.GetCount(), 0);
    Type(d, CNewLayer::kNameEdit, L"x");
  }));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"必须选择一个地形组");
}

// OK writes back only the settings of the chosen kind. Background offsets typed as 10 and -2.5 are
// stored as -10 and 2.5, because the dialog shows offsets with the sign turned; far, speed and
// width are stored as typed.
TEST_F(LayerDialogTest, AcceptedKindsAndTheirSettings) {
  struct Case {
    int radio;
    std::function<void(CNewLayer&)> fill;
    int32_t type;
    float offX, offY, far, speedH;
    bool loopH;
    int32_t mapW;
  };
  const Case cases[] = {
      {CNewLayer::kMainRadio, [](CNewLayer& d) { Type(d, CNewLayer::kWidthEdit, L"64"); }, 0, 3, 4, 5, 6,
       false, 64},
      {CNewLayer::kBackgroundRadio,
       [](CNewLayer& d) {
         Type(d, CNewLayer::kOffXEdit, L"10");
         Type(d, CNewLayer::kOffYEdit, L"-2.5");
         Type(d, CNewLayer::kFarEdit, L"0.5");
       },
       1, -10, 2.5f, 0.5f, 6, false, 40},
      {CNewLayer::kLoopRadio,
       [](CNewLayer& d) {
         Type(d, CNewLayer::kSpeedHEdit, L"1.25");
         mfc::ClickButton(*d.GetDlgItem(CNewLayer::kLoopHCheck));
       },
       2, 3, 4, 5, 1.25f, true, 40},
  };
  for (const Case& c : cases) {
    CNewLayer dialog;
    dialog.ownerMap = &map;
    // Distinct presets reveal which members OK leaves alone: the main row must still have 3, 4, 5
    // and 6, and the looping row still 3, 4 and a width of 40.
    dialog.OffX = 3;
    dialog.OffY = 4;
    dialog.Far = 5;
    dialog.SpeedH = 6;
    dialog.MapW = 40;
    dialog.ClipUp = 1.5f;
    EXPECT_TRUE(Run(dialog, [&](CNewLayer& d) {
      Type(d, CNewLayer::kNameEdit, L"n");
      ChooseTileSet(d, L"moss");
      mfc::ClickButton(*d.GetDlgItem(c.radio));
      // With the clip box off, empty clip edits pass and the values stay.
      Type(d, CNewLayer::kClipUpEdit, L"");
      c.fill(d);
    })) << c.type;
    EXPECT_EQ(dialog.LayerType, c.type);
    EXPECT_EQ(dialog.OffX, c.offX);
    EXPECT_EQ(dialog.OffY, c.offY);
    EXPECT_EQ(dialog.Far, c.far);
    EXPECT_EQ(dialog.SpeedH, c.speedH);
    EXPECT_EQ(dialog.LoopH, c.loopH);
    EXPECT_EQ(dialog.MapW, c.mapW);
    EXPECT_EQ(dialog.ClipUp, 1.5f);
    EXPECT_FALSE(dialog.EnableClipZone);
    EXPECT_EQ(dialog.PxaName, L"moss");
    EXPECT_EQ(dialog.Name, L"n");
    // The rows do not type into these fields, so the values are the defaults of a new layer:
    // opaque white and a day light of 1.
    EXPECT_EQ(dialog.Color, 0xffffffffu);
    EXPECT_EQ(dialog.DayLight, 1.0f);
  }
}

// Opens the dialog on an existing layer three times: its own name is accepted although the map
// holds it, another layer's name is refused, and an unused name is accepted.
TEST_F(LayerDialogTest, EditModeShowsTheLayerAndSparesItsOwnName) {
  MyMapLayer layer;
  layer.Name = L"sky";
  layer.PxaName = L"moss";
  layer.LayerType = 1;
  layer.OffX = -10;
  layer.OffY = 0;
  // The low byte is red, so the text shows 10, 20, 40, 80 in that order, and the red edit shows
  // 0x10 as 16.
  layer.Color = 0x80402010u;
  layer.tinyHSV_H = -0.5f;
  map.layers.emplace(L"sky", layer);
  map.layers.emplace(L"ground", MyMapLayer());
  struct Case {
    std::wstring name;
    bool accepted;
  };
  for (const Case& c : {Case{L"sky", true}, Case{L"ground", false}, Case{L"cloud", true}}) {
    boxes.Clear();
    CNewLayer dialog;
    dialog.LoadFrom(layer);
    dialog.editMode = true;
    dialog.ownerMap = &map;
    std::wstring caption, offX, offY, combo, rgba, red, hue, picture;
    int hueSlider = -1;
    EXPECT_EQ(Run(dialog,
                  [&](CNewLayer& d) {
                    caption = d.GetWindowText();
                    offX = d.GetDlgItemText(CNewLayer::kOffXEdit);
                    offY = d.GetDlgItemText(CNewLayer::kOffYEdit);
                    d.tileSetCombo.GetLBText(d.tileSetCombo.GetCurSel(), combo);
                    rgba = d.GetDlgItemText(CNewLayer::kRgbaEdit);
                    red = d.GetDlgItemText(CNewLayer::kREdit);
                    hue = d.GetDlgItemText(CNewLayer::kHueEdit);
                    hueSlider = d.Slider(CNewLayer::kHueSlider).GetPos();
                    picture = d.picture.pictureName;
                    Type(d, CNewLayer::kNameEdit, c.name);
                  }),
              c.accepted)
        << c.name.size();
    EXPECT_EQ(caption, L"编辑图层属性");
    // The stored -10 is shown negated. An offset of zero is shown as plain 0, without decimals.
    EXPECT_EQ(offX, L"10.000000");
    EXPECT_EQ(offY, L"0");
    EXPECT_EQ(combo, L"moss");
    EXPECT_EQ(rgba, L"10204080");
    EXPECT_EQ(red, L"16");
    EXPECT_EQ(hueSlider, 250);  // (-0.5 + 1) x 500
    EXPECT_EQ(hue, L"-0.500000");
    EXPECT_EQ(picture, L"./data/pxa/moss.webp");
    if (!c.accepted) {
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, L"已存在图层名：ground");
      EXPECT_EQ(boxes.Boxes()[0].caption, L"填写信息无效");
    }
  }
}

// A looping layer (offsets 0) made a background layer keeps offsets of 0, never -0, which the
// map file would write as "-0"; "-0" typed is 0 too.
TEST_F(LayerDialogTest, ALoopingLayerMadeABackgroundLayerHasOffsetsOfZeroNotMinusZero) {
  MyMapLayer layer;
  layer.Name = L"waves";
  layer.PxaName = L"moss";
  layer.LayerType = kLoopingLayer;
  map.layers.emplace(L"waves", layer);
  CNewLayer dialog;
  dialog.LoadFrom(layer);
  dialog.editMode = true;
  dialog.ownerMap = &map;
  std::wstring shownX;
  EXPECT_TRUE(Run(dialog, [&](CNewLayer& d) {
    mfc::ClickButton(*d.GetDlgItem(CNewLayer::kBackgroundRadio));
    shownX = d.GetDlgItemText(CNewLayer::kOffXEdit);
    Type(d, CNewLayer::kOffYEdit, L"-0");
  }));
  EXPECT_EQ(shownX, L"0");
  EXPECT_EQ(dialog.LayerType, kParallaxLayer);
  EXPECT_EQ(dialog.OffX, 0.0f);
  // -0.0f compares equal to 0.0f, so the sign bit has to be looked at separately. Turning the sign
  // of a zero offset is what would set it.
  EXPECT_FALSE(std::signbit(dialog.OffX));
  EXPECT_FALSE(std::signbit(dialog.OffY));
  MyMapLayer written;
  // Carries the result through a layer into the map text, where the last search finds a quoted -0
  // in whichever attribute it stands.
  dialog.ApplyTo(written);
  MyMap one;
  one.layers.emplace(L"waves", written);
  const std::wstring text = MapDocument::BuildMapXml(one);
  EXPECT_NE(text.find(L"OffX=\"0\""), std::wstring::npos);
  EXPECT_EQ(text.find(L"\"-0\""), std::wstring::npos);
}

// The text and the four byte fields each update the other. The rows type text and read the fields:
// f is completed to f0, so red is 240 and the rest 0. The second half types into the byte edits
// and reads the text.
TEST_F(LayerDialogTest, ColourTextAndFieldsFollowEachOther) {
  struct Case {
    std::wstring text;
    int r, g, b, a;
    uint32_t color;
  };
  const Case cases[] = {
      {L"ff8000ff", 255, 128, 0, 255, 0xff0080ffu},
      {L"ff8000", 255, 128, 0, 0, 0x000080ffu},
      {L"f", 240, 0, 0, 0, 0x000000f0u},
      {L"0102030405", 1, 2, 3, 4, 0x04030201u},
  };
  for (const Case& c : cases) {
    CNewLayer dialog;
    int read[4] = {};
    std::wstring edits[4];
    EXPECT_TRUE(Run(dialog, [&](CNewLayer& d) {
      Type(d, CNewLayer::kNameEdit, L"n");
      ChooseTileSet(d, L"cave");
      Type(d, CNewLayer::kRgbaEdit, c.text);
      for (int i = 0; i < 4; ++i) {
        read[i] = d.Slider(CNewLayer::kColorSliders[i]).GetPos();
        edits[i] = d.GetDlgItemText(CNewLayer::kColorEdits[i]);
      }
    }));
    const int expected[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(read[i], expected[i]) << i;
      EXPECT_EQ(edits[i], std::to_wstring(expected[i])) << i;
    }
    EXPECT_EQ(dialog.Color, c.color);
  }
  // A byte typed into its edit moves its slider and rewrites the text; a text that is no number
  // gives 255; a blank pair cancels the text's change.
  CNewLayer dialog;
  std::wstring afterByte, afterWord, afterBlank;
  EXPECT_TRUE(Run(dialog, [&](CNewLayer& d) {
    Type(d, CNewLayer::kNameEdit, L"n");
    ChooseTileSet(d, L"cave");
    // The dialog starts at ffffffff; 16 is hex 10, so only the second pair changes.
    Type(d, CNewLayer::kGEdit, L"16");
    afterByte = d.GetDlgItemText(CNewLayer::kRgbaEdit);
    Type(d, CNewLayer::kBEdit, L"x");
    afterWord = d.GetDlgItemText(CNewLayer::kRgbaEdit);
    // The second pair is blank, so the fields are not updated and red still shows 255 although the
    // text begins with 00.
    Type(d, CNewLayer::kRgbaEdit, L"00  0000");
    afterBlank = d.GetDlgItemText(CNewLayer::kREdit);
  }));
  EXPECT_EQ(afterByte, L"ff10ffff");
  EXPECT_EQ(afterWord, L"ff10ffff");  // "x" reads as 255
  EXPECT_EQ(afterBlank, L"255");
  // OK parses the text edit itself, not the fields, so the colour is that of the pair before the
  // blank.
  EXPECT_EQ(dialog.Color, ParseRgbaText(L"00  0000"));
}

// A typed light value goes to the slider and the edit is then rewritten from the slider's
// position, so precision beyond its steps is lost: 0.1234 becomes position 123 and shows 0.123000.
// Text that is no number falls back to 1 for day light and to 0 for the value shift.
TEST_F(LayerDialogTest, LightEditsMoveTheirSlidersAndShowTheSlidersValue) {
  struct Case {
    int edit, slider;
    std::wstring typed;
    int pos;
    std::wstring shown;
  };
  const Case cases[] = {
      {CNewLayer::kDayLightEdit, CNewLayer::kDayLightSlider, L"0.1234", 123, L"0.123000"},
      {CNewLayer::kLightConstEdit, CNewLayer::kLightConstSlider, L"0.5", 500, L"0.500000"},
      {CNewLayer::kHueEdit, CNewLayer::kHueSlider, L"0.5", 750, L"0.500000"},
      {CNewLayer::kSaturationEdit, CNewLayer::kSaturationSlider, L"-1", 0, L"-1.000000"},
      {CNewLayer::kDayLightEdit, CNewLayer::kDayLightSlider, L"abc", 1000, L"1.000000"},
      {CNewLayer::kValueEdit, CNewLayer::kValueSlider, L"abc", 500, L"0.000000"},
  };
  for (const Case& c : cases) {
    CNewLayer dialog;
    int pos = -1;
    std::wstring shown;
    EXPECT_TRUE(Run(dialog, [&](CNewLayer& d) {
      Type(d, CNewLayer::kNameEdit, L"n");
      ChooseTileSet(d, L"cave");
      d.Slider(c.slider).SetPos(700);  // away from the value: the slider moves and redraws
      Type(d, c.edit, c.typed);
      pos = d.Slider(c.slider).GetPos();
      shown = d.GetDlgItemText(c.edit);
    }));
    EXPECT_EQ(pos, c.pos) << c.typed.size();
    EXPECT_EQ(shown, c.shown);
  }
  CNewLayer dialog;
  EXPECT_TRUE(Run(dialog, [](CNewLayer& d) {
    Type(d, CNewLayer::kNameEdit, L"n");
    ChooseTileSet(d, L"cave");
    Type(d, CNewLayer::kDayLightEdit, L"0.1234");
  }));
  EXPECT_EQ(dialog.DayLight, 0.123f);  // the slider's value is the one read
}

// Reads a fresh dialog without typing anything. With the main kind preset, the width edit is
// visible while the offset and speed edits are hidden; the hidden x offset edit still holds its 0.
TEST_F(LayerDialogTest, NewDialogFillsItsFieldsFromThePresets) {
  CNewLayer dialog;
  dialog.MapW = 40;
  dialog.MapH = 23;
  std::map<int, std::wstring> texts;
  // Each starts as the opposite of what is expected, so a script that never ran would fail the
  // checks.
  bool mainChecked = false, widthShown = false, offShown = true, speedShown = true;
  EXPECT_FALSE(Run(dialog, [&](CNewLayer& d) {
    for (int id : {int(CNewLayer::kOrderEdit), int(CNewLayer::kJumpEdit), int(CNewLayer::kRgbaEdit),
                   int(CNewLayer::kDayLightEdit), int(CNewLayer::kHueEdit), int(CNewLayer::kWidthEdit),
                   int(CNewLayer::kHeightEdit), int(CNewLayer::kOffXEdit), int(CNewLayer::kAEdit)})
      texts[id] = d.GetDlgItemText(id);
    mainChecked = d.IsDlgButtonChecked(CNewLayer::kMainRadio) == BST_CHECKED;
    widthShown = d.GetDlgItem(CNewLayer::kWidthEdit)->IsWindowVisible();
    offShown = d.GetDlgItem(CNewLayer::kOffXEdit)->IsWindowVisible();
    speedShown = d.GetDlgItem(CNewLayer::kSpeedHEdit)->IsWindowVisible();
    // Ends the run as a cancel; the script's OK click that follows finds no name and cannot turn
    // it into an accept.
    d.EndDialog(IDCANCEL);
  }));
  EXPECT_EQ(texts[CNewLayer::kOrderEdit], L"100.000000");
  EXPECT_EQ(texts[CNewLayer::kJumpEdit], L"0");
  EXPECT_EQ(texts[CNewLayer::kRgbaEdit], L"ffffffff");
  EXPECT_EQ(texts[CNewLayer::kAEdit], L"255");
  EXPECT_EQ(texts[CNewLayer::kDayLightEdit], L"1.000000");
  EXPECT_EQ(texts[CNewLayer::kHueEdit], L"0.000000");
  EXPECT_EQ(texts[CNewLayer::kWidthEdit], L"40");
  EXPECT_EQ(texts[CNewLayer::kHeightEdit], L"23");
  EXPECT_EQ(texts[CNewLayer::kOffXEdit], L"0");
  EXPECT_TRUE(mainChecked);
  EXPECT_TRUE(widthShown);
  EXPECT_FALSE(offShown);
  EXPECT_FALSE(speedShown);
}

}  // namespace
