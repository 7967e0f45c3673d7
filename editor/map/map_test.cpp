/*
 * Runs the game from the map editor, either to test the loaded map from the hovered point or to
 * record input for the selected entity. Both commands first read the player type from the settings
 * and then start the game with its arguments as a list. For a recording, OnRecord opens the modal
 * CWaitRecord, whose timer polls the shared block. The words it takes are packed into the entity's
 * arg3 as one undoable change.
 */
#include "editor/map/map_test.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "editor/map/map_editor.h"
#include "editor/map/map_tools.h"
#include "editor/shell/outside_programs.h"
#include "engine/resource/compressed_text.h"
#include "engine/resource/record_handback.h"
#include "platform/win32/shared_memory.h"
#include "platform/win32/text.h"

// The file is read anew on each call, so an edited setting counts from the next command on. Only
// the first top-level element of the name is looked at: if it lacks the attribute, a later one of
// the same name is not tried.
std::optional<std::wstring> ReadPlayerType(CWnd* owner, const std::string& element) {
  std::ifstream in("./data/setting.xml", std::ios::binary);
  if (!in) {
    owner->MessageBox(L"无法读取setting.xml文件", L"载入配置文件失败", MB_OK | MB_ICONERROR);
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tinyxml2::XMLDocument document;
  // Points into the document's own memory, so it is converted to a wide string before the document
  // goes out of scope. It stays null when the text does not parse, which then gives the same box
  // as a missing element.
  const char* type = nullptr;
  if (document.Parse(text.c_str()) == tinyxml2::XML_SUCCESS) {
    for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e;
         e = e->NextSiblingElement()) {
      if (element != e->Name()) continue;
      type = e->Attribute("mychar_player1");
      break;
    }
  }
  // An element without a player type would start the game with none: refused like a missing one.
  if (!type || !*type) {
    owner->MessageBox(win32::Utf8ToWide("配置文件找不到" + element + "元素"), L"读取配置文件设置失败",
                      MB_OK | MB_ICONERROR);
    return std::nullopt;
  }
  return win32::Utf8ToWide(type);
}

// A variable that is set but empty counts as not set.
std::string RecordBlockName() {
  const char* name = std::getenv("TAZZO_RECORD_BLOCK");
  return name && *name ? name : kRecordBlockName;
}

CWaitRecord::CWaitRecord(CWnd* parent) : CDialog(kWaitRecordDialogId, parent) {
  // An OK command does nothing here: OnRecord takes IDOK as a finished wait, so only OnTimer may
  // end the dialog with it.
  MapCommand(IDOK, [] {});
}

CWaitRecord::~CWaitRecord() {
  // After a cancel the timer still runs; after a taken or damaged block OnTimer has stopped it,
  // but timerId keeps its value, hence the HasTimer check.
  if (timerId != 0 && GetSafeHwnd() && HasTimer(timerId)) KillTimer(timerId);
}

BOOL CWaitRecord::OnInitDialog() {
  CDialog::OnInitDialog();
  timerId = SetTimer(kWaitRecordTimerId, kWaitRecordTimerMs);
  return TRUE;
}

void CWaitRecord::OnTimer(UINT_PTR id) {
  if (id == timerId && timerId != 0) {
    std::vector<uint32_t> taken;
    std::string error;
    switch (TakeRecording(taken, &error, RecordBlockName())) {
      case RecordTakeResult::NotReady:
        break;
      case RecordTakeResult::Taken:
        words = std::move(taken);
        // The timer stops before the dialog ends, so no later tick polls a block that was already
        // taken.
        KillTimer(timerId);
        EndDialog(IDOK);
        return;
      case RecordTakeResult::Damaged:
        // Nothing usable will come: the wait ends with an empty recording.
        std::fprintf(stderr, "recording: %s\n", error.c_str());
        words.clear();
        KillTimer(timerId);
        EndDialog(IDOK);
        return;
    }
  }
  CDialog::OnTimer(id);
}

void RegisterWaitRecordTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"等待录制完成";
  dialog.cx = 208;
  dialog.cy = 44;
  dialog.controls = {
      {-1, ControlKind::Static, 0, L"已启动游戏窗口，请在游戏窗口完成录制", 8, 8, 192, 10},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 150, 24, 50, 14},
  };
  mfc::RegisterDialogTemplate(kWaitRecordDialogId, dialog);
}

// --- the commands ---------------------------------------------------------------------------------

namespace {

std::wstring GameProgram() { return TranslateCommandLine(L"tazzo.exe").program; }

// A map test starts with the room unseen until an event fades it in, and only a placed entity
// raises an event (by one of its triggers): without such an entity the room never shows.
bool SomeEntityRaisesAnEvent(const MyMap& map) {
  // Both halves are needed: an entity with an event but none of these flags does not count, nor
  // does one with a flag and an empty event.
  constexpr EntityLoadFlag kTriggers[] = {kFlagTCheck, kFlagTTouch, kFlagTDeath,
                                          kFlagTCrush, kFlagTHurt,  kFlagTDamage};
  for (const auto& [name, layer] : map.layers) {
    for (const auto& placed : layer.Entities()) {
      const auto& entity = placed.second;
      if (!entity.event.empty() &&
          std::any_of(std::begin(kTriggers), std::end(kTriggers),
                      [&](EntityLoadFlag f) { return entity.Has(f); }))
        return true;
    }
  }
  return false;
}

}  // namespace

void CMapEditor::OnTestMap() {
  if (loadedName.empty()) return;
  const std::optional<std::wstring> type = ReadPlayerType(this, "MapTest");
  if (!type) return;
  // The game plays the map as last saved.
  if (!SomeEntityRaisesAnEvent(savedMap))
    Inform(L"地图测试开始时房间是暗的，要由事件执行FAI淡入才会显示；\n"
           L"已保存的地图中没有带触发事件的实体，测试中只会看到HUD。",
           L"地图测试看不到房间");
  RunCommandLine(GameProgram(), {L"MapTest", loadedName, *type, std::to_wstring(canvas.view.hoverX),
                                 std::to_wstring(canvas.view.hoverY)});
}

void CMapEditor::OnSetRecordEnd() {
  recordEndX = canvas.view.hoverX;
  recordEndY = canvas.view.hoverY;
  canvas.Redraw(false);
}

void CMapEditor::OnRecord() {
  // The selected entity is where the recording will be stored, so without one the game is not
  // started.
  if (loadedName.empty() || !SelectedEntity()) return;
  const std::optional<std::wstring> type = ReadPlayerType(this, "Record");
  if (!type) return;
  // A block left by an earlier run would be taken as this run's recording.
  win32::SharedMemory::Unlink(RecordBlockName());
  // The start comes after the unlink; the other way round, the block of the new run could be the
  // one removed.
  RunCommandLine(GameProgram(),
                 {L"Record", loadedName, *type, std::to_wstring(canvas.view.hoverX),
                  std::to_wstring(canvas.view.hoverY), std::to_wstring(recordEndX),
                  std::to_wstring(recordEndY)});
  CWaitRecord wait(this);
  if (wait.DoModal() != IDOK) return;
  // Layer and selection are asked for again, because the modal dialog ran a message loop since the
  // first check.
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer || !SelectedEntity()) return;
  // The size is in bytes: 3 words are passed as 12. A damaged block gets here too, with no words,
  // and its empty encoding replaces arg3.
  const std::wstring packed =
      EncodeCompressedText(wait.words.data(), wait.words.size() * sizeof(uint32_t));
  // Taken before arg3 changes, so that undo brings back the old value.
  layer->dataSet.PushUndo(MyMapLayer::kEntityPart);
  SelectedEntity()->arg3 = packed;
  ShowEntityInfo();
  canvas.ResetPreview();
  RedrawCanvasAndBrush();
}
