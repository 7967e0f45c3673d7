// The animation editor's commands that work through its dialogs: adding and editing animations,
// the transform, layer edits, the hide table, id replacement and the preview's background.
#include <algorithm>
#include <climits>
#include <set>

#include "editor/assets/ani_editor.h"
#include "editor/assets/pid_editor.h"

namespace {

// The numbers of 0 .. count - 1 that `mode` picks with `list` (0 all, 1 all but the listed,
// 2 only the listed), each once, ascending; numbers outside 0 .. count - 1 are passed over.
std::set<int32_t> PickIndices(int32_t mode, const std::wstring& list, int32_t count) {
  // The list is parsed in every mode, though mode 0 takes no notice of it. Example with count 4
  // and the listed numbers 3, 1, 3, 9: mode 0 gives 0 1 2 3, mode 1 gives 0 2, mode 2 gives 1 3.
  std::vector<int32_t> listed;
  ParseNumberList(list, listed);
  std::set<int32_t> picked;
  if (mode == 2) {
    for (int32_t n : listed)
      if (n >= 0 && n < count) picked.insert(n);
    return picked;
  }
  for (int32_t n = 0; n < count; ++n) picked.insert(n);
  // Erasing a number that is not in the set does nothing, so this branch needs no range check,
  // unlike mode 2.
  if (mode == 1)
    for (int32_t n : listed) picked.erase(n);
  return picked;
}

// Op 1 multiplies, op 2 keeps the value, and every other op adds. With value 8 and offset 0.5 that
// gives 4, 8 and 8.5.
float ApplyOffsetOp(int32_t op, float value, float offset) {
  switch (op) {
    case 1: return value * offset;
    case 2: return value;
    default: return value + offset;
  }
}

}  // namespace

// The new animation becomes the last child of the selected tree item, or a root item when nothing
// is selected.
void CAniEditor::OnAddAnimation() {
  if (!animations || !GetSafeHwnd()) return;
  HTREEITEM parentItem = tree.GetSelectedItem();
  std::vector<AnimationItem>* siblings = &animations->tree;
  if (parentItem) {
    std::vector<AnimationItem>* list = nullptr;
    size_t index = 0;
    if (!FindDocumentItem(SelectedName(), &list, &index)) return;
    // This points into the document's own tree, so that tree must not be rearranged before the
    // push_back below.
    siblings = &(*list)[index].children;
  }
  CNewAni dialog(&animations->table, this);
  // The name is the table's key and also how a tree item finds its animation, so a taken name ends
  // the command here. Otherwise emplace would keep the old animation while the tree gained a
  // second item of that name.
  if (dialog.DoModal() != IDOK || animations->table.count(dialog.name)) return;
  animations->BeginStep();
  MyAni ani;
  ani.Speed = dialog.speed;
  ani.Loop = dialog.loop;
  ani.Texture_Up = dialog.up;
  ani.Texture_Down = dialog.down;
  ani.Texture_Left = dialog.left;
  ani.Texture_Right = dialog.right;
  // The clamp comes before the cast because a negative number would turn into a huge size_t. A
  // layer count of 3 and a length of 8 give three layers of 8 default frames.
  ani.Layers().assign(size_t(std::max(dialog.layerCount, 0)), MyAniLayer(size_t(std::max(dialog.length, 0))));
  animations->table.emplace(dialog.name, std::move(ani));
  siblings->push_back(AnimationItem{dialog.name, {}});
  animations->EndStep();
  tree.InsertItem(dialog.name, parentItem ? parentItem : TVI_ROOT);
  UpdateEditMenu();
  UpdateCaption();
}

// Fills the dialog from the selected animation, then compares the answer with the old name and
// sizes, so that only what differs is renamed or resized.
void CAniEditor::OnEditAnimation() {
  MyAni* ani = SelectedAni();
  if (!ani) return;
  HTREEITEM item = tree.GetSelectedItem();
  const std::wstring oldName = SelectedName();
  const MyAniLayers& before = ani->Layers();
  const int32_t oldLayers = int32_t(before.size());
  // Layer 0 stands for the length of the whole animation.
  const int32_t oldLength = before.empty() ? 0 : int32_t(before[0].size());
  CNewAni dialog(&animations->table, this);
  dialog.name = oldName;
  dialog.layerCount = oldLayers;
  dialog.length = oldLength;
  dialog.speed = ani->Speed;
  dialog.loop = ani->Loop;
  dialog.up = ani->Texture_Up;
  dialog.down = ani->Texture_Down;
  dialog.left = ani->Texture_Left;
  dialog.right = ani->Texture_Right;
  if (dialog.DoModal() != IDOK) return;
  animations->BeginStep();

  // A rename has to reach the document's tree item, the table key and the control's item text
  // together, since the selected animation is looked up by that text.
  if (dialog.name != oldName) {
    std::vector<AnimationItem>* list = nullptr;
    size_t index = 0;
    if (FindDocumentItem(oldName, &list, &index)) (*list)[index].name = dialog.name;
    // Extracting the node changes its key without copying the layers and frames.
    auto node = animations->table.extract(oldName);
    node.key() = dialog.name;
    animations->table.insert(std::move(node));
    tree.SetItemText(item, dialog.name);
    if (lastSelectedName == oldName) lastSelectedName = dialog.name;
    ani = &animations->table.at(dialog.name);
  }
  // The digits-only edits give no sign; a pasted one counts as none.
  const int32_t layerCount = std::max(dialog.layerCount, 0), length = std::max(dialog.length, 0);
  MyAniLayers& layers = ani->Layers();
  auto resizeFrames = [&] {
    for (MyAniLayer& layer : layers) layer.resize(size_t(length));
    timeLine.SetGrid(length, int32_t(layers.size()));
    timeLine.Render();
  };
  // Layers added by resize start without frames, so the frames are resized even when the length
  // stays the same: going from 2 to 3 layers of length 5, the third grows from 0 to 5 frames here.
  if (layerCount != oldLayers) {
    layers.resize(size_t(layerCount));
    resizeFrames();
  }
  if (length != oldLength) resizeFrames();
  ani->Loop = dialog.loop;
  ani->Speed = dialog.speed;
  ani->Texture_Left = dialog.left;
  ani->Texture_Right = dialog.right;
  ani->Texture_Up = dialog.up;
  ani->Texture_Down = dialog.down;
  // A rename, a size or a setting is one step; nothing changed is none.
  animations->EndStep();
  UpdateEditMenu();
  UpdateCaption();
  RedrawViews();
}

void CAniEditor::OnTransformAnimation() {
  MyAni* ani = SelectedAni();
  if (!ani) return;
  CAniOp dialog(SelectedName(), owner ? owner->sheet.LineShow : 16, transformOptions, this);
  if (dialog.DoModal() != IDOK) return;
  // The options are kept before the check for layers, so an OK on an animation without layers is
  // remembered too.
  transformOptions = dialog.options;
  MyAniLayers& layers = ani->Layers();
  if (layers.empty()) return;
  const AniOpOptions& o = transformOptions;
  animations->BeginStep();
  MyAniLayers& edited = ani->Layers();
  const std::set<int32_t> targetLayers = PickIndices(o.layerMode, o.layerList, int32_t(edited.size()));
  // Columns are picked against layer 0's length; the size check in the loop passes over those that
  // a shorter layer lacks.
  const std::set<int32_t> columns = PickIndices(o.frameMode, o.frameList, int32_t(edited[0].size()));
  for (int32_t l : targetLayers) {
    MyAniLayer& layer = edited[size_t(l)];
    for (int32_t c : columns) {
      if (size_t(c) >= layer.size()) continue;
      MyAniFrame& frame = layer[size_t(c)];
      // idOp 1 sets the id, any other value adds: id 20 with idValue 5 becomes 5 or 25. Since the
      // picked indices are unique, a number listed twice still changes its frame only once.
      frame.id = o.idOp == 1 ? o.idValue : frame.id + o.idValue;
      frame.offx = ApplyOffsetOp(o.xOp, o.xValue, frame.offx);
      frame.offy = ApplyOffsetOp(o.yOp, o.yValue, frame.offy);
    }
  }
  animations->EndStep();
  RedrawViews();
  UpdateEditMenu();
  UpdateCaption();
}

void CAniEditor::OnLayerEdit() {
  if (!GetSafeHwnd() || !tree.GetSelectedItem() || !RequireSheet()) return;
  MyAni* ani = SelectedAni();
  // An undo may have brought back a layer list the timeline was not sized for: look at both.
  if (!ani || timeLine.view.tileCount == 0 || ani->Layers().empty()) {
    MessageBox(L"请先选择一个有效的动画", L"未选择动画", MB_OK | MB_ICONINFORMATION);
    return;
  }
  MyAniLayers& layers = ani->Layers();
  CAniEditorLayerEdit dialog(this);
  dialog.current = timeLine.view.hoverY;
  dialog.layerCount = int32_t(layers.size());
  if (dialog.DoModal() != IDOK) return;
  const int32_t c = dialog.current, t = dialog.target;
  // Both indices must name existing layers, even for operations that use only the current one.
  // Leaving before BeginStep also keeps each begun step paired with its EndStep.
  if (c < 0 || size_t(c) >= layers.size() || t < 0 || size_t(t) >= layers.size()) return;
  const size_t n = layers[0].size();
  const size_t count = size_t(std::max(dialog.insertCount, 0));
  animations->BeginStep();
  switch (dialog.operation) {
    case CAniEditorLayerEdit::kInsertAbove:
      // With layers A B C, current 1 and count 2, inserting above gives A, new, new, B, C;
      // inserting below gives A, B, new, new, C. New layers take layer 0's length.
      layers.insert(layers.begin() + c, count, MyAniLayer(n));
      break;
    case CAniEditorLayerEdit::kInsertBelow:
      layers.insert(layers.begin() + c + 1, count, MyAniLayer(n));
      break;
    case CAniEditorLayerEdit::kSwap:
      std::swap(layers[size_t(c)], layers[size_t(t)]);
      break;
    case CAniEditorLayerEdit::kCopy:
      if (c != t) layers[size_t(t)] = layers[size_t(c)];
      break;
    case CAniEditorLayerEdit::kDelete:
      // Deleting the only layer leaves an empty list, which the check at the top turns away the
      // next time.
      layers.erase(layers.begin() + c);
      break;
    default:
      break;
  }
  animations->EndStep();
  // Swap and copy leave the number of layers alone, so only the other operations size the timeline
  // again.
  if (dialog.operation != CAniEditorLayerEdit::kSwap && dialog.operation != CAniEditorLayerEdit::kCopy) {
    timeLine.SetGrid(int32_t(n), int32_t(layers.size()));
    timeLine.Render();
  }
  UpdateEditMenu();
  UpdateCaption();
  RedrawViews();
}

void CAniEditor::OnHideTable() {
  if (!animations || !RequireSheet()) return;
  CAniEditorHideTable dialog(this);
  dialog.text = animations->hideTableText;
  if (dialog.DoModal() != IDOK) return;
  animations->BeginStep();
  // The text is stored as typed for the next time the dialog opens, and the numbers parsed from it
  // form the hidden set. Both change within one step so that undo keeps them in agreement.
  animations->hideTableText = dialog.text;
  std::vector<int32_t> numbers;
  ParseNumberList(dialog.text, numbers);
  // Without the clear, layers taken out of the text would stay hidden.
  animations->hiddenLayers.clear();
  animations->hiddenLayers.insert(numbers.begin(), numbers.end());
  animations->EndStep();
  UpdateEditMenu();
  UpdateCaption();
  RedrawViews();
}

void CAniEditor::OnChangeId() {
  if (!animations || !RequireSheet()) return;
  CAniEditorChangeID dialog(this);
  if (dialog.DoModal() != IDOK) return;
  // One step over every animation: its undo gives back each frame it changed.
  int32_t replaced = 0;
  animations->BeginStep();
  for (auto& [name, ani] : animations->table) {
    for (MyAniLayer& layer : ani.Layers()) {
      for (MyAniFrame& frame : layer) {
        // Each frame is tested once, so a replaced id is not replaced again. Frames that already
        // had the target id can't be told from the changed ones afterwards; only undo separates
        // them.
        if (frame.id != dialog.source) continue;
        frame.id = dialog.target;
        ++replaced;
      }
    }
  }
  animations->EndStep();
  UpdateEditMenu();
  UpdateCaption();
  RedrawViews();
  MessageBox(L"已替换" + std::to_wstring(replaced) + L"个", L"替换成功", MB_OK | MB_ICONINFORMATION);
}

// These are view settings and not part of the animations, so no undo step is made and the caption
// stays as it is.
void CAniEditor::OnBackgroundSettings() {
  CanvasView& view = preview.view;
  CAniEditorDrawGrid dialog(this);
  dialog.cellW = int32_t(view.tileW);
  dialog.cellH = int32_t(view.tileH);
  dialog.columns = view.columns;
  // The view stores no row count: 40 cells in 8 columns give 5 rows, and zero columns give 0
  // instead of a division by zero.
  dialog.rows = view.columns > 0 ? view.tileCount / view.columns : 0;
  dialog.showCheckerboard = preview.showCheckerboard;
  dialog.showCentreLines = preview.showCentreLines;
  dialog.showEntityBox = preview.showEntityBox;
  dialog.dark = preview.dark;
  if (dialog.DoModal() != IDOK) return;
  view.tileW = float(dialog.cellW);
  view.tileH = float(dialog.cellH);
  view.columns = dialog.columns;
  // The product is taken in 64 bits and capped, as 100000 x 100000 would overflow int32_t.
  view.tileCount = int32_t(std::min<int64_t>(int64_t(dialog.columns) * dialog.rows, INT32_MAX));
  preview.showCheckerboard = dialog.showCheckerboard;
  preview.showCentreLines = dialog.showCentreLines;
  preview.showEntityBox = dialog.showEntityBox;
  preview.dark = dialog.dark;
  // The timeline shares only the checkerboard and the dark setting; centre lines and entity box
  // belong to the preview.
  timeLine.showCheckerboard = dialog.showCheckerboard;
  timeLine.dark = dialog.dark;
  preview.Centre();
  RedrawViews();
}
