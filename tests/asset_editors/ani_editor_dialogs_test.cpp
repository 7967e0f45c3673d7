// The animation editor's dialog commands: adding and editing animations, the transform, layer
// edits, the hide table and the id replacement, each scripted as a user fills the dialog.
#include "engine/world/pid_data.h"

#include "tests/asset_editors/ani_editor_fixture.h"

namespace asset_test {
namespace {

using DialogFill = std::function<void(CDialog&)>;

DialogFill Texts(std::vector<std::pair<int, std::wstring>> texts) {
  return [texts](CDialog& d) {
    for (const auto& [id, text] : texts) d.SetDlgItemText(id, text);
  };
}

// Clicks the radio or button `id` of the dialog as a user does.
void Press(CDialog& d, int id) { mfc::ClickButton(*d.GetDlgItem(id)); }

class AniDialogsTest : public AniEditorTest {
 protected:
  const MyAni& AniOf(const std::wstring& name) { return Pid().sheet.animations.table.at(name); }
  // Adds an animation through the properties dialog.
  void Add(std::vector<std::pair<int, std::wstring>> texts, bool* refused = nullptr) {
    ScriptOk(CNewAni::kDialog, Texts(std::move(texts)), refused);
    Command(ani_ids::kCmdAddAnimation);
  }
};

TEST_F(AniDialogsTest, AddingMakesEmptyLayersOfTheGivenLengthUnderTheSelectedItem) {
  CPidEditor& pid = OpenSheet();
  CAniEditor& ani = Ani();
  const AnimationDocument& doc = pid.sheet.animations;
  // The defaults of a new animation: empty fields but speed 6 and bounds 16.
  responder.ScriptDialog(CNewAni::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), L"添加动画");
    EXPECT_EQ(d.GetDlgItemText(1030), L"");
    for (int id : {1032, 1033}) EXPECT_EQ(d.GetDlgItemText(id), L"0") << id;
    EXPECT_EQ(d.GetDlgItemText(1031), L"6");
    for (int id : {1187, 1188, 1189, 1190}) EXPECT_EQ(d.GetDlgItemText(id), L"16") << id;
    d.SetDlgItemText(1030, L"walk");
    d.SetDlgItemText(1032, L"4");
    d.SetDlgItemText(1033, L"2");
    d.SetDlgItemText(1187, L"20");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Command(ani_ids::kCmdAddAnimation);
  ASSERT_EQ(doc.table.count(L"walk"), 1u);
  const MyAni& walk = AniOf(L"walk");
  EXPECT_EQ(walk.Speed, 6);
  EXPECT_FALSE(walk.Loop);
  EXPECT_EQ(walk.Texture_Up, 20);
  EXPECT_EQ(walk.Texture_Down, 16);
  ASSERT_EQ(walk.Layers().size(), 2u);
  for (const MyAniLayer& layer : walk.Layers()) {
    ASSERT_EQ(layer.size(), 4u);
    for (const MyAniFrame& frame : layer) EXPECT_TRUE(SameFrame(frame, 0, 0, 0));
  }
  EXPECT_EQ(Steps(), 1u);  // the animation added
  ASSERT_EQ(doc.tree.size(), 1u);
  EXPECT_EQ(doc.tree[0].name, L"walk");
  EXPECT_NE(ani.FindItem(L"walk"), nullptr);
  EXPECT_EQ(ani.SelectedName(), L"");
  EXPECT_FALSE(ani.IsSaved());

  // Under the selected item, which stays selected; 3 layers of length 0 and, with the length
  // and layer fields emptied, no layers at all.
  Select(L"walk");
  Add({{1030, L"walk_3"}, {1032, L"0"}, {1033, L"3"}, {1031, L"2"}});
  Add({{1030, L"walk_none"}, {1032, L""}, {1033, L""}, {1031, L""}});
  EXPECT_EQ(ani.SelectedName(), L"walk");
  ASSERT_EQ(doc.tree[0].children.size(), 2u);
  EXPECT_EQ(doc.tree[0].children[1].name, L"walk_none");
  EXPECT_EQ(ani.tree.GetItemText(ani.tree.GetParentItem(ani.FindItem(L"walk_3"))), L"walk");
  ASSERT_EQ(AniOf(L"walk_3").Layers().size(), 3u);
  for (const MyAniLayer& layer : AniOf(L"walk_3").Layers()) EXPECT_TRUE(layer.empty());
  EXPECT_EQ(AniOf(L"walk_3").Speed, 2);
  EXPECT_TRUE(AniOf(L"walk_none").Layers().empty());
  EXPECT_EQ(AniOf(L"walk_none").Speed, 0);
  Select(L"walk_3");
  EXPECT_EQ(ani.timeLine.view.columns, 0);
  EXPECT_EQ(ani.timeLine.view.tileCount, 0);
  // The saved sheet holds them in the tree's order.
  ASSERT_TRUE(pid.SaveFile());
  const std::wstring xml = ani.BuildAniXml();
  EXPECT_LT(xml.find(L"\"walk_3\""), xml.find(L"\"walk_none\""));
}

TEST_F(AniDialogsTest, ThePropertiesDialogRefusesMissingFieldsAndTakenNames) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  struct Case {
    std::vector<std::pair<int, std::wstring>> texts;
    std::wstring message, caption;
  };
  const std::wstring missing = L"填写信息未完成";
  const Case cases[] = {
      {{{1030, L""}}, L"必须填写动画id名", missing},
      {{{1030, L"walk_l"}}, L"已有同id动画：walk_l", L"填写信息冲突"},
      {{{1030, L"jump"}, {1187, L""}}, L"必须填写【上边界】", missing},
      {{{1030, L"jump"}, {1190, L""}}, L"必须填写【下边界】", missing},
      {{{1030, L"jump"}, {1189, L""}}, L"必须填写【左边界】", missing},
      {{{1030, L"jump"}, {1188, L""}}, L"必须填写【右边界】", missing},
  };
  for (const Case& c : cases) {
    bool refused = false;
    Add(c.texts, &refused);
    EXPECT_TRUE(refused);
    ExpectBox(c.message, c.caption);
    EXPECT_EQ(boxes.Count(), 0u);
  }
  EXPECT_EQ(pid.sheet.animations.table.size(), 4u);
  EXPECT_TRUE(Ani().IsSaved());
  // Editing: another animation's name is refused, its own accepted (the caption says so).
  Select(L"walk");
  bool refused = false;
  ScriptOk(CNewAni::kDialog, Texts({{1030, L"run"}}), &refused);
  Command(ani_ids::kCmdEditAnimation);
  EXPECT_TRUE(refused);
  ExpectBox(L"已有同id动画：run", L"填写信息冲突");
  responder.ScriptDialog(CNewAni::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), L"编辑动画");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
    EXPECT_FALSE(d.IsModalRunning());
  });
  Command(ani_ids::kCmdEditAnimation);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(AniDialogsTest, EditingResizesTheLayersAsOneStepOnlyOnAChange) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  pid.sheet.animations.table.emplace(L"three", MakeAni(3, 4));
  pid.sheet.animations.tree.push_back(AnimationItem{L"three", {}});
  ani.RebuildTree();
  Select(L"walk");
  mfc::ClickButton(ani.timelineEditCheck);
  ani.SetFrameIdAtSelection(40);  // one undo step
  ASSERT_EQ(Steps(), 1u);
  // The dialog shows the animation; OK without a change is no step.
  responder.ScriptDialog(CNewAni::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1030), L"walk");
    EXPECT_EQ(d.GetDlgItemText(1032), L"4");
    EXPECT_EQ(d.GetDlgItemText(1033), L"2");
    EXPECT_EQ(d.GetDlgItemText(1031), L"6");
    EXPECT_EQ(d.IsDlgButtonChecked(1101), UINT(BST_UNCHECKED));
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Command(ani_ids::kCmdEditAnimation);
  EXPECT_EQ(Steps(), 1u);
  EXPECT_FALSE(Greyed(EditMenu(), kCmdUndo));
  // Only the speed: a step of its own, which Ctrl+Z takes back alone.
  ScriptOk(CNewAni::kDialog, Texts({{1031, L"3"}}));
  Command(ani_ids::kCmdEditAnimation);
  EXPECT_EQ(AniOf(L"walk").Speed, 3);
  EXPECT_EQ(Steps(), 2u);
  Key('Z', FCONTROL);
  EXPECT_EQ(AniOf(L"walk").Speed, 6);
  EXPECT_EQ(Layers(L"walk")[0][0].id, 40);
  Key('Y', FCONTROL);
  EXPECT_EQ(AniOf(L"walk").Speed, 3);
  // Growing the length from 4 to 6 appends two empty frames to every layer.
  const MyAniLayers before = Layers(L"walk");
  ScriptOk(CNewAni::kDialog, Texts({{1032, L"6"}}));
  Command(ani_ids::kCmdEditAnimation);
  ASSERT_EQ(Layers(L"walk").size(), 2u);
  for (size_t l = 0; l < 2; ++l) {
    ASSERT_EQ(Layers(L"walk")[l].size(), 6u);
    for (size_t f = 0; f < 4; ++f) EXPECT_TRUE(SameFrame(Layers(L"walk")[l][f], before[l][f].id, before[l][f].offx, before[l][f].offy));
    for (size_t f = 4; f < 6; ++f) EXPECT_TRUE(SameFrame(Layers(L"walk")[l][f], 0, 0, 0));
  }
  EXPECT_EQ(ani.timeLine.view.columns, 6);
  EXPECT_EQ(ani.timeLine.view.tileCount, 12);
  // Shrinking the layers from 3 to 1 drops layers 1 and 2; more layers get the length.
  Select(L"three");
  ScriptOk(CNewAni::kDialog, Texts({{1033, L"1"}}));
  Command(ani_ids::kCmdEditAnimation);
  ASSERT_EQ(Layers(L"three").size(), 1u);
  EXPECT_TRUE(SameFrame(Layers(L"three")[0][3], 4, 3, 0));
  EXPECT_EQ(ani.timeLine.view.tileCount, 4);
  ScriptOk(CNewAni::kDialog, Texts({{1033, L"2"}, {1032, L"2"}}));
  Command(ani_ids::kCmdEditAnimation);
  ASSERT_EQ(Layers(L"three").size(), 2u);
  EXPECT_EQ(Layers(L"three")[0].size(), 2u);
  EXPECT_EQ(Layers(L"three")[1].size(), 2u);
  EXPECT_EQ(ani.timeLine.view.tileCount, 4);
  // Bounds and looping are stored.
  ScriptOk(CNewAni::kDialog, [](CDialog& d) {
    d.SetDlgItemText(1188, L"40");
    d.CheckDlgButton(1101, BST_CHECKED);
  });
  Command(ani_ids::kCmdEditAnimation);
  EXPECT_EQ(AniOf(L"three").Texture_Right, 40);
  EXPECT_TRUE(AniOf(L"three").Loop);
  // A rename keeps the frames, the place in the tree and the selection.
  ScriptOk(CNewAni::kDialog, Texts({{1030, L"walk2"}}));
  Select(L"walk");
  Command(ani_ids::kCmdEditAnimation);
  const AnimationDocument& doc = pid.sheet.animations;
  EXPECT_EQ(doc.table.count(L"walk"), 0u);
  ASSERT_EQ(doc.table.count(L"walk2"), 1u);
  EXPECT_EQ(doc.tree[0].name, L"walk2");
  EXPECT_EQ(doc.tree[0].children[0].name, L"walk_l");
  EXPECT_EQ(ani.SelectedName(), L"walk2");
  EXPECT_EQ(Layers(L"walk2")[1].size(), 6u);
  EXPECT_EQ(ani.GetWindowText(),
            L"动画编辑窗口 - 编辑动画：walk2 - 已载入文件：" + std::wstring(kSheet) + L"(未保存)");
  // Cancel changes nothing.
  responder.ScriptDialog(CNewAni::kDialog, [](CDialog& d) {
    d.SetDlgItemText(1032, L"1");
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  Command(ani_ids::kCmdEditAnimation);
  EXPECT_EQ(Layers(L"walk2")[0].size(), 6u);
}

// --- transform ---------------------------------------------------------------------------------

TEST_F(AniDialogsTest, TheTransformChangesTheChosenLayersAndColumnsAsOneStep) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  pid.sheet.animations.table.at(L"walk") = MakeAni(3, 4);
  Select(L"walk");
  const MyAniLayers start = Layers(L"walk");
  // The first transform of a run, confirmed unchanged: no frame changes, no step.
  responder.ScriptDialog(CAniOp::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), L"变换动画walk");
    for (int id : {1028, 1033, 1035, 1037, 1041}) EXPECT_EQ(d.IsDlgButtonChecked(id), UINT(BST_CHECKED)) << id;
    EXPECT_EQ(d.GetDlgItemText(1031), L"0");
    EXPECT_EQ(d.GetDlgItemText(1032), L"0.000000");
    EXPECT_FALSE(d.GetDlgItem(1212)->IsWindowEnabled());
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Command(ani_ids::kCmdTransform);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  EXPECT_EQ(Steps(), 0u);
  EXPECT_FALSE(pid.sheet.animations.StepOpen());

  // l->r with LineShow 16: ids k -> k + 16, offx x -> -x; r->l back.
  ASSERT_EQ(pid.sheet.LineShow, 16);
  ScriptOk(CAniOp::kDialog, [](CDialog& d) { Press(d, 1011); });
  Command(ani_ids::kCmdTransform);
  for (size_t l = 0; l < 3; ++l)
    for (size_t f = 0; f < 4; ++f)
      EXPECT_TRUE(SameFrame(Layers(L"walk")[l][f], start[l][f].id + 16, -start[l][f].offx, start[l][f].offy)) << l << f;
  EXPECT_EQ(Steps(), 1u);
  ScriptOk(CAniOp::kDialog, [](CDialog& d) {
    Press(d, 1015);
    EXPECT_EQ(d.GetDlgItemText(1031), L"-16");
    EXPECT_EQ(d.GetDlgItemText(1032), L"-1");
    EXPECT_EQ(d.IsDlgButtonChecked(1038), UINT(BST_CHECKED));
  });
  Command(ani_ids::kCmdTransform);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  Key('Z', FCONTROL);
  EXPECT_EQ(Layers(L"walk")[0][0].id, 17);
  Key('Y', FCONTROL);

  // Which frames: frame f of layer l has id 10 l + f + 1; "set id 0" marks the changed ones.
  struct Case {
    int layerRadio;
    std::wstring layers;
    int frameRadio;
    std::wstring frames;
    std::vector<std::pair<int, int>> changed;  // (layer, column)
  };
  const Case cases[] = {
      {1030, L"0", 1033, L"", {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {1030, L"", 1034, L"2", {{0, 2}, {1, 2}, {2, 2}}},
      {1028, L"", 1034, L"1,3", {{0, 1}, {0, 3}, {1, 1}, {1, 3}, {2, 1}, {2, 3}}},
      {1029, L"2,2,9", 1034, L"99,0", {{2, 0}}},
      {1029, L"-1,1", 1045, L"0,1,2", {{1, 3}}},
  };
  for (const Case& c : cases) {
    Layers(L"walk") = start;
    ScriptOk(CAniOp::kDialog, [&c](CDialog& d) {
      Press(d, c.layerRadio);
      d.SetDlgItemText(1212, c.layers);
      Press(d, c.frameRadio);
      d.SetDlgItemText(1040, c.frames);
      Press(d, 1036);
      d.SetDlgItemText(1031, L"0");
      Press(d, 1037);
      d.SetDlgItemText(1032, L"0");
      d.SetDlgItemText(1044, L"0");
    });
    Command(ani_ids::kCmdTransform);
    for (int l = 0; l < 3; ++l) {
      for (int f = 0; f < 4; ++f) {
        const bool changed = std::find(c.changed.begin(), c.changed.end(), std::make_pair(l, f)) != c.changed.end();
        EXPECT_EQ(Layers(L"walk")[size_t(l)][size_t(f)].id, changed ? 0 : 10 * l + f + 1)
            << std::string(c.layers.begin(), c.layers.end()) << " / "
            << std::string(c.frames.begin(), c.frames.end()) << " at " << l << "," << f;
      }
    }
  }
  // Multiply and set on the offsets; frame (1, 2) has offsets (2, 1).
  Layers(L"walk") = start;
  ScriptOk(CAniOp::kDialog, [](CDialog& d) {
    Press(d, 1029);
    d.SetDlgItemText(1212, L"1");
    Press(d, 1033);
    Press(d, 1035);
    d.SetDlgItemText(1031, L"100");
    Press(d, 1038);
    d.SetDlgItemText(1032, L"2.5");
    Press(d, 1043);
    d.SetDlgItemText(1044, L"-3");
  });
  Command(ani_ids::kCmdTransform);
  EXPECT_TRUE(SameFrame(Layers(L"walk")[1][2], 113, 5.0f, -3.0f));
  EXPECT_TRUE(SameFrame(Layers(L"walk")[0][2], 3, 2, 0));

  // The last options come back, also for another animation; an animation without layers changes
  // nothing and takes no step.
  Select(L"run");
  responder.ScriptDialog(CAniOp::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), L"变换动画run");
    EXPECT_EQ(d.IsDlgButtonChecked(1029), UINT(BST_CHECKED));
    EXPECT_EQ(d.GetDlgItemText(1212), L"1");
    EXPECT_TRUE(d.GetDlgItem(1212)->IsWindowEnabled());
    EXPECT_EQ(d.IsDlgButtonChecked(1033), UINT(BST_CHECKED));
    EXPECT_EQ(d.GetDlgItemText(1031), L"100");
    EXPECT_EQ(d.IsDlgButtonChecked(1038), UINT(BST_CHECKED));
    EXPECT_EQ(d.GetDlgItemText(1032), L"2.500000");
    EXPECT_EQ(d.IsDlgButtonChecked(1043), UINT(BST_CHECKED));
    EXPECT_EQ(d.GetDlgItemText(1044), L"-3.000000");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Command(ani_ids::kCmdTransform);
  EXPECT_TRUE(AniOf(L"run") == MakeAni(0, 0));
}

TEST_F(AniDialogsTest, TheTransformRefusesInputThatDoesNotReadAndKeepsItsOptions) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  Select(L"walk");
  const MyAniLayers start = Layers(L"walk");
  struct Case {
    int radio;  // checked first (0: none)
    int edit;
    std::wstring text;
    std::wstring message, caption;
  };
  const std::wstring parse = L"文本解析失败", value = L"填写属性无效";
  const Case cases[] = {
      {1030, 1212, L"1,a", L"解析图层号码字符串失败！\n数字请用逗号隔开", parse},
      {1029, 1212, L"1,,2", L"解析图层号码字符串失败！\n数字请用逗号隔开", parse},
      {1045, 1040, L"x", L"解析帧号码字符串失败！\n数字请用逗号隔开", parse},
      {1034, 1040, L"99999999999", L"解析帧号码字符串失败！\n数字请用逗号隔开", parse},
      {0, 1031, L"", L"pid操作数值不能为空", value},
      {0, 1031, L"   ", L"pid操作数值解析失败", value},
      {0, 1032, L"", L"offset_x操作数值不能为空", value},
      {0, 1032, L" ", L"offset_x操作数值解析失败", value},
      {0, 1044, L"", L"offset_y操作数值不能为空", value},
      {0, 1044, L"\t", L"offset_y操作数值解析失败", value},
  };
  for (const Case& c : cases) {
    bool refused = false;
    ScriptOk(CAniOp::kDialog, [&c](CDialog& d) {
      if (c.radio) Press(d, c.radio);
      d.SetDlgItemText(1031, L"5");
      d.SetDlgItemText(c.edit, c.text);
    }, &refused);
    Command(ani_ids::kCmdTransform);
    EXPECT_TRUE(refused) << c.edit;
    ExpectBox(c.message, c.caption);
  }
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  EXPECT_EQ(Steps(), 0u);
  // A list of white space only is none (nothing excluded); a value that is no number keeps the
  // last one (0 here), so the transform below changes nothing.
  ScriptOk(CAniOp::kDialog, [](CDialog& d) {
    Press(d, 1030);
    d.SetDlgItemText(1212, L"");
    d.SetDlgItemText(1031, L"abc");
  });
  Command(ani_ids::kCmdTransform);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  EXPECT_EQ(Steps(), 0u);  // nothing changed
  EXPECT_EQ(Ani().transformOptions.layerMode, 1);
  EXPECT_EQ(Ani().transformOptions.idValue, 0);
}

// --- layer edits ---------------------------------------------------------------------------------

TEST_F(AniDialogsTest, LayerEditsInsertSwapCopyAndDeleteLayers) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  pid.sheet.animations.table.at(L"walk") = MakeAni(5, 3);
  Select(L"walk");
  mfc::ClickButton(ani.timelineEditCheck);
  ani.SetFrameIdAtSelection(50);  // one step: layer 0 frame 0 becomes 50
  const MyAniLayers start = Layers(L"walk");
  // The right click on layer 2 opens menu 206; its command opens the dialog on that layer.
  responder.ScriptPopupMenu(ani_ids::kCmdLayerEdit);
  responder.ScriptDialog(CAniEditorLayerEdit::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1030), L"2");
    EXPECT_EQ(d.GetDlgItemText(1031), L"1");
    EXPECT_EQ(d.IsDlgButtonChecked(1028), UINT(BST_CHECKED));
    EXPECT_TRUE(d.GetDlgItem(1031)->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(1032)->IsWindowEnabled());
    d.SetDlgItemText(1031, L"2");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Click(ani.timeLine, Cell(1, 2), WM_RBUTTONDOWN, WM_RBUTTONUP);
  ASSERT_EQ(Layers(L"walk").size(), 7u);
  EXPECT_TRUE(SameLayers({Layers(L"walk")[2], Layers(L"walk")[3]}, {MyAniLayer(3), MyAniLayer(3)}));
  EXPECT_TRUE(SameLayers({Layers(L"walk")[4]}, {start[2]}));
  EXPECT_TRUE(SameLayers({Layers(L"walk")[6]}, {start[4]}));
  EXPECT_EQ(ani.timeLine.view.tileCount, 21);
  // A step of its own after the id edit's.
  EXPECT_EQ(Steps(), 2u);

  struct Case {
    int radio;
    std::wstring current, count, target;
    std::vector<int> from;  // the new layers: a former layer's number, -1 for an empty one
  };
  const Case cases[] = {
      {1029, L"4", L"1", L"", {0, 1, 2, 3, 4, -1}},
      {1029, L"1", L"2", L"", {0, 1, -1, -1, 2, 3, 4}},
      {1028, L"0", L"0", L"", {0, 1, 2, 3, 4}},
      {1035, L"1", L"", L"3", {0, 3, 2, 1, 4}},
      {1036, L"4", L"", L"0", {4, 1, 2, 3, 4}},
      {1036, L"2", L"", L"2", {0, 1, 2, 3, 4}},
      {1037, L"2", L"", L"", {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    Layers(L"walk") = start;
    ani.OnTreeSelChanged();
    ScriptOk(CAniEditorLayerEdit::kDialog, [&c](CDialog& d) {
      Press(d, c.radio);
      d.SetDlgItemText(1030, c.current);
      d.SetDlgItemText(1031, c.count);
      d.SetDlgItemText(1032, c.target);
    });
    Command(ani_ids::kCmdLayerEdit);
    EXPECT_EQ(boxes.Count(), 0u);
    MyAniLayers expected;
    for (int from : c.from) expected.push_back(from < 0 ? MyAniLayer(3) : start[size_t(from)]);
    EXPECT_TRUE(SameLayers(Layers(L"walk"), expected)) << c.radio << " " << std::string(c.current.begin(), c.current.end());
    EXPECT_EQ(ani.timeLine.view.tileCount, int32_t(3 * c.from.size()));
  }
  // The radios switch the edits: swap and copy take the target, delete neither.
  responder.ScriptDialog(CAniEditorLayerEdit::kDialog, [](CDialog& d) {
    Press(d, 1035);
    EXPECT_FALSE(d.GetDlgItem(1031)->IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(1032)->IsWindowEnabled());
    Press(d, 1037);
    EXPECT_FALSE(d.GetDlgItem(1031)->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(1032)->IsWindowEnabled());
    Press(d, 1029);
    EXPECT_TRUE(d.GetDlgItem(1031)->IsWindowEnabled());
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  Command(ani_ids::kCmdLayerEdit);

  // Deleting the only layer leaves none; the next layer edit has no valid animation.
  Select(L"walk_l");
  ScriptOk(CAniEditorLayerEdit::kDialog, [](CDialog& d) {
    Press(d, 1037);
    d.SetDlgItemText(1030, L"0");
  });
  Command(ani_ids::kCmdLayerEdit);
  EXPECT_TRUE(Layers(L"walk_l").empty());
  EXPECT_EQ(ani.timeLine.view.tileCount, 0);
  Command(ani_ids::kCmdLayerEdit);
  ExpectBox(L"请先选择一个有效的动画", L"未选择动画");
}

TEST_F(AniDialogsTest, LayerEditRefusesLayerNumbersOutsideTheAnimation) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  pid.sheet.animations.table.at(L"walk") = MakeAni(5, 3);
  Select(L"walk");
  const MyAniLayers start = Layers(L"walk");
  const std::wstring range = L"图层号超出范围[0-4]";
  struct Case {
    int radio;
    std::wstring current, count, target;
    std::wstring message, caption;
  };
  const Case cases[] = {
      {1028, L"", L"1", L"", L"未填写【当前选中的图层号】", L""},
      {1029, L"1", L"", L"", L"未填写【插入数量】", L""},
      {1035, L"1", L"1", L"", L"未填写【目标图层号】", L""},
      {1036, L"1", L"1", L"", L"未填写【目标图层号】", L""},
      {1028, L"5", L"1", L"", L"无效的【当前选中的图层号】", range},
      {1037, L"-1", L"1", L"", L"无效的【当前选中的图层号】", range},
      {1037, L"0", L"1", L"9", L"无效的【目标图层号】", range},  // stale in the disabled edit
      {1035, L"0", L"1", L"5", L"无效的【目标图层号】", range},
  };
  for (const Case& c : cases) {
    bool refused = false;
    ScriptOk(CAniEditorLayerEdit::kDialog, [&c](CDialog& d) {
      d.SetDlgItemText(1032, c.target);
      Press(d, c.radio);
      d.SetDlgItemText(1030, c.current);
      d.SetDlgItemText(1031, c.count);
    }, &refused);
    Command(ani_ids::kCmdLayerEdit);
    EXPECT_TRUE(refused) << std::string(c.message.begin(), c.message.end());
    ExpectBox(c.message, c.caption);
  }
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
}

// --- hide table and id replacement --------------------------------------------------------------

TEST_F(AniDialogsTest, WithoutASheetTheHideTableAndIdReplacementSaySo) {
  LoadAnimations(Pid());
  Select(L"walk");
  for (UINT command : {ani_ids::kCmdHideTable, ani_ids::kCmdChangeId, ani_ids::kCmdLayerEdit}) {
    Command(command);
    ExpectBox(L"必须先载入动画文件", L"未载入动画");
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

TEST_F(AniDialogsTest, TheHideTableHidesTheListedLayersAndRefusesWhatDoesNotRead) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  const AnimationDocument& doc = pid.sheet.animations;
  ScriptOk(CAniEditorHideTable::kDialog, Texts({{1030, L"1,3"}}));
  Command(ani_ids::kCmdHideTable);
  EXPECT_EQ(doc.hideTableText, L"1,3");
  EXPECT_EQ(doc.hiddenLayers, (std::set<int32_t>{1, 3}));
  EXPECT_FALSE(ani.IsSaved());
  EXPECT_EQ(ani.GetWindowText(), L"动画编辑窗口 - 未选中任何动画 - 已载入文件：" + std::wstring(kSheet) + L"(未保存)");
  // A letter-only piece is refused; the dialog showed the old text and the old table stays.
  bool refused = false;
  ScriptOk(CAniEditorHideTable::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1030), L"1,3");
    d.SetDlgItemText(1030, L"2,abc");
  }, &refused);
  Command(ani_ids::kCmdHideTable);
  EXPECT_TRUE(refused);
  ExpectBox(L"解析字符串失败！\n数字请用逗号隔开", L"文本解析失败");
  EXPECT_EQ(doc.hideTableText, L"1,3");
  EXPECT_EQ(doc.hiddenLayers, (std::set<int32_t>{1, 3}));
  // An empty text hides nothing; the saved state comes back.
  ScriptOk(CAniEditorHideTable::kDialog, Texts({{1030, L""}}));
  Command(ani_ids::kCmdHideTable);
  EXPECT_TRUE(doc.hiddenLayers.empty());
  EXPECT_TRUE(ani.IsSaved());
}

TEST_F(AniDialogsTest, ReplacingAnIdChangesEveryAnimationAsOneStep) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  // walk uses id 5 twice (layer 0 frame 3, layer 1 frame 0 set below), walk_l once.
  Layers(L"walk")[1][0].id = 5;  // walk [0][3] has id 4: make it 5 too
  Layers(L"walk")[0][3].id = 5;
  Layers(L"walk_l")[0][1].id = 5;
  const MyAniLayers walk = Layers(L"walk"), walkL = Layers(L"walk_l");
  responder.ScriptDialog(CAniEditorChangeID::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1030), L"0");
    EXPECT_EQ(d.GetDlgItemText(1031), L"0");
    d.SetDlgItemText(1030, L"5");
    d.SetDlgItemText(1031, L"7");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Command(ani_ids::kCmdChangeId);
  ExpectBox(L"已替换3个", L"替换成功");
  EXPECT_EQ(Layers(L"walk")[1][0].id, 7);
  EXPECT_EQ(Layers(L"walk")[0][3].id, 7);
  EXPECT_EQ(Layers(L"walk_l")[0][1].id, 7);
  EXPECT_EQ(Steps(), 1u);
  EXPECT_FALSE(pid.sheet.animations.StepOpen());
  // One undo, whichever animation is selected, gives back every frame.
  Select(L"walk_l");
  Key('Z', FCONTROL);
  EXPECT_TRUE(SameLayers(Layers(L"walk_l"), walkL));
  EXPECT_TRUE(SameLayers(Layers(L"walk"), walk));
  EXPECT_EQ(Steps(), 0u);
  // An id no frame uses: 0 and no step.
  ScriptOk(CAniEditorChangeID::kDialog, Texts({{1030, L"77"}, {1031, L"1"}}));
  Command(ani_ids::kCmdChangeId);
  ExpectBox(L"已替换0个", L"替换成功");
  EXPECT_EQ(Steps(), 0u);
  // Empty fields are refused.
  for (const auto& [field, message] : {std::pair{1030, L"必须填写源ID"}, std::pair{1031, L"必须填写目标ID"}}) {
    bool refused = false;
    ScriptOk(CAniEditorChangeID::kDialog, Texts({{field, L""}}), &refused);
    Command(ani_ids::kCmdChangeId);
    EXPECT_TRUE(refused);
    ExpectBox(message, L"");
  }
}

// --- end to end ---------------------------------------------------------------------------------

// An animation made and shaped only through the dialogs reaches the game as the editor shows it.
TEST_F(AniDialogsTest, AnAnimationMadeThroughTheDialogsIsReadByTheGame) {
  CPidEditor& pid = OpenSheet();
  Add({{1030, L"walk"}, {1032, L"4"}, {1033, L"2"}, {1031, L"6"}, {1189, L"9"}});
  Select(L"walk");
  Add({{1030, L"walk_r"}, {1032, L"1"}, {1033, L"1"}});
  // Every frame id 5 at offsets (3, -2), then turned to face right: id 21, offx -3.
  ScriptOk(CAniOp::kDialog, [](CDialog& d) {
    Press(d, 1036);
    d.SetDlgItemText(1031, L"5");
    Press(d, 1039);
    d.SetDlgItemText(1032, L"3");
    Press(d, 1043);
    d.SetDlgItemText(1044, L"-2");
  });
  Command(ani_ids::kCmdTransform);
  ScriptOk(CAniOp::kDialog, [](CDialog& d) { Press(d, 1011); });
  Command(ani_ids::kCmdTransform);
  ASSERT_TRUE(pid.SaveFile());
  PidCache cache;
  const PidData& sheet = cache.Get(L"sheet");
  ASSERT_EQ(sheet.animations.size(), 2u);
  ASSERT_EQ(sheet.animations.count(L"walk_r"), 1u);
  const PidAnimation& walk = sheet.animations.at(L"walk");
  EXPECT_EQ(walk.Speed, 6);
  EXPECT_FALSE(walk.Loop);
  EXPECT_EQ(walk.Texture_Left, 9);
  ASSERT_EQ(walk.layers.size(), 2u);
  for (const std::vector<PidFrame>& layer : walk.layers) {
    ASSERT_EQ(layer.size(), 4u);
    for (const PidFrame& frame : layer) {
      EXPECT_EQ(frame.id, 21);
      EXPECT_EQ(frame.offx, -3.0f);
      EXPECT_EQ(frame.offy, -2.0f);
    }
  }
  EXPECT_EQ(sheet.animations.at(L"walk_r").FrameCount(), 1u);
}

}  // namespace
}  // namespace asset_test
