/*
 * Shows the forms in which the user enters settings for animation edits and hands the values back
 * through public members. In each dialog OnInitDialog fills the controls, mostly from members the
 * caller has set, and OnOK reads them back, stops with a message box at the first bad field, or
 * calls EndDialog(IDOK) when the checks pass. Radio groups are ordered id lists, and the index in
 * the list is the stored mode or operation. The layouts are registered at the end under the
 * kDialog numbers. Control ids count only within one dialog: 1030 is a name in one and a layer
 * number in another.
 */
#include "editor/assets/ani_editor_dialogs.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "editor/assets/dialog_fields.h"

namespace {

// Six decimals, so 0.5 becomes 0.500000. The largest float needs 39 digits, the point, six
// decimals and perhaps a sign, 47 characters, which fits in 64. CAniOp reads its offsets back from
// this text, so digits past the sixth decimal are lost on OK.
std::wstring FloatText(float value) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"%f", double(value));
  return buffer;
}

}  // namespace

// --- CNewAni ------------------------------------------------------------------------------------

CNewAni::CNewAni(const AnimationTable* animations, CWnd* parent)
    : CDialog(kDialog, parent), table(animations) {}

// A name set before the dialog runs means an edit and changes the caption; an empty one keeps the
// template's caption for adding. startName_ remembers the name as it was, because OnOK must tell
// the animation's own id from a clash.
BOOL CNewAni::OnInitDialog() {
  CDialog::OnInitDialog();
  startName_ = name;
  if (!name.empty()) SetWindowText(L"编辑动画");
  SetDlgItemText(1030, name);
  SetDlgItemText(1032, std::to_wstring(length));
  SetDlgItemText(1033, std::to_wstring(layerCount));
  SetDlgItemText(1031, std::to_wstring(speed));
  CheckDlgButton(1101, loop ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(1187, std::to_wstring(up));
  SetDlgItemText(1190, std::to_wstring(down));
  SetDlgItemText(1189, std::to_wstring(left));
  SetDlgItemText(1188, std::to_wstring(right));
  return TRUE;
}

// The checks run in the order name, clash, bounds. Name, length, layerCount, speed and loop are
// assigned only after the last of them has passed.
void CNewAni::OnOK() {
  const std::wstring text = GetDlgItemText(1030);
  if (text.empty()) {
    MessageBox(L"必须填写动画id名", L"填写信息未完成", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // An edited animation would find itself in the table, so its unchanged name skips the lookup:
  // "walk" may stay "walk" but may not become an existing "run". A null table turns the clash test
  // off.
  if (text != startName_ && table && table->count(text)) {
    MessageBox(L"已有同id动画：" + text, L"填写信息冲突", MB_OK | MB_ICONINFORMATION);
    return;
  }
  struct Bound {
    int id;
    const wchar_t* message;
    int32_t* value;
  };
  // Each row ties a control id to its message and to the member it fills. The ids do not follow
  // the order of the members: 1188 is right and 1190 is down.
  const Bound bounds[] = {{1187, L"必须填写【上边界】", &up},
                          {1190, L"必须填写【下边界】", &down},
                          {1189, L"必须填写【左边界】", &left},
                          {1188, L"必须填写【右边界】", &right}};
  for (const Bound& bound : bounds) {
    if (!ReadDecimalField(*this, bound.id, bound.value)) {
      MessageBox(bound.message, L"填写信息未完成", MB_OK | MB_ICONINFORMATION);
      return;
    }
  }
  name = text;
  length = ReadDecimal(GetDlgItemText(1032));
  layerCount = ReadDecimal(GetDlgItemText(1033));
  speed = ReadDecimal(GetDlgItemText(1031));
  loop = IsDlgButtonChecked(1101) == BST_CHECKED;
  EndDialog(IDOK);
}

// --- CAniEditorLayerEdit ------------------------------------------------------------------------

namespace {
// The position in this list is the Operation value: 1028 is index 0, kInsertAbove, and 1037 is
// index 4, kDelete. CheckRadio and CheckedRadio are used with that index, so the list and the enum
// must change together.
constexpr std::initializer_list<int> kOperationRadios = {1028, 1029, 1035, 1036, 1037};
}

// A click only switches the edits on and off; operation keeps its value until OnOK asks which
// radio is checked. The value passed for each id must match its place in kOperationRadios.
CAniEditorLayerEdit::CAniEditorLayerEdit(CWnd* parent) : CDialog(kDialog, parent) {
  MapCommand(1028, [this] { EnableEdits(kInsertAbove); });
  MapCommand(1029, [this] { EnableEdits(kInsertBelow); });
  MapCommand(1035, [this] { EnableEdits(kSwap); });
  MapCommand(1036, [this] { EnableEdits(kCopy); });
  MapCommand(1037, [this] { EnableEdits(kDelete); });
}

// Both edits are set on every call, so going from insert to swap turns 1031 off as it turns 1032
// on. kDelete needs neither number and turns both off.
void CAniEditorLayerEdit::EnableEdits(int32_t forOperation) {
  const bool insert = forOperation == kInsertAbove || forOperation == kInsertBelow;
  const bool withTarget = forOperation == kSwap || forOperation == kCopy;
  EnableItem(*this, 1031, insert);
  EnableItem(*this, 1032, withTarget);
}

BOOL CAniEditorLayerEdit::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1030, std::to_wstring(current));
  SetDlgItemText(1031, std::to_wstring(insertCount));
  CheckRadio(*this, kOperationRadios, operation);
  // The click handlers have not run yet, so the edits are matched to the starting operation here.
  EnableEdits(operation);
  return TRUE;
}

// Missing text is tested before numbers out of range. The numbers stay in locals until the last
// test, so current, target and insertCount change together.
void CAniEditorLayerEdit::OnOK() {
  const std::wstring currentText = GetDlgItemText(1030);
  if (currentText.empty()) {
    MessageBox(L"未填写【当前选中的图层号】");
    return;
  }
  // A negative index means that no radio is checked, and the operation set before stays. This
  // comes ahead of the next tests because they ask for a count or a target depending on the
  // operation.
  const int checked = CheckedRadio(*this, kOperationRadios);
  if (checked >= 0) operation = checked;
  if ((operation == kInsertAbove || operation == kInsertBelow) && GetDlgItemText(1031).empty()) {
    MessageBox(L"未填写【插入数量】");
    return;
  }
  const std::wstring targetText = GetDlgItemText(1032);
  if ((operation == kSwap || operation == kCopy) && targetText.empty()) {
    MessageBox(L"未填写【目标图层号】");
    return;
  }
  // Layers count from 0, so with layerCount 4 the text says [0-3] and 4 is refused. The caller
  // must set layerCount before running the dialog: at its default of 0 no layer number passes.
  const std::wstring range = L"图层号超出范围[0-" + std::to_wstring(layerCount - 1) + L"]";
  // A negative number (pasted past the digits-only edits) names no layer either.
  const int32_t readCurrent = ReadDecimal(currentText);
  if (readCurrent < 0 || readCurrent >= layerCount) {
    MessageBox(L"无效的【当前选中的图层号】", range);
    return;
  }
  // The range test below applies to every operation, not just swap and copy. An empty target
  // becomes 0, which passes because the test of the current layer has already shown that
  // layerCount is at least 1.
  const int32_t readTarget = targetText.empty() ? 0 : ReadDecimal(targetText);
  if (readTarget < 0 || readTarget >= layerCount) {
    MessageBox(L"无效的【目标图层号】", range);
    return;
  }
  current = readCurrent;
  target = readTarget;
  insertCount = ReadDecimal(GetDlgItemText(1031));
  EndDialog(IDOK);
}

// --- CAniEditorHideTable and CAniEditorChangeID --------------------------------------------------

CAniEditorHideTable::CAniEditorHideTable(CWnd* parent) : CDialog(kDialog, parent) {}

BOOL CAniEditorHideTable::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1030, text);
  return TRUE;
}

// Parsing serves only as the check here: the numbers are dropped and the text is stored as typed,
// so code that uses it has to parse it again.
void CAniEditorHideTable::OnOK() {
  const std::wstring entered = GetDlgItemText(1030);
  std::vector<int32_t> numbers;
  if (!ParseNumberList(entered, numbers)) {
    MessageBox(L"解析字符串失败！\n数字请用逗号隔开", L"文本解析失败");
    return;
  }
  text = entered;
  EndDialog(IDOK);
}

CAniEditorChangeID::CAniEditorChangeID(CWnd* parent) : CDialog(kDialog, parent) {}

// Both edits start at 0 whatever source and target hold.
BOOL CAniEditorChangeID::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(1030, L"0");
  SetDlgItemText(1031, L"0");
  return TRUE;
}

// Both numbers are read into locals first, so a missing target leaves source untouched as well.
void CAniEditorChangeID::OnOK() {
  int32_t from = 0, to = 0;
  if (!ReadDecimalField(*this, 1030, &from)) {
    MessageBox(L"必须填写源ID");
    return;
  }
  if (!ReadDecimalField(*this, 1031, &to)) {
    MessageBox(L"必须填写目标ID");
    return;
  }
  source = from;
  target = to;
  EndDialog(IDOK);
}

// --- CAniOp -------------------------------------------------------------------------------------

namespace {
// The position in each list is the stored mode, whatever the order of the ids: 1030 stands between
// 1028 and 1029 because it is mode 1, all but the listed. Sorting the ids would swap modes 1 and
// 2.
constexpr std::initializer_list<int> kLayerRadios = {1028, 1030, 1029};
constexpr std::initializer_list<int> kFrameRadios = {1033, 1045, 1034};
constexpr std::initializer_list<int> kIdRadios = {1035, 1036};
constexpr std::initializer_list<int> kXRadios = {1037, 1038, 1039};
constexpr std::initializer_list<int> kYRadios = {1041, 1042, 1043};
constexpr int kLayerList = 1212, kFrameList = 1040, kIdValue = 1031, kXValue = 1032, kYValue = 1044;
constexpr const wchar_t* kValueCaption = L"填写属性无效";

// Target modes 1 (all but the listed) and 2 (only the listed) read the list edit; 0 does not.
bool UsesList(int mode) { return mode == 1 || mode == 2; }

// Checks the mode's radio and turns the list edit on for the modes that read it.
void ShowTargetMode(CDialog& dialog, std::initializer_list<int> radios, int list, int32_t mode) {
  CheckRadio(dialog, radios, mode);
  EnableItem(dialog, list, UsesList(mode));
}

// swscanf returns 1 for a number, 0 for text that does not start with one, and EOF when there is
// nothing but blanks. Only the start of the text counts: "12ab" gives 12, and this int version
// takes 1 from "1.5". The pointer type picks the overload, so ReadOperation can stay one template.
int ScanOperand(const std::wstring& text, int* value) { return std::swscanf(text.c_str(), L"%d", value); }
int ScanOperand(const std::wstring& text, float* value) { return std::swscanf(text.c_str(), L"%f", value); }

// One operation: its value edit and its radios. False after a box (caption "填写属性无效") with
// `empty` when the edit is empty, with `unread` when it holds nothing but blanks; text that is no
// number keeps `value`, and no checked radio keeps `op`.
template <typename T>
bool ReadOperation(CDialog& dialog, int edit, std::initializer_list<int> radios, const wchar_t* empty,
                   const wchar_t* unread, T* value, int32_t* op) {
  const std::wstring text = dialog.GetDlgItemText(edit);
  if (text.empty()) {
    dialog.MessageBox(empty, kValueCaption);
    return false;
  }
  T read = 0;
  const int count = ScanOperand(text, &read);
  if (count == EOF) {
    dialog.MessageBox(unread, kValueCaption);
    return false;
  }
  // With "abc" the count is 0: *value stays as it was, the radio is still read and the function
  // returns true.
  if (count == 1) *value = read;
  if (const int checked = CheckedRadio(dialog, radios); checked >= 0) *op = checked;
  return true;
}

}  // namespace

// The options are copied into the member, so the dialog works on its own copy and the caller takes
// the result from there after IDOK.
CAniOp::CAniOp(const std::wstring& animationName, int32_t idOffset, const AniOpOptions& current,
               CWnd* parent)
    : CDialog(kDialog, parent), name(animationName), presetIdOffset(idOffset), options(current) {
  for (const auto& target : {std::pair{kLayerRadios, kLayerList}, std::pair{kFrameRadios, kFrameList}}) {
    int mode = 0;
    // mode++ runs once for each handler as it is built, so the captured flag is fixed: false for
    // the first radio of a list, true for the second and third. The list id is captured by value
    // because target no longer exists when a handler runs.
    for (int id : target.first)
      MapCommand(id, [this, list = target.second, on = UsesList(mode++)] { EnableItem(*this, list, on); });
  }
  MapCommand(1011, [this] { OnPresetLeftToRight(); });
  MapCommand(1015, [this] { OnPresetRightToLeft(); });
}

// In mode 0 a stored list is still put into its edit, but ShowTargetMode has switched that edit
// off.
BOOL CAniOp::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(L"变换动画" + name);
  ShowTargetMode(*this, kLayerRadios, kLayerList, options.layerMode);
  SetDlgItemText(kLayerList, options.layerList);
  ShowTargetMode(*this, kFrameRadios, kFrameList, options.frameMode);
  SetDlgItemText(kFrameList, options.frameList);
  CheckRadio(*this, kIdRadios, options.idOp);
  SetDlgItemText(kIdValue, std::to_wstring(options.idValue));
  CheckRadio(*this, kXRadios, options.xOp);
  SetDlgItemText(kXValue, FloatText(options.xValue));
  CheckRadio(*this, kYRadios, options.yOp);
  SetDlgItemText(kYValue, FloatText(options.yValue));
  return TRUE;
}

// Only the controls change here; options follows when OK reads them, so the user can adjust a
// preset or cancel it. Multiplying x by -1 mirrors it, 12 becoming -12, and adding 0 leaves y
// alone. With a presetIdOffset of 5 one button enters 5 and the other -5. Text in the list edits
// stays but is not parsed in mode 0.
void CAniOp::ApplyPreset(int32_t idOffset) {
  ShowTargetMode(*this, kLayerRadios, kLayerList, 0);
  ShowTargetMode(*this, kFrameRadios, kFrameList, 0);
  CheckRadio(*this, kIdRadios, 0);
  SetDlgItemText(kIdValue, std::to_wstring(idOffset));
  CheckRadio(*this, kXRadios, 1);
  SetDlgItemText(kXValue, L"-1");
  CheckRadio(*this, kYRadios, 0);
  SetDlgItemText(kYValue, L"0");
}

void CAniOp::OnOK() {
  // Layers and frames go through the same check; a row holds what differs between them.
  struct Target {
    std::initializer_list<int> radios;
    int list;
    const wchar_t* unread;
    int32_t* mode;
    std::wstring* text;
  };
  const Target targets[] = {
      {kLayerRadios, kLayerList, L"解析图层号码字符串失败！\n数字请用逗号隔开", &options.layerMode, &options.layerList},
      {kFrameRadios, kFrameList, L"解析帧号码字符串失败！\n数字请用逗号隔开", &options.frameMode, &options.frameList}};
  std::vector<int32_t> numbers;
  for (const Target& target : targets) {
    const int mode = CheckedRadio(*this, target.radios);
    // The list has to parse only in modes 1 and 2, so with mode 0 any text is accepted. The parsed
    // numbers are not used further, as the options keep the text. With no radio checked the mode
    // is negative, which skips the parse and keeps the stored mode.
    if (UsesList(mode) && !ParseNumberList(GetDlgItemText(target.list), numbers)) {
      MessageBox(target.unread, L"文本解析失败");
      return;
    }
    if (mode >= 0) *target.mode = mode;
    *target.text = GetDlgItemText(target.list);
  }
  // The || chain stops at the first false, so one OK shows at most one of these boxes and the
  // edits after it are not read.
  if (!ReadOperation(*this, kIdValue, kIdRadios, L"pid操作数值不能为空", L"pid操作数值解析失败",
                     &options.idValue, &options.idOp) ||
      !ReadOperation(*this, kXValue, kXRadios, L"offset_x操作数值不能为空", L"offset_x操作数值解析失败",
                     &options.xValue, &options.xOp) ||
      !ReadOperation(*this, kYValue, kYRadios, L"offset_y操作数值不能为空", L"offset_y操作数值解析失败",
                     &options.yValue, &options.yOp))
    return;
  EndDialog(IDOK);
}

// --- templates ----------------------------------------------------------------------------------

void RegisterAniEditorDialogTemplates() {
  // ES_NUMBER lets the user type digits only, which suits lengths and layer numbers. Operands that
  // may need a minus sign or a decimal point, as in CAniOp, take kText.
  constexpr DWORD kNumber = ES_NUMBER | WS_BORDER | WS_TABSTOP;
  constexpr DWORD kText = WS_BORDER | WS_TABSTOP;
  // ES_WANTRETURN makes Enter start a new line in the edit instead of pressing the default OK
  // button.
  constexpr DWORD kMultiLine = ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP;
  constexpr DWORD kTab = WS_TABSTOP;
  // The pair is 50 + 4 + 50 = 104 units wide. The callers choose x so that 7 units stay free at
  // the right: 78 + 104 = 182 in a dialog 189 wide.
  auto buttons = [](int x, int y) {
    return std::vector<ControlTemplate>{{IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", x, y, 50, 14},
                                        {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", x + 54, y, 50, 14}};
  };
  // Appends, so the content must be assigned to d.controls first; a later assignment would drop
  // the buttons.
  auto add = [](DialogTemplate& d, std::vector<ControlTemplate> more) {
    d.controls.insert(d.controls.end(), more.begin(), more.end());
  };

  DialogTemplate ani;
  ani.caption = L"添加动画";
  ani.cx = 189;
  ani.cy = 164;
  // Labels and group boxes carry -1 because no code looks them up. The other ids are the ones
  // CNewAni::OnInitDialog and OnOK use, so a change is needed in both places.
  ani.controls = {
      {-1, ControlKind::Static, 0, L"动画名称：", 7, 9, 44, 10},
      {1030, ControlKind::Edit, kText, L"", 54, 7, 128, 12},
      {-1, ControlKind::Static, 0, L"动画长度：", 7, 25, 44, 10},
      {1032, ControlKind::Edit, kNumber, L"", 54, 23, 40, 12},
      {-1, ControlKind::Static, 0, L"图层数量：", 98, 25, 44, 10},
      {1033, ControlKind::Edit, kNumber, L"", 142, 23, 40, 12},
      {-1, ControlKind::Static, 0, L"播放速度：", 7, 41, 44, 10},
      {1031, ControlKind::Edit, kNumber, L"", 54, 39, 40, 12},
      {1101, ControlKind::CheckBox, kTab, L"循环播放", 98, 41, 80, 10},
      {-1, ControlKind::GroupBox, 0, L"着色器图像边界", 7, 58, 175, 76},
      {-1, ControlKind::Static, 0, L"上：", 72, 72, 14, 10},
      {1187, ControlKind::Edit, kNumber, L"", 88, 70, 30, 12},
      {-1, ControlKind::Static, 0, L"左：", 14, 94, 14, 10},
      {1189, ControlKind::Edit, kNumber, L"", 30, 92, 30, 12},
      {-1, ControlKind::Static, 0, L"右：", 130, 94, 14, 10},
      {1188, ControlKind::Edit, kNumber, L"", 146, 92, 30, 12},
      {-1, ControlKind::Static, 0, L"下：", 72, 116, 14, 10},
      {1190, ControlKind::Edit, kNumber, L"", 88, 114, 30, 12},
  };
  add(ani, buttons(78, 143));
  mfc::RegisterDialogTemplate(CNewAni::kDialog, ani);

  DialogTemplate layer;
  layer.caption = L"编辑图层";
  layer.cx = 126;
  layer.cy = 158;
  layer.controls = {
      {-1, ControlKind::Static, 0, L"当前选中的图层号：", 7, 9, 72, 10},
      {1030, ControlKind::Edit, kNumber, L"", 80, 7, 38, 12},
      {-1, ControlKind::GroupBox, 0, L"操作选项", 7, 24, 112, 72},
      {1028, ControlKind::RadioButton, kTab, L"当前位置上方插入", 14, 36, 100, 10},
      {1029, ControlKind::RadioButton, kTab, L"当前位置下方插入", 14, 48, 100, 10},
      {1035, ControlKind::RadioButton, kTab, L"交换图层", 14, 60, 100, 10},
      {1036, ControlKind::RadioButton, kTab, L"复制到图层", 14, 72, 100, 10},
      {1037, ControlKind::RadioButton, kTab, L"删除图层", 14, 84, 100, 10},
      {-1, ControlKind::Static, 0, L"插入数量：", 7, 105, 72, 10},
      {1031, ControlKind::Edit, kNumber, L"", 80, 103, 38, 12},
      {-1, ControlKind::Static, 0, L"目标图层号：", 7, 121, 72, 10},
      {1032, ControlKind::Edit, kNumber, L"", 80, 119, 38, 12},
  };
  // These buttons are wider than the shared pair and fill the row: 7 + 54 + 4 + 54 = 119, with 7
  // left of 126.
  add(layer, {{IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 7, 138, 54, 14},
              {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 65, 138, 54, 14}});
  mfc::RegisterDialogTemplate(CAniEditorLayerEdit::kDialog, layer);

  DialogTemplate hide;
  hide.caption = L"图层隐藏表";
  hide.cx = 194;
  hide.cy = 154;
  hide.controls = {{1030, ControlKind::Edit, kMultiLine, L"", 7, 7, 180, 120}};
  add(hide, buttons(83, 133));
  mfc::RegisterDialogTemplate(CAniEditorHideTable::kDialog, hide);

  DialogTemplate change;
  change.caption = L"修改ID";
  change.cx = 154;
  change.cy = 59;
  change.controls = {
      {-1, ControlKind::Static, 0, L"原ID：", 7, 9, 28, 10},
      {1030, ControlKind::Edit, kNumber, L"", 36, 7, 36, 12},
      {-1, ControlKind::Static, 0, L"目标ID：", 78, 9, 32, 10},
      {1031, ControlKind::Edit, kNumber, L"", 111, 7, 36, 12},
  };
  add(change, buttons(43, 38));
  mfc::RegisterDialogTemplate(CAniEditorChangeID::kDialog, change);

  DialogTemplate op;
  // CAniOp::OnInitDialog replaces this caption with one that holds the animation's name.
  op.caption = L"动画变换选项";
  op.cx = 147;
  op.cy = 281;
  // The radios stand from left to right in the index order of the lists above, so position, index
  // and label have to agree. 1011 and 1015 are the preset buttons bound in the constructor; they
  // fill the form and leave it open.
  op.controls = {
      {-1, ControlKind::GroupBox, 0, L"目标图层", 7, 7, 133, 62},
      {1028, ControlKind::RadioButton, kTab, L"所有图层", 14, 19, 40, 10},
      {1030, ControlKind::RadioButton, kTab, L"排除图层", 56, 19, 40, 10},
      {1029, ControlKind::RadioButton, kTab, L"指定图层", 98, 19, 40, 10},
      {1212, ControlKind::Edit, kMultiLine, L"", 14, 32, 119, 31},
      {-1, ControlKind::GroupBox, 0, L"目标帧", 7, 73, 133, 62},
      {1033, ControlKind::RadioButton, kTab, L"所有帧", 14, 85, 40, 10},
      {1045, ControlKind::RadioButton, kTab, L"排除帧", 56, 85, 40, 10},
      {1034, ControlKind::RadioButton, kTab, L"指定帧", 98, 85, 40, 10},
      {1040, ControlKind::Edit, kMultiLine, L"", 14, 98, 119, 31},
      {-1, ControlKind::GroupBox, 0, L"单元格pid", 7, 139, 133, 34},
      {1035, ControlKind::RadioButton, kTab, L"偏移id数值", 14, 150, 56, 10},
      {1036, ControlKind::RadioButton, kTab, L"指定id数值", 72, 150, 56, 10},
      {1031, ControlKind::Edit, kText, L"", 14, 160, 119, 12},
      {-1, ControlKind::GroupBox, 0, L"单元格offset", 7, 177, 133, 44},
      {1037, ControlKind::RadioButton, kTab, L"x+=", 14, 189, 24, 10},
      {1038, ControlKind::RadioButton, kTab, L"x*=", 40, 189, 24, 10},
      {1039, ControlKind::RadioButton, kTab, L"x=", 66, 189, 22, 10},
      {1032, ControlKind::Edit, kText, L"", 92, 188, 41, 12},
      {1041, ControlKind::RadioButton, kTab, L"y+=", 14, 205, 24, 10},
      {1042, ControlKind::RadioButton, kTab, L"y*=", 40, 205, 24, 10},
      {1043, ControlKind::RadioButton, kTab, L"y=", 66, 205, 22, 10},
      {1044, ControlKind::Edit, kText, L"", 92, 204, 41, 12},
      {-1, ControlKind::GroupBox, 0, L"预设功能", 7, 225, 133, 30},
      {1011, ControlKind::PushButton, kTab, L"l→r(左转右)", 14, 237, 58, 14},
      {1015, ControlKind::PushButton, kTab, L"r→l(右转左)", 76, 237, 58, 14},
  };
  add(op, buttons(36, 260));
  mfc::RegisterDialogTemplate(CAniOp::kDialog, op);
}
