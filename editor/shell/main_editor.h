// CMainEditor: the editor's main window (dialog 101). Its modal run is the program's event loop;
// closing it (Enter, Escape, the close box, "退出", a termination signal) ends the program once
// every editor window holding unsaved work has had its save question answered; Cancel in any of
// them keeps the program running with everything as it was.
//
// Its client area is the year calendar with the diary marks and the calendar background, drawn by
// its own renderer. It holds the open settings repository (path, name, author; the repository
// operations are RepositoryDatabase's, on `repositoryPath`), runs New, Open, Close and Repository
// info, remembers the last repository in "lumadex.ini" beside the program (section "LUMADEX",
// key "LastOpenFile"), owns the five editor windows, starts the game and opens the game's settings
// file, and runs a one-second work timer that counts the worked minutes in the caption and asks
// for a rest after 40 minutes. Today's date and the timer's times come from editor_clock.
// Thread: the user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/character_editor.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/repository.h"
#include "editor/shell/world_editor.h"
#include "engine/render/my_dx11_renderer.h"
#include "platform/mfc/mfc.h"

constexpr UINT kMainEditorDialogId = 101;
constexpr UINT kMainEditorIconId = 106;
constexpr UINT kMainEditorMenuId = 105;
constexpr UINT kMainEditorAcceleratorId = 214;
constexpr UINT_PTR kWorkTimerId = 1;

// Commands of menu 105 and accelerator table 214.
constexpr UINT kCmdNewRepository = 40013, kCmdOpenRepository = 40014, kCmdCloseRepository = 40019,
               kCmdCalendarBackground = 40026, kCmdRepositoryInfo = 40035,
               kCmdCharacterEditor = 40038, kCmdWorldEditor = 40061, kCmdTextureIdEditor = 40086,
               kCmdTerrainEditor = 40169, kCmdMapEditor = 40171, kCmdGameSettings = 40209,
               kCmdStartGame = 40224, kCmdPreviousYear = 40258, kCmdNextYear = 40259;

// One day of the shown year: the hit area of its number in client pixels.
struct DayCell {
  DrawRect rect;  // in calendar pixels: client pixels with the calendar scrolled to its origin
  int32_t month = 1;
  int32_t day = 1;
  bool diaryMark = false;
};

// Days in a month of a year (leap years: divisible by 4 and not by 100, or by 400).
int32_t DaysInMonth(int32_t year, int32_t month);
// The weekday of a date: 0 Monday … 6 Sunday.
int32_t Weekday(int32_t year, int32_t month, int32_t day);
// The diary key of a day: "2024-3-5".
std::wstring DiaryKey(int32_t year, int32_t month, int32_t day);

class CMainEditor : public CDialog, public RepositoryDatabase {
 public:
  CMainEditor();
  ~CMainEditor() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Every way out of the program passes here: Enter, and Escape, the close box and "退出".
  void OnOK() override;
  void OnCancel() override;
  // Asks each editor window holding unsaved work its save question, in member order; true when
  // the user cancelled one (or its save failed), or while a dialog runs modally in any window:
  // nothing is closed then.
  bool OfferSaveOfEditors();

  // Opens and remembers the repository at the path. A file that is plainly no repository
  // (IsNoRepository) is refused in a box, "文件%s不是设定仓库\n<why>\n设定仓库没有打开" (caption
  // "打开设定仓库失败"), before anything is written to it; the repository open before stays open
  // and remembered. True when opened.
  bool OpenRepository(const std::wstring& path);
  void UpdateCaption();
  void SetMenuForRepository(bool enabled);
  // Remembers the open repository in the ini file; a failed write is named in a box.
  void SaveLastOpenFile();
  void UpdateWorkTimer();

  // Calendar.
  void DrawCalendar();
  void DrawMonth(float x, float y, int32_t year, int32_t month);
  void RefreshDiaryMarks();
  // Year change: rebuilds the day cells for the new year.
  void ShowYear(int32_t year);

  // Background pictures. A picture is loaded when both its texture and its view exist.
  bool BackgroundLoaded() const { return backgroundTexture && backgroundView; }
  bool PreviewLoaded() const { return previewTexture && previewView; }
  // Empties the slot, then loads the file into it (the slot stays empty when it does not load).
  void LoadPicture(const std::wstring& path, std::shared_ptr<d3d11::Texture2D>* texture,
                   std::shared_ptr<d3d11::ShaderResourceView>* view);
  void DropBackground();
  void DropPreview();
  // The background from the stored "calendar_bk_filename" and "calendar_bk_alpha".
  void LoadBackgroundFromOptions();

  // Sets the check mark of an editor toggle command.
  void SetToggleCheck(UINT command, bool checked);

  // Menu commands.
  void OnNewRepository();
  void OnOpenRepository();
  void OnCloseRepository();
  void OnCalendarBackground();
  void OnRepositoryInfo();
  void OnToggleEditor(UINT command);
  void OnGameSettings();
  void OnStartGame();

  MyDX11Renderer renderer;
  std::shared_ptr<d3d11::Texture2D> backgroundTexture;
  std::shared_ptr<d3d11::ShaderResourceView> backgroundView;
  uint8_t backgroundAlpha = 255;
  std::shared_ptr<d3d11::Texture2D> previewTexture;
  std::shared_ptr<d3d11::ShaderResourceView> previewView;
  uint8_t previewAlpha = 255;
  std::wstring repositoryName, repositoryAuthor;  // the path: RepositoryDatabase::repositoryPath
  // Why the name could not be read when the repository opened (empty: it was read); the caption
  // then says "(仓库名称无法读取：<why>)".
  std::wstring nameReadFailure;
  std::shared_ptr<image::Font> calendarFont;
  GlyphCache glyphCache;
  int32_t shownYear = 0;
  bool rebuildFlag = false;
  std::vector<DayCell> dayCells;
  // The calendar table's row count, shown in the caption; -1 while it could not be read.
  int32_t calendarRowCount = 0;
  // The calendar's scroll position in pixels: a client area smaller than the calendar (a small
  // screen) shows the part from here, with scroll bars to reach the rest.
  int32_t calendarScrollX = 0, calendarScrollY = 0;
  UINT_PTR workTimerId = 0;
  bool reminderOpen = false;  // a box of the work timer (the reminder, a failure) is up: ticks wait
  bool workTimerFailureNamed = false;  // a record the work timer could not write was named
  int64_t workedMinutes = 0;
  CMCEditor characterEditor;
  CWorldEditor worldEditor;
  // Made by the factories of the editors above the shell when installed (MakeEditorWindow); the
  // texture-id editor is a CPidEditorWindow.
  std::unique_ptr<CEditorWindow> textureIdEditor;
  std::unique_ptr<CEditorWindow> terrainEditor;
  std::unique_ptr<CEditorWindow> mapEditor;
  HACCEL accelerators = nullptr;
  CMenu menu;
  // "lumadex.ini" beside the program; tests point it elsewhere before the window is made.
  std::wstring iniPath;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnVScroll(UINT code, UINT position, CWnd* scrollBar) override;
  void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;

 private:
  // The scroll bars for a client area of cx x cy, the scroll position kept inside the calendar.
  void UpdateCalendarScrollBars(int cx, int cy);
  bool ScrollCalendar(int bar, UINT code, UINT position);
  CEditorWindow* EditorOf(UINT command);
  void DrawDiaryMarks();
  void DrawMonths();
};

// The application: starts the main window modally and ends with code 0 when it closes.
class CMyApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};
