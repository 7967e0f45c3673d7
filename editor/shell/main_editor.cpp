#include "editor/shell/main_editor.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "editor/shell/calendar_background.h"
#include "editor/shell/editor_clock.h"
#include "editor/shell/editor_controls.h"
#include "editor/shell/ini_file.h"
#include "editor/shell/outside_programs.h"
#include "editor/shell/repository_dialogs.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

constexpr wchar_t kNoRepositoryCaption[] = L"设定仓库编辑器（未载入数据库）";
constexpr wchar_t kIniSection[] = L"LUMADEX";
constexpr wchar_t kIniLastOpenFile[] = L"LastOpenFile";
constexpr UINT kRepositoryCommands[] = {kCmdCloseRepository, kCmdCalendarBackground,
                                        kCmdRepositoryInfo, kCmdCharacterEditor, kCmdWorldEditor};

}  // namespace

CMainEditor::CMainEditor()
    : CDialog(kMainEditorDialogId),
      textureIdEditor(MakeEditorWindow(kCmdTextureIdEditor, 145)),
      terrainEditor(MakeEditorWindow(kCmdTerrainEditor, 171)),
      mapEditor(MakeEditorWindow(kCmdMapEditor, 183)),
      iniPath(GetExeFolder() + L"lumadex.ini") {
  MapCommand(kCmdNewRepository, [this] { OnNewRepository(); });
  MapCommand(kCmdOpenRepository, [this] { OnOpenRepository(); });
  MapCommand(kCmdCloseRepository, [this] { OnCloseRepository(); });
  MapCommand(kCmdCalendarBackground, [this] { OnCalendarBackground(); });
  MapCommand(kCmdRepositoryInfo, [this] { OnRepositoryInfo(); });
  for (UINT command : {kCmdCharacterEditor, kCmdWorldEditor, kCmdTextureIdEditor, kCmdTerrainEditor,
                       kCmdMapEditor})
    MapCommand(command, [this, command] { OnToggleEditor(command); });
  MapCommand(kCmdGameSettings, [this] { OnGameSettings(); });
  MapCommand(kCmdStartGame, [this] { OnStartGame(); });
  MapCommand(kCmdNextYear, [this] { ShowYear(shownYear + 1); });
  MapCommand(kCmdPreviousYear, [this] { ShowYear(shownYear - 1); });
}

CMainEditor::~CMainEditor() {
  if (workTimerId) KillTimer(workTimerId);
  calendarFont.reset();
  glyphCache.clear();
  DropBackground();
  DropPreview();
}

BOOL CMainEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  accelerators = LoadAccelerators(kMainEditorAcceleratorId);
  if (menu.LoadMenu(kMainEditorMenuId)) SetMenu(&menu);
  // The client area is 1251 x 942 pixels, the window at the top-left corner of the screen's work
  // area; on a smaller screen the window is shrunk to lie whole inside it, frame included.
  const CRect area = GetWorkArea();
  MoveWindow(area.left, area.top, 1251, 942, TRUE);
  CRect client;
  GetClientRect(&client);
  MoveWindow(area.left, area.top, 1251 + (1251 - client.Width()), 942 + (942 - client.Height()), TRUE);
  FitToWorkArea(this);
  SetIcon(kMainEditorIconId);
  SetWindowText(kNoRepositoryCaption);
  SetMenuForRepository(false);
  renderer.Init(GetSafeHwnd());
  calendarFont = renderer.OpenFont("editor", 28);

  ShowYear(editor_clock::Today().year);

  characterEditor.CreateOwned(this);
  worldEditor.CreateOwned(this);
  textureIdEditor->CreateOwned(this);
  terrainEditor->CreateOwned(this);
  mapEditor->CreateOwned(this);

  if (win32::FileExists(iniPath)) {
    const std::wstring last = ReadIniString(iniPath, kIniSection, kIniLastOpenFile);
    if (!last.empty() && win32::FileExists(last)) OpenRepository(last);
  }
  workTimerId = SetTimer(kWorkTimerId, 1000);
  return TRUE;
}

BOOL CMainEditor::PreTranslateMessage(MSG* msg) {
  if (accelerators && TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CMainEditor::OnOK() {
  if (!OfferSaveOfEditors()) CDialog::OnOK();
}

void CMainEditor::OnCancel() {
  if (!OfferSaveOfEditors()) CDialog::OnCancel();
}

bool CMainEditor::OfferSaveOfEditors() {
  // A dialog open in an editor window (a layer's properties with its live preview, a new map) is
  // not yet the work, and its caller still runs: the way out waits until it is closed.
  if (mfc::OpenModalRuns() > (IsModalRunning() ? 1 : 0)) return true;
  for (UINT command : {kCmdCharacterEditor, kCmdWorldEditor, kCmdTextureIdEditor, kCmdTerrainEditor,
                       kCmdMapEditor}) {
    CEditorWindow* editor = EditorOf(command);
    if (editor && editor->GetSafeHwnd() && editor->OfferSaveBeforeEnd()) return true;
  }
  return false;
}

// --- repository --------------------------------------------------------------------------------------

bool CMainEditor::OpenRepository(const std::wstring& path) {
  // Checked before anything is written to the file or it is remembered: another program's
  // database is refused, and the repository open before stays open.
  RepositoryDatabase candidate;
  candidate.repositoryPath = path;
  std::wstring reason;
  if (candidate.IsNoRepository(&reason)) {
    MessageBox(win32::FormatWide(L"文件%ls不是设定仓库\n%ls\n设定仓库没有打开", path.c_str(), reason.c_str()),
               L"打开设定仓库失败", MB_OK | MB_ICONWARNING);
    return false;
  }
  repositoryPath = path;
  nameReadFailure.clear();
  ReadRepositoryInfo(&repositoryName, &repositoryAuthor, &nameReadFailure);
  LoadBackgroundFromOptions();
  SetMenuForRepository(true);
  SaveLastOpenFile();
  RefreshDiaryMarks();
  UpdateCaption();
  characterEditor.RefreshCharacters();
  worldEditor.LoadWorld();
  DrawCalendar();
  return true;
}

void CMainEditor::UpdateCaption() {
  // A name that could not be read says so, not that the repository has none.
  const std::wstring name = nameReadFailure.empty() ? repositoryName : L"(仓库名称无法读取：" + nameReadFailure + L")";
  // A count that could not be read is read again here (its failure was named when it happened).
  if (calendarRowCount < 0 && !repositoryPath.empty())
    calendarRowCount = TryCountRepositoryRows(RepoTable::Calendar).value_or(-1);
  const std::wstring made =
      calendarRowCount < 0 ? L"(已制作天数无法读取)" : win32::FormatWide(L"(已制作%d天)", calendarRowCount);
  SetWindowText(win32::FormatWide(L"%ls%ls 已工作%lld分钟", name.c_str(), made.c_str(),
                                  static_cast<long long>(workedMinutes)));
}

void CMainEditor::SetMenuForRepository(bool enabled) {
  for (UINT command : kRepositoryCommands)
    menu.EnableMenuItem(command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_DISABLED));
  DrawMenuBar();
}

void CMainEditor::SaveLastOpenFile() {
  // The repository stays open; only the next start's choice is lost, and the user is told so.
  std::wstring why;
  if (!WriteIniString(iniPath, kIniSection, kIniLastOpenFile, repositoryPath, &why)) {
    MessageBox(win32::FormatWide(L"写入文件%ls失败\n%ls\n下次启动时不会打开这个设定仓库", iniPath.c_str(), why.c_str()),
               L"文件写入失败", MB_OK | MB_ICONWARNING);
  }
}

void CMainEditor::OnNewRepository() {
  CNewLX dialog(this);
  // The repository is made before the dialog closes: when it cannot be, the dialog stays open
  // with what was typed. The repository open before stays open, and remembered, until the new
  // one exists.
  dialog.accept = [](CNewLX& d) {
    RepositoryDatabase made;
    made.repositoryPath = d.path;
    std::wstring error;
    if (made.CreateRepositoryTables(d.name, d.author, &error)) return true;
    d.MessageBox(error, L"新建设定仓库失败", MB_OK | MB_ICONINFORMATION);
    return false;
  };
  if (dialog.DoModal() != IDOK) return;
  OpenRepository(dialog.path);
}

void CMainEditor::OnOpenRepository() {
  CFileDialog picker(TRUE, nullptr, nullptr, 0, L"数据库文件(*.db)|*.db|所有文件(*.*)|*.*||", this);
  if (picker.DoModal() != IDOK) return;
  OpenRepository(picker.GetPathName());
}

void CMainEditor::OnCloseRepository() {
  // The texture-id editor's sheet is closed with the repository: its unsaved work is asked about.
  if (textureIdEditor->GetSafeHwnd() && textureIdEditor->OfferSaveBeforeEnd()) return;
  repositoryPath.clear();
  repositoryName.clear();
  nameReadFailure.clear();
  repositoryAuthor.clear();
  SetWindowText(kNoRepositoryCaption);
  DropBackground();
  SetMenuForRepository(false);
  for (DayCell& cell : dayCells) cell.diaryMark = false;
  characterEditor.ShowWindow(SW_HIDE);
  worldEditor.ShowWindow(SW_HIDE);
  if (auto* sheetEditor = dynamic_cast<CPidEditorWindow*>(textureIdEditor.get()))
    sheetEditor->CloseFile();
  textureIdEditor->ShowWindow(SW_HIDE);
  DrawCalendar();
}

void CMainEditor::OnRepositoryInfo() {
  // The dialog shows the name and author as stored now: when they cannot be read (the file
  // locked, or failing) it does not open, so nothing typed over an empty name replaces them.
  std::wstring name, author, reason;
  if (!ReadRepositoryInfo(&name, &author, &reason)) {
    MessageBox(win32::FormatWide(L"读取数据库文件%ls失败\n%ls\n仓库信息不能修改", repositoryPath.c_str(),
                                 reason.c_str()),
               L"文件读取失败", MB_OK | MB_ICONWARNING);
    return;
  }
  repositoryName = std::move(name);
  repositoryAuthor = std::move(author);
  nameReadFailure.clear();
  UpdateCaption();
  CNewLX dialog(this);
  dialog.editMode = true;
  // Stored before the dialog closes: a failed write has named itself and the dialog stays with
  // what was typed; the window shows what is stored.
  dialog.accept = [this](CNewLX& d) {
    ChangeOf change(*this, this);
    return ReplaceRepositoryInfo(d.name, d.author);
  };
  if (dialog.DoModal() != IDOK) return;
  repositoryName = dialog.name;
  repositoryAuthor = dialog.author;
  UpdateCaption();
}

// --- editors and outside programs --------------------------------------------------------------------

CEditorWindow* CMainEditor::EditorOf(UINT command) {
  switch (command) {
    case kCmdCharacterEditor: return &characterEditor;
    case kCmdWorldEditor: return &worldEditor;
    case kCmdTextureIdEditor: return textureIdEditor.get();
    case kCmdTerrainEditor: return terrainEditor.get();
    case kCmdMapEditor: return mapEditor.get();
    default: return nullptr;
  }
}

void CMainEditor::OnToggleEditor(UINT command) {
  CEditorWindow* editor = EditorOf(command);
  if (!editor) return;
  editor->ShowWindow(editor->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CMainEditor::SetToggleCheck(UINT command, bool checked) {
  menu.CheckMenuItem(command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void CMainEditor::OnGameSettings() {
  // The game runs in the working folder, so its settings file is the working folder's.
  std::error_code error;
  std::filesystem::path file = std::filesystem::current_path(error) / "data" / "setting.xml";
  RunCommandLine(win32::FormatWide(L"explorer \"%ls\"", win32::Utf8ToWide(file.string()).c_str()));
}

void CMainEditor::OnStartGame() { RunCommandLine(L"tazzo.exe"); }

// --- work timer --------------------------------------------------------------------------------------

void CMainEditor::OnTimer(UINT_PTR id) {
  if (id == workTimerId && workTimerId != 0 && !repositoryPath.empty()) UpdateWorkTimer();
  CDialog::OnTimer(id);
}

void CMainEditor::UpdateWorkTimer() {
  if (reminderOpen) return;
  // A record the timer cannot write is named once, until one is written again; the next tick
  // tries again and nothing else hangs on it.
  bool written = true;
  if (!TableExists(RepoTable::SportBody)) written = CreateSportTable();
  const int64_t now = editor_clock::Now();
  int64_t lastsport = 0;
  if (ReadLastSport(&lastsport)) {
    const editor_clock::LocalDate last = editor_clock::ToLocalDate(lastsport);
    const editor_clock::LocalDate today = editor_clock::ToLocalDate(now);
    if (last.year != today.year || last.yearDay != today.yearDay) written = DeleteSportRows() && written;
  }
  if (ReadLastSport(&lastsport)) {
    // A last rest stored later than now (the clock set back, another machine's time) counts as
    // none worked yet, never as negative minutes.
    const int64_t elapsed = std::max<int64_t>(now - lastsport, 0);
    workedMinutes = elapsed / 60;
    UpdateCaption();
    if (elapsed > 2399) {
      reminderOpen = true;
      ShowWindow(SW_SHOW);  // to the front, above the editor windows
      MessageBox(win32::FormatWide(L"已经工作了%lld分钟，该休息一下了！", static_cast<long long>(workedMinutes)),
                 L"运动或休息", MB_OK | MB_ICONINFORMATION);
      written = UpdateLastSport(editor_clock::Now()) && written;
      reminderOpen = false;
    }
  } else {
    written = InsertLastSport(now) && written;
  }
  if (written) {
    workTimerFailureNamed = false;
  } else if (!workTimerFailureNamed) {
    // Over the main window, alone: the ticks under it write nothing, so no success in between
    // lets a second box come over it.
    workTimerFailureNamed = true;
    reminderOpen = true;
    ShowWindow(SW_SHOW);
    MessageBox(win32::FormatWide(L"写入数据库文件%ls失败\n工作时间没有记下", repositoryPath.c_str()), L"文件写入失败",
               MB_OK | MB_ICONWARNING);
    reminderOpen = false;
  }
}

// --- window ------------------------------------------------------------------------------------------

void CMainEditor::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) UpdateCalendarScrollBars(cx, cy);
  renderer.Resize(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0)), type == SIZE_MINIMIZED);
  if (renderer.Started()) DrawCalendar();
}

void CMainEditor::OnPaint() { DrawCalendar(); }

void CMainEditor::OnCalendarBackground() {
  const uint8_t remembered = backgroundAlpha;
  CCalendarBK dialog(this);
  // The dialog stores its choice before it ends with OK; a write that failed kept it open. Its
  // failure box stands over this window.
  ChangeOf change(*this, this);
  if (dialog.DoModal() == IDOK) {
    DropPreview();
    LoadBackgroundFromOptions();
  } else {
    DropPreview();
    backgroundAlpha = remembered;
  }
  DrawCalendar();
}

// --- application -------------------------------------------------------------------------------------

BOOL CMyApp::InitInstance() {
  RegisterShellResources();
  auto main = std::make_shared<CMainEditor>();
  m_pMainWnd = main.get();
  mfc::CloseOnTerminationSignal(main.get());
  main->DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
