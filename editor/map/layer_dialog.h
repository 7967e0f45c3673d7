// CNewLayer (dialog 190 "新建图层"; "编辑图层属性" in edit mode): the settings of one map layer —
// name, terrain group, kind (main, background, looping background) and the drawing, colour,
// light and clip settings. The caller fills the members (for a main layer the map's size), runs
// DoModal and on IDOK reads the settings back; OK checks the entries in a fixed order with an
// information box each and keeps the dialog open on the first failure.
//
// Colour: four byte edits with sliders and the RGBA text "rrggbbaa" follow one another. Light:
// five edits with sliders (DayLight and LightConst as value x 1000, the H, S and V shifts as
// (value + 1) x 500). While an existing layer is edited, `previewLayer` takes the colour and the
// five light values at once and `previewCanvas` redraws; the caller restores them on Cancel.
// A new name must not be another layer's of `ownerMap`; the layer's name as it was when the
// dialog opened is always spared.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "editor/map/layer_colour.h"
#include "editor/map/my_map.h"
#include "editor/shell/editor_controls.h"
#include "platform/mfc/mfc.h"

constexpr UINT kNewLayerDialogId = 190;

class CMapEditorDraw;

class CNewLayer : public CDialog {
 public:
  enum : int {
    kNameEdit = 1160, kTileSetCombo = 1032, kMainRadio = 1028, kBackgroundRadio = 1029,
    kLoopRadio = 1035, kOffXLabel = 1169, kOffXEdit = 1162, kOffYLabel = 1170, kOffYEdit = 1163,
    kFarLabel = 1171, kFarEdit = 1158, kSizeLabel = 1167, kWidthEdit = 1033, kSizeXLabel = 1168,
    kHeightEdit = 1034, kSpeedLabel = 1172, kSpeedHEdit = 1036, kSpeedXLabel = 1173,
    kSpeedVEdit = 1037, kLoopHCheck = 1159, kLoopVCheck = 1164, kLoopNegCheck = 1216,
    kOrderEdit = 1165, kJumpEdit = 1166, kREdit = 1192, kGEdit = 1193, kBEdit = 1194, kAEdit = 1195,
    kRSlider = 1196, kGSlider = 1197, kBSlider = 1199, kASlider = 1200, kRgbaEdit = 1198,
    kDayLightEdit = 1201, kDayLightSlider = 1202, kHueEdit = 1203, kHueSlider = 1204,
    kSaturationEdit = 1205, kSaturationSlider = 1206, kValueEdit = 1207, kValueSlider = 1208,
    kLightConstEdit = 1209, kLightConstSlider = 1210, kPreviewGroup = 1174, kClipCheck = 1182,
    kClipUpEdit = 1183, kClipDownEdit = 1184, kClipLeftEdit = 1185, kClipRightEdit = 1186
  };
  static constexpr int kColorEdits[4] = {kREdit, kGEdit, kBEdit, kAEdit};
  static constexpr int kColorSliders[4] = {kRSlider, kGSlider, kBSlider, kASlider};
  static constexpr int kLightEdits[5] = {kDayLightEdit, kHueEdit, kSaturationEdit, kValueEdit,
                                         kLightConstEdit};
  static constexpr int kLightSliders[5] = {kDayLightSlider, kHueSlider, kSaturationSlider,
                                           kValueSlider, kLightConstSlider};

  explicit CNewLayer(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Shows the controls of one kind (0 main, 1 background, 2 looping) and hides the other kinds'.
  void ShowKindControls(int kind);
  void OnTileSetChange();
  void OnColorEditChange(int channel);
  void OnColorSliderDraw(int channel);
  void OnRgbaTextChange();
  void UpdateRgbaText();
  // A light edit's text, read at every change: it moves the slider (and the preview); while the
  // edit has the keyboard focus the slider does not write its rounded value back over the text
  // being typed.
  void OnLightEditChange(int field);
  // The slider's value written into its edit as "%f"; also when the user leaves the edit, so the
  // field then shows the value the slider holds.
  void OnLightSliderDraw(int field);
  void OnLightEditLeave(int field);

  CEdit& Edit(int id) { return *static_cast<CEdit*>(GetDlgItem(id)); }
  CSliderCtrl& Slider(int id) { return *static_cast<CSliderCtrl*>(GetDlgItem(id)); }
  CComboBox tileSetCombo;
  CMyPicBox picture;

  bool editMode = false;
  // Set by the caller that adds a layer to a map that has its main layer: the main kind is refused.
  bool mainLayerTaken = false;
  std::wstring Name, PxaName;
  int32_t LayerType = 0;
  float OffX = 0, OffY = 0, Far = 0;
  bool LoopH = false, LoopV = false, LoopNeg = false;
  float SpeedH = 0, SpeedV = 0;
  int32_t MapW = 40, MapH = 23;  // the caller sets the map's size; a new map's until then
  float Order = 100.0f;
  int32_t JumpFrame = 0;
  uint32_t Color = 4294967295u;
  float DayLight = 1.0f;
  float tinyHSV_H = 0, tinyHSV_S = 0, tinyHSV_V = 0;
  float LightConst = 1.0f;
  bool EnableClipZone = false;
  float ClipLeft = 0, ClipRight = 0, ClipUp = 0, ClipDown = 0;
  const MyMap* ownerMap = nullptr;
  MyMapLayer* previewLayer = nullptr;
  CMapEditorDraw* previewCanvas = nullptr;
  bool updatingRgbaText = false;
  bool updatingColorFields = false;

  // Copies every setting of `layer` in (edit mode: also the preview links are the caller's).
  void LoadFrom(const MyMapLayer& layer);
  // Writes the settings of the chosen kind and those of every kind to `layer` (PxaName,
  // LayerType included); the map size stays the caller's.
  void ApplyTo(MyMapLayer& layer) const;

 private:
  float* LightValue(int field);
  void PreviewChanged();
  std::wstring openedName_;
  // Set while a light slider writes its own value into its edit: the edit then has nothing new.
  bool updatingLightField_ = false;
  // Set while an edit's own change moves its slider: the text stays as typed.
  bool typingLightField_ = false;
};

// Registers dialog 190.
void RegisterNewLayerTemplate();
