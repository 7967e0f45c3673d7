// The map test and the input recording: the game "tazzo" (beside the editor, else on PATH) is
// started in the editor's working folder with ["MapTest", map, player type, x, y] or ["Record",
// map, player type, x, y, end x, end y]; the player type is the "mychar_player1" attribute of the
// first top-level "MapTest" or "Record" element of "./data/setting.xml". The game starts a map
// test with the room unseen until an event fades it in: a test of a map whose saved entities raise
// no event is started after the box that says the room will not show. A recording comes back
// through the shared-memory block of record_handback.h ("Lumadex_Record", or the name in
// TAZZO_RECORD_BLOCK, as the game reads it): CWaitRecord (dialog 225 "等待录制完成") polls it every
// 15 ms until the words are taken or the user cancels.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/mfc.h"

constexpr UINT kWaitRecordDialogId = 225;
constexpr UINT_PTR kWaitRecordTimerId = 1;
constexpr UINT kWaitRecordTimerMs = 15;

// The player type of the top-level element `element` ("MapTest" or "Record") of
// "./data/setting.xml"; nullopt after the box that says why (the file unreadable; no such
// element, or one without a player type).
std::optional<std::wstring> ReadPlayerType(CWnd* owner, const std::string& element);

// The block name both sides use.
std::string RecordBlockName();

class CWaitRecord : public CDialog {
 public:
  explicit CWaitRecord(CWnd* parent = nullptr);
  ~CWaitRecord() override;
  BOOL OnInitDialog() override;
  // The block is polled on every tick of timerId: a recording not yet handed back waits for the
  // next tick; a taken one ends the dialog with OK and the words; a damaged block ends it with OK
  // and no words.
  void OnTimer(UINT_PTR id) override;

  UINT_PTR timerId = 0;
  std::vector<uint32_t> words;
};

// Registers dialog 225.
void RegisterWaitRecordTemplate();
