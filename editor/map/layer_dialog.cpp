/*
 * Edits the properties of a map layer, with a live preview. LoadFrom copies a layer into the
 * dialog's fields, OnInitDialog shows them, OnOK checks the controls and stores them back, and
 * ApplyTo writes the fields to a layer. Colour and light values have both edits and sliders that
 * update one another; the updating and typing flags keep one handler from undoing another's work.
 * With a preview canvas and layer set, colour and light changes go straight into that layer before
 * OK is pressed.
 */
#include "editor/map/layer_dialog.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>

#include "editor/map/map_canvas.h"
#include "engine/world/game_map.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace {

constexpr LightField kLightFields[5] = {LightField::DayLight, LightField::HueShift,
                                        LightField::SaturationShift, LightField::ValueShift,
                                        LightField::LightConst};

// The controls that belong to kinds, with the kinds each is shown for (bit k: kind k).
struct KindControl {
  int id;
  int kinds;
};
// The masks combine bits: 1 is the main layer, 2 the background and 4 the looping one. The far
// controls have 6, which is 2 + 4, and so serve both of the latter.
constexpr KindControl kKindControls[] = {
    {CNewLayer::kOffXLabel, 2},   {CNewLayer::kOffXEdit, 2},     {CNewLayer::kOffYLabel, 2},
    {CNewLayer::kOffYEdit, 2},    {CNewLayer::kFarLabel, 6},     {CNewLayer::kFarEdit, 6},
    {CNewLayer::kSizeLabel, 1},   {CNewLayer::kWidthEdit, 1},    {CNewLayer::kSizeXLabel, 1},
    {CNewLayer::kHeightEdit, 1},  {CNewLayer::kSpeedLabel, 4},   {CNewLayer::kSpeedHEdit, 4},
    {CNewLayer::kSpeedXLabel, 4}, {CNewLayer::kSpeedVEdit, 4},   {CNewLayer::kLoopHCheck, 4},
    {CNewLayer::kLoopVCheck, 4},  {CNewLayer::kLoopNegCheck, 4},
};

std::wstring FloatText(float value) { return win32::FormatWide(L"%f", double(value)); }

// "%f" as the C library reads it: EOF when the text ends before any character (blanks only);
// 0 when it does not begin with a number (the value is left alone); 1 when read.
int ScanFloat(const std::wstring& text, float* value) { return std::swscanf(text.c_str(), L"%f", value); }

// Reads the leading decimal number: "12a" gives 12, and a text without digits gives 0.
int32_t ReadInt(const std::wstring& text) { return int32_t(std::wcstol(text.c_str(), nullptr, 10)); }

}  // namespace

// Connects controls to handlers by id. The loop index is captured by value, so each handler keeps
// its own channel or field number. Sliders are followed through NM_CUSTOMDRAW, which is sent when
// they are drawn; the handlers therefore run for a drag, for a position set by code and for the
// first painting.
CNewLayer::CNewLayer(CWnd* parent) : CDialog(kNewLayerDialogId, parent), picture(this) {
  MapControlNotify(kMainRadio, BN_CLICKED, [this] { ShowKindControls(0); });
  MapControlNotify(kBackgroundRadio, BN_CLICKED, [this] { ShowKindControls(1); });
  MapControlNotify(kLoopRadio, BN_CLICKED, [this] { ShowKindControls(2); });
  MapControlNotify(kTileSetCombo, CBN_SELCHANGE, [this] { OnTileSetChange(); });
  for (int i = 0; i < 4; ++i) {
    MapControlNotify(kColorEdits[i], EN_CHANGE, [this, i] { OnColorEditChange(i); });
    MapNotify(kColorSliders[i], NM_CUSTOMDRAW, [this, i](NMHDR*, LRESULT*) { OnColorSliderDraw(i); });
  }
  MapControlNotify(kRgbaEdit, EN_CHANGE, [this] { OnRgbaTextChange(); });
  for (int i = 0; i < 5; ++i) {
    MapControlNotify(kLightEdits[i], EN_CHANGE, [this, i] { OnLightEditChange(i); });
    MapNotify(kLightSliders[i], NM_CUSTOMDRAW, [this, i](NMHDR*, LRESULT*) { OnLightSliderDraw(i); });
    MapControlNotify(kLightEdits[i], EN_KILLFOCUS, [this, i] { OnLightEditLeave(i); });
  }
}

// MapW and MapH are left alone here and in ApplyTo: the map's size is not taken from the layer, so
// the caller has to carry it.
void CNewLayer::LoadFrom(const MyMapLayer& layer) {
  Name = layer.Name;
  PxaName = layer.PxaName;
  LayerType = layer.LayerType;
  OffX = layer.OffX;
  OffY = layer.OffY;
  Far = layer.Far;
  LoopH = layer.LoopH;
  LoopV = layer.LoopV;
  LoopNeg = layer.LoopNeg;
  SpeedH = layer.SpeedH;
  SpeedV = layer.SpeedV;
  Order = layer.Order;
  JumpFrame = layer.JumpFrame;
  Color = layer.Color;
  DayLight = layer.DayLight;
  tinyHSV_H = layer.tinyHSV_H;
  tinyHSV_S = layer.tinyHSV_S;
  tinyHSV_V = layer.tinyHSV_V;
  LightConst = layer.LightConst;
  EnableClipZone = layer.EnableClipZone;
  ClipLeft = layer.ClipLeft;
  ClipRight = layer.ClipRight;
  ClipUp = layer.ClipUp;
  ClipDown = layer.ClipDown;
}

// Name is not written, because layers are found in the map by name and a rename concerns the map
// as well. Fields special to one kind are written only for that kind, so a layer changed from
// background to looping keeps its old offsets. Far is written for both of these.
void CNewLayer::ApplyTo(MyMapLayer& layer) const {
  layer.PxaName = PxaName;
  layer.LayerType = LayerType;
  if (LayerType == kParallaxLayer) {
    layer.OffX = OffX;
    layer.OffY = OffY;
    layer.Far = Far;
  } else if (LayerType == kLoopingLayer) {
    layer.LoopH = LoopH;
    layer.LoopV = LoopV;
    layer.LoopNeg = LoopNeg;
    layer.SpeedH = SpeedH;
    layer.SpeedV = SpeedV;
    layer.Far = Far;
  }
  layer.Order = Order;
  layer.JumpFrame = JumpFrame;
  layer.DayLight = DayLight;
  layer.tinyHSV_H = tinyHSV_H;
  layer.tinyHSV_S = tinyHSV_S;
  layer.tinyHSV_V = tinyHSV_V;
  layer.LightConst = LightConst;
  layer.Color = Color;
  layer.EnableClipZone = EnableClipZone;
  layer.ClipLeft = ClipLeft;
  layer.ClipRight = ClipRight;
  layer.ClipUp = ClipUp;
  layer.ClipDown = ClipDown;
}

BOOL CNewLayer::OnInitDialog() {
  CDialog::OnInitDialog();
  // Kept apart because OnOK overwrites Name, while its duplicate check needs the name the layer
  // had on opening.
  openedName_ = Name;
  tileSetCombo.SubclassDlgItem(kTileSetCombo, this);
  // Ranges are set before the positions further down, since a slider limits a position to its
  // current range.
  for (int id : kColorSliders) Slider(id).SetRange(0, 255);
  for (int id : kLightSliders) Slider(id).SetRange(0, 1000);

  // 1. The tile-set picture over the preview group, below its caption.
  if (picture.Create(kPicBoxDialogId, this)) {
    CRect frame;
    GetDlgItem(kPreviewGroup)->GetWindowRect(&frame);
    CPoint topLeft(frame.left, frame.top);
    ScreenToClient(&topLeft);
    // Leaves room for the group's caption in proportion to the display's resolution: 19 pixels at
    // 96 DPI, 28 at 144.
    const int down = int(win32::PrimaryDisplayDpi()) * 20 / 100;
    picture.MoveWindow(topLeft.x, topLeft.y + down, frame.Width(), frame.Height() - down);
    picture.ShowWindow(SW_SHOW);
    if (!PxaName.empty()) picture.SetPicture(win32::FormatWide(L"./data/pxa/%ls.webp", PxaName.c_str()));
  }
  // 2. The terrain groups: "./data/pxa/*.pxa" without the extension.
  std::error_code error;
  // If the folder cannot be opened, the iterator starts at its end and the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(win32::NativePath(L"./data/pxa"), error)) {
    if (entry.is_directory(error) || entry.path().extension() != ".pxa") continue;
    tileSetCombo.AddString(win32::Utf8ToWide(entry.path().stem().string()));
  }
  // 3. Edit mode.
  if (editMode) {
    SetWindowText(L"编辑图层属性");
    SetDlgItemText(kNameEdit, Name);
    if (!PxaName.empty()) tileSetCombo.SetCurSel(tileSetCombo.FindString(0, PxaName));
  }
  // 4. The kind.
  const int radios[3] = {kMainRadio, kBackgroundRadio, kLoopRadio};
  // A LayerType outside 0 to 2 leaves the radio buttons unchecked, and OnOK then asks for a kind
  // unless the user picks one.
  if (LayerType >= 0 && LayerType <= 2) {
    CheckDlgButton(radios[LayerType], BST_CHECKED);
    ShowKindControls(LayerType);
  }
  // 5. The fields; the colour and light edits are filled by their sliders' first drawing.
  SetDlgItemText(kOffXEdit, OffX == 0 ? L"0" : FloatText(-OffX));
  SetDlgItemText(kOffYEdit, OffY == 0 ? L"0" : FloatText(-OffY));
  SetDlgItemText(kFarEdit, FloatText(Far));
  CheckDlgButton(kLoopHCheck, LoopH ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kLoopVCheck, LoopV ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kLoopNegCheck, LoopNeg ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kSpeedHEdit, FloatText(SpeedH));
  SetDlgItemText(kSpeedVEdit, FloatText(SpeedV));
  SetDlgItemText(kWidthEdit, std::to_wstring(MapW));
  SetDlgItemText(kHeightEdit, std::to_wstring(MapH));
  SetDlgItemText(kOrderEdit, FloatText(Order));
  SetDlgItemText(kJumpEdit, std::to_wstring(JumpFrame));
  for (int i = 0; i < 4; ++i) Slider(kColorSliders[i]).SetPos(int((Color >> (8 * i)) & 0xffu));
  // The order must match kLightFields, kLightEdits, kLightSliders and the array in LightValue,
  // which share one index.
  const float lights[5] = {DayLight, tinyHSV_H, tinyHSV_S, tinyHSV_V, LightConst};
  for (int i = 0; i < 5; ++i) Slider(kLightSliders[i]).SetPos(LightSliderPos(kLightFields[i], lights[i]));
  CheckDlgButton(kClipCheck, EnableClipZone ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kClipUpEdit, FloatText(ClipUp));
  SetDlgItemText(kClipDownEdit, FloatText(ClipDown));
  SetDlgItemText(kClipLeftEdit, FloatText(ClipLeft));
  SetDlgItemText(kClipRightEdit, FloatText(ClipRight));
  return TRUE;
}

// Shifts each mask right by the kind and tests the lowest bit. For kind 2 a mask of 6 gives 1 and
// the control shows; a mask of 1 gives 0 and it is hidden. Hidden edits keep their text, so
// switching the kind back and forth loses nothing.
void CNewLayer::ShowKindControls(int kind) {
  for (const KindControl& c : kKindControls)
    if (CWnd* control = GetDlgItem(c.id)) control->ShowWindow((c.kinds >> kind) & 1 ? SW_SHOW : SW_HIDE);
}

// Changes just the picture; PxaName is taken from the combo box in OnOK.
void CNewLayer::OnTileSetChange() {
  const int selected = tileSetCombo.GetCurSel();
  if (selected < 0) return;
  std::wstring text;
  tileSetCombo.GetLBText(selected, text);
  if (!text.empty()) picture.SetPicture(win32::FormatWide(L"./data/pxa/%ls.webp", text.c_str()));
}

// --- colour ---------------------------------------------------------------------------------------

void CNewLayer::PreviewChanged() {
  if (previewCanvas) previewCanvas->Redraw(false);
}

// Builds the colour from the four sliders rather than the edits, because slider positions are
// already within 0 to 255. Red comes from slider 0 and goes to the lowest byte.
void CNewLayer::UpdateRgbaText() {
  uint32_t color = 0;
  for (int i = 0; i < 4; ++i) color |= uint32_t(Slider(kColorSliders[i]).GetPos() & 0xff) << (8 * i);
  // Setting the text sends EN_CHANGE before the call returns. The flag makes OnRgbaTextChange
  // ignore it, or the total would be parsed and written back to the channels it came from.
  updatingRgbaText = true;
  SetDlgItemText(kRgbaEdit, FormatRgbaText(color));
  updatingRgbaText = false;
  if (previewCanvas && previewLayer) {
    previewLayer->Color = color;
    PreviewChanged();
  }
}

void CNewLayer::OnColorEditChange(int channel) {
  if (updatingColorFields) return;
  const std::wstring text = GetDlgItemText(kColorEdits[channel]);
  int value = 0;
  const int read = std::swscanf(text.c_str(), L"%d", &value);
  // An empty or blank edit is a moment in typing, so the slider keeps its position.
  if (text.empty() || read == EOF) return;
  // Text that does not begin with a number counts as 255. A number beyond the range, such as 300,
  // is limited by the slider itself.
  Slider(kColorSliders[channel]).SetPos(read == 1 ? value : 255);
  UpdateRgbaText();
}

void CNewLayer::OnColorSliderDraw(int channel) {
  if (updatingColorFields) return;
  // This write runs OnColorEditChange, which sets the slider to the position it already has, so
  // edit and slider agree afterwards.
  SetDlgItemText(kColorEdits[channel], std::to_wstring(Slider(kColorSliders[channel]).GetPos()));
  UpdateRgbaText();
}

void CNewLayer::OnRgbaTextChange() {
  if (updatingRgbaText) return;
  const std::wstring text = GetDlgItemText(kRgbaEdit);
  if (text.empty()) return;
  const RgbaParse parsed = ParseRgbaPairs(text);
  // One blank pair rejects the whole text, so the pairs before it are not applied either.
  if (parsed.blankPair) return;
  // Writing the channels below would otherwise run their handlers, which would rebuild the total
  // from a mix of old and new channels while the user is still typing it.
  updatingColorFields = true;
  for (int i = 0; i < 4; ++i) {
    // Byte i belongs to channel i: "ff80" sets red to 255, green to 128, and blue and alpha to 0.
    const int byte = int((parsed.color >> (8 * i)) & 0xffu);
    Slider(kColorSliders[i]).SetPos(byte);
    SetDlgItemText(kColorEdits[i], std::to_wstring(byte));
  }
  updatingColorFields = false;
  if (previewCanvas && previewLayer) {
    previewLayer->Color = parsed.color;
    PreviewChanged();
  }
}

// --- light ----------------------------------------------------------------------------------------

float* CNewLayer::LightValue(int field) {
  // Must precede the array, which takes addresses inside the layer. The returned pointer is good
  // for as long as previewLayer is.
  if (!previewLayer) return nullptr;
  float* fields[5] = {&previewLayer->DayLight, &previewLayer->tinyHSV_H, &previewLayer->tinyHSV_S,
                      &previewLayer->tinyHSV_V, &previewLayer->LightConst};
  return fields[field];
}

void CNewLayer::OnLightEditChange(int field) {
  if (updatingLightField_) return;
  const std::wstring text = GetDlgItemText(kLightEdits[field]);
  float value = 0;
  const int read = ScanFloat(text, &value);
  if (text.empty() || read == EOF) return;
  // Text that does not begin with a number stands for the neutral value: 1 for day light, which is
  // field 0, and 0 for the others.
  if (read != 1) value = field == 0 ? 1.0f : 0.0f;
  // The slider may be drawn during SetPos; the flag lets OnLightSliderDraw recognise that and
  // leave the typed text alone.
  typingLightField_ = true;
  Slider(kLightSliders[field]).SetPos(LightSliderPos(kLightFields[field], value));
  typingLightField_ = false;
  // The preview takes the typed value, not the slider's coarser one. Day light 0.1234 moves the
  // slider to 123, which stands for 0.123, yet the layer gets 0.1234.
  if (previewCanvas && LightValue(field)) {
    *LightValue(field) = value;
    PreviewChanged();
  }
}

void CNewLayer::OnLightSliderDraw(int field) {
  // Moved by the change of an edit the user is typing in: writing the slider's rounded value
  // back would replace the text under the typing (0 then ".5" would become "0.000000.5"). The
  // value is written when the user leaves the field.
  if (typingLightField_ && Edit(kLightEdits[field]).HasFocus()) return;
  const float value = LightFromSlider(kLightFields[field], Slider(kLightSliders[field]).GetPos());
  // Keeps the new text from being read back as typing; the round trip through text and truncation
  // could move the slider by a step.
  updatingLightField_ = true;
  SetDlgItemText(kLightEdits[field], FloatText(value));
  updatingLightField_ = false;
  if (previewCanvas && LightValue(field)) {
    *LightValue(field) = value;
    PreviewChanged();
  }
}

// First passes the final text to the slider, then writes the slider's value back, so the text
// takes its usual form: ".5" for day light becomes "0.500000". A value outside the slider's range
// is brought to its limit here. typingLightField_ is false again by the second call, so the early
// return there does not apply.
void CNewLayer::OnLightEditLeave(int field) {
  OnLightEditChange(field);
  const std::wstring text = GetDlgItemText(kLightEdits[field]);
  float value = 0;
  // A text that cannot be read stays for OK to report.
  if (!text.empty() && ScanFloat(text, &value) != EOF) OnLightSliderDraw(field);
}

// --- OK -------------------------------------------------------------------------------------------

namespace {

bool HasMainLayer(const MyMap& map) {
  for (const auto& [name, layer] : map.layers)
    if (layer.LayerType == kMainLayer) return true;
  return false;
}

}  // namespace

// Checks the controls from general to kind-specific and stops at the first problem with one
// message, leaving the dialog open. Fields are stored along the way, so after a failed attempt
// some already hold new values; they form a complete set only once the dialog ends with IDOK.
void CNewLayer::OnOK() {
  auto tell = [this](const std::wstring& text, const wchar_t* caption) {
    MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
  };
  auto missing = [&](const wchar_t* text) { tell(text, L"填写信息未完成"); };
  auto wrong = [&](const wchar_t* text) { tell(text, L"填写信息错误"); };
  // An edit's number: false after the message when it is empty or holds blanks only.
  auto number = [&](int id, float* value, const wchar_t* emptyText, const wchar_t* unreadText) {
    const std::wstring text = GetDlgItemText(id);
    if (text.empty()) {
      missing(emptyText);
      return false;
    }
    // Text such as "abc" is not EOF: it passes, and the field keeps its earlier value.
    if (ScanFloat(text, value) == EOF) {
      wrong(unreadText);
      return false;
    }
    return true;
  };

  const std::wstring name = GetDlgItemText(kNameEdit);
  if (name.empty()) return missing(L"必须填写图层名");
  if (!(editMode && name == openedName_) && ownerMap && ownerMap->layers.count(name))
    return tell(win32::FormatWide(L"已存在图层名：%ls", name.c_str()), L"填写信息无效");
  const int selected = tileSetCombo.GetCurSel();
  if (selected < 0) return missing(L"必须选择一个地形组");
  std::wstring tileSet;
  tileSetCombo.GetLBText(selected, tileSet);
  if (tileSet.empty()) return missing(L"未选择地形组");
  // Stored together once both the name and the tile set have passed.
  Name = name;
  PxaName = tileSet;

  if (!number(kOrderEdit, &Order, L"必须输入顺序值", L"顺序值获取失败")) return;
  const std::wstring jump = GetDlgItemText(kJumpEdit);
  if (jump.empty()) return missing(L"必须输入帧数跳跃值");
  // The game refuses a room whose layer asks for more pre-steps than it runs in a first frame.
  if (std::wcstoll(jump.c_str(), nullptr, 10) > kMaxMapJumpFrames)
    return tell(win32::FormatWide(L"帧数跳跃值不能超过%d", kMaxMapJumpFrames), L"填写信息无效");
  // The limit was tested on a 64-bit number, so a large positive entry cannot wrap into a small
  // one here.
  JumpFrame = ReadInt(jump);
  const std::wstring rgba = GetDlgItemText(kRgbaEdit);
  if (rgba.empty()) return missing(L"必须输入RGBA染色值(十六进制)");
  if (!number(kDayLightEdit, &DayLight, L"必须输入天光值", L"天光值获取失败")) return;
  if (!number(kHueEdit, &tinyHSV_H, L"必须输入H色调值", L"H色调值获取失败")) return;
  if (!number(kSaturationEdit, &tinyHSV_S, L"必须输入S饱和度值", L"S饱和度值获取失败")) return;
  if (!number(kValueEdit, &tinyHSV_V, L"必须输入V亮度值", L"V亮度值获取失败")) return;
  if (!number(kLightConstEdit, &LightConst, L"必须输入它层照亮比例值", L"它层照亮比例值获取失败"))
    return;
  const bool clip = IsDlgButtonChecked(kClipCheck) == BST_CHECKED;
  // Up, down, left, right: the message and value tables below use the same order.
  const int clipEdits[4] = {kClipUpEdit, kClipDownEdit, kClipLeftEdit, kClipRightEdit};
  // With clipping off the four edits are neither checked nor read, and the old bounds stay in the
  // fields.
  if (clip) {
    const wchar_t* const emptyTexts[4] = {L"必须输入上方裁剪位", L"必须输入下方裁剪位",
                                          L"必须输入左方裁剪位", L"必须输入右方裁剪位"};
    for (int i = 0; i < 4; ++i)
      if (GetDlgItemText(clipEdits[i]).empty()) return missing(emptyTexts[i]);
  }
  // Blanks alone pass the empty test above and give colour 0.
  Color = ParseRgbaText(rgba);
  EnableClipZone = clip;
  if (clip) {
    float* const values[4] = {&ClipUp, &ClipDown, &ClipLeft, &ClipRight};
    const wchar_t* const unreadTexts[4] = {L"剪切区域（上）值获取失败", L"剪切区域（下）值获取失败",
                                           L"剪切区域（左）值获取失败", L"剪切区域（右）值获取失败"};
    for (int i = 0; i < 4; ++i)
      if (ScanFloat(GetDlgItemText(clipEdits[i]), values[i]) == EOF) return wrong(unreadTexts[i]);
  }

  // Together with `read` this splits what `number` does in one go, so a kind's empty edits are
  // reported before any of its values is read.
  auto needed = [&](int id, const wchar_t* emptyText) {
    if (!GetDlgItemText(id).empty()) return true;
    missing(emptyText);
    return false;
  };
  auto read = [&](int id, float* value, const wchar_t* unreadText) {
    if (ScanFloat(GetDlgItemText(id), value) != EOF) return true;
    wrong(unreadText);
    return false;
  };
  // Only the chosen kind's edits are checked; the others are hidden, and a complaint about them
  // would puzzle the user.
  if (IsDlgButtonChecked(kMainRadio) == BST_CHECKED) {
    // A map has one main layer: the game draws and collides with one.
    if (mainLayerTaken && !editMode && ownerMap && HasMainLayer(*ownerMap))
      return tell(L"地图已有主层，不能再添加主层", L"填写信息无效");
    if (!needed(kWidthEdit, L"必须输入地图宽度") || !needed(kHeightEdit, L"必须输入地图高度")) return;
    // Text without digits reads as 0 and is caught by the tests that follow.
    const int32_t w = ReadInt(GetDlgItemText(kWidthEdit)), h = ReadInt(GetDlgItemText(kHeightEdit));
    // The game refuses a map without width or height.
    if (w <= 0) return tell(L"地图宽度必须大于0", L"填写信息无效");
    if (h <= 0) return tell(L"地图高度必须大于0", L"填写信息无效");
    MapW = w;
    MapH = h;
    LayerType = kMainLayer;
  } else if (IsDlgButtonChecked(kBackgroundRadio) == BST_CHECKED) {
    if (!needed(kOffXEdit, L"必须输入x偏移值") || !needed(kOffYEdit, L"必须输入y偏移值") ||
        !needed(kFarEdit, L"必须输入far值"))
      return;
    // The locals start from the values as shown, with the sign turned. With OffX at -5, x starts
    // at 5; if the text has no number, x stays 5 and OffX becomes -5 again. They also keep a
    // failed later edit from leaving just one offset changed.
    float x = -OffX, y = -OffY, far = Far;
    if (!read(kOffXEdit, &x, L"X偏移数值获取失败") || !read(kOffYEdit, &y, L"Y偏移数值获取失败") ||
        !read(kFarEdit, &far, L"透视跟随移动z值获取失败"))
      return;
    // The stored offsets are the shown ones negated; a shown 0 stays 0 (not "-0" in the file).
    OffX = 0.0f - x;
    OffY = 0.0f - y;
    Far = far;
    LayerType = kParallaxLayer;
  } else if (IsDlgButtonChecked(kLoopRadio) == BST_CHECKED) {
    if (!needed(kSpeedHEdit, L"必须输入水平平移速度") || !needed(kSpeedVEdit, L"必须输入垂直平移速度") ||
        !needed(kFarEdit, L"必须输入far值"))
      return;
    if (!read(kSpeedHEdit, &SpeedH, L"水平循环速度值获取失败") ||
        !read(kSpeedVEdit, &SpeedV, L"垂直循环速度值获取失败") ||
        !read(kFarEdit, &Far, L"透视跟随移动z值获取失败"))
      return;
    // The looping flags are taken after the speeds and Far have been read, so a failed number
    // leaves them unchanged.
    LoopH = IsDlgButtonChecked(kLoopHCheck) == BST_CHECKED;
    LoopV = IsDlgButtonChecked(kLoopVCheck) == BST_CHECKED;
    LoopNeg = IsDlgButtonChecked(kLoopNegCheck) == BST_CHECKED;
    LayerType = kLoopingLayer;
  } else {
    return missing(L"未选择图层类型");
  }
  // Reached when every check has passed; the caller can then use ApplyTo.
  EndDialog(IDOK);
}

// --- template -------------------------------------------------------------------------------------

void RegisterNewLayerTemplate() {
  using C = CNewLayer;
  // Positions and sizes are dialog units, which follow the dialog's font, while OnInitDialog
  // places the picture in pixels.
  DialogTemplate d;
  d.caption = L"新建图层";
  d.cx = 460;
  d.cy = 300;
  const DWORD tab = WS_TABSTOP;
  // The 2 added to y centres a label 10 units high beside an edit of 14 in the same row.
  auto label = [&](int id, const wchar_t* text, int x, int y, int w) {
    d.controls.push_back({id, ControlKind::Static, 0, text, x, y + 2, w, 10});
  };
  // Integer edits pass ES_NUMBER, which limits typing to digits. Edits for fractions go without
  // it, because they need a point and perhaps a minus sign.
  auto edit = [&](int id, int x, int y, int w, DWORD style = 0) {
    d.controls.push_back({id, ControlKind::Edit, tab | style, L"", x, y, w, 14});
  };
  label(-1, L"图层名：", 7, 7, 50);
  edit(C::kNameEdit, 60, 7, 150);
  label(-1, L"图层地形组：", 7, 25, 50);
  // The height of 100 includes the dropped-down list, not just the closed box.
  d.controls.push_back({C::kTileSetCombo, ControlKind::ComboBox, tab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL,
                        L"", 60, 25, 150, 100});
  d.controls.push_back({-1, ControlKind::GroupBox, 0, L"图层类型", 7, 43, 203, 28});
  d.controls.push_back({C::kMainRadio, ControlKind::RadioButton, tab, L"主层", 12, 55, 50, 10});
  d.controls.push_back({C::kBackgroundRadio, ControlKind::RadioButton, tab, L"背景层", 70, 55, 50, 10});
  d.controls.push_back({C::kLoopRadio, ControlKind::RadioButton, tab, L"循环背景层", 128, 55, 70, 10});
  label(C::kOffXLabel, L"x偏移：", 7, 77, 40);
  edit(C::kOffXEdit, 50, 77, 55);
  label(C::kOffYLabel, L"y偏移：", 110, 77, 40);
  edit(C::kOffYEdit, 150, 77, 55);
  label(C::kFarLabel, L"透视跟随移动z值：", 7, 95, 80);
  edit(C::kFarEdit, 90, 95, 60);
  label(C::kSizeLabel, L"地图尺寸：", 7, 113, 50);
  edit(C::kWidthEdit, 60, 113, 60, ES_NUMBER);
  label(C::kSizeXLabel, L"x", 124, 113, 8);
  edit(C::kHeightEdit, 134, 113, 60, ES_NUMBER);
  label(C::kSpeedLabel, L"循环速度：", 7, 131, 50);
  edit(C::kSpeedHEdit, 60, 131, 60);
  label(C::kSpeedXLabel, L"x", 124, 131, 8);
  edit(C::kSpeedVEdit, 134, 131, 60);
  d.controls.push_back({C::kLoopHCheck, ControlKind::CheckBox, tab, L"水平循环", 7, 149, 60, 10});
  d.controls.push_back({C::kLoopVCheck, ControlKind::CheckBox, tab, L"垂直循环", 70, 149, 60, 10});
  d.controls.push_back({C::kLoopNegCheck, ControlKind::CheckBox, tab, L"单循环另一侧显示", 133, 149, 80, 10});
  d.controls.push_back({-1, ControlKind::GroupBox, 0, L"通用", 7, 163, 203, 44});
  label(-1, L"图层z顺序：", 12, 175, 50);
  edit(C::kOrderEdit, 70, 175, 60);
  label(-1, L"帧数跳跃：", 12, 191, 50);
  edit(C::kJumpEdit, 70, 191, 60, ES_NUMBER);
  d.controls.push_back({-1, ControlKind::GroupBox, 0, L"颜色调整（不影响实体）", 217, 7, 236, 92});
  const wchar_t* colorLabels[4] = {L"红(R)：", L"绿(G)：", L"蓝(B)：", L"透明度(A)："};
  for (int i = 0; i < 4; ++i) {
    label(-1, colorLabels[i], 222, 19 + 16 * i, 45);
    edit(C::kColorEdits[i], 270, 19 + 16 * i, 35, ES_NUMBER);
    // Edit and slider share a row, 16 units apart from the next: red is at y 19 and alpha at 67.
    d.controls.push_back({C::kColorSliders[i], ControlKind::Slider, tab, L"", 310, 19 + 16 * i, 138, 14});
  }
  label(-1, L"总值(RGBA)：", 222, 83, 45);
  edit(C::kRgbaEdit, 270, 83, 80);
  d.controls.push_back({-1, ControlKind::GroupBox, 0, L"光照（只是该层的光线）", 217, 103, 236, 92});
  const wchar_t* lightLabels[5] = {L"天光：", L"色调(H)：", L"饱和度(S)：", L"亮度(V)：",
                                   L"来自其他层光的照亮比例："};
  for (int i = 0; i < 5; ++i) {
    // The longest caption, "来自其他层光的照亮比例：", sets the label column's width.
    label(-1, lightLabels[i], 222, 115 + 16 * i, 85);
    edit(C::kLightEdits[i], 310, 115 + 16 * i, 50);
    d.controls.push_back({C::kLightSliders[i], ControlKind::Slider, tab, L"", 363, 115 + 16 * i, 85, 14});
  }
  // OnInitDialog measures this group to place the picture window over it, so moving or resizing it
  // here moves the picture too.
  d.controls.push_back({C::kPreviewGroup, ControlKind::GroupBox, 0, L"图像预览", 7, 211, 203, 82});
  d.controls.push_back({-1, ControlKind::GroupBox, 0, L"绘制剪切区域", 217, 199, 236, 76});
  d.controls.push_back({C::kClipCheck, ControlKind::CheckBox, tab, L"启用绘制剪切区域", 222, 211, 100, 10});
  const int clipEdits[4] = {C::kClipUpEdit, C::kClipDownEdit, C::kClipLeftEdit, C::kClipRightEdit};
  const wchar_t* clipLabels[4] = {L"上：", L"下：", L"左：", L"右："};
  for (int i = 0; i < 4; ++i) {
    // The remainder picks the column and the quotient the row: up and down share the row at 225,
    // left and right the one at 243. Index 2, left, lands at x 222, y 243.
    label(-1, clipLabels[i], 222 + 115 * (i % 2), 225 + 18 * (i / 2), 20);
    edit(clipEdits[i], 245 + 115 * (i % 2), 225 + 18 * (i / 2), 80);
  }
  d.controls.push_back({IDOK, ControlKind::DefPushButton, tab, L"确定", 348, 279, 50, 14});
  d.controls.push_back({IDCANCEL, ControlKind::PushButton, tab, L"取消", 403, 279, 50, 14});
  mfc::RegisterDialogTemplate(kNewLayerDialogId, d);
}
