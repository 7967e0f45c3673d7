/*
 * Answers modal calls from queues a test filled beforehand, and operates controls in the user's
 * place. Each responder puts itself in front of the previous one through a shared pointer; its
 * Script methods append to queues that the Take methods empty from the front, returning false when
 * there is no answer. The free functions work without a responder: they send window messages or Qt
 * events, or call the Qt widget's setters. The shared pointer has no lock, so everything belongs
 * on one thread.
 */
#include "platform/mfc/automation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include "platform/mfc/qt_widgets.h"

namespace mfc {

namespace detail {
bool LastKeyConsumed();
// Returned by reference, so the setters below replace or clear the override in place.
std::optional<CPoint>& TestCursor();
std::optional<CRect>& TestWorkArea();
}  // namespace detail

namespace {
// The innermost living responder, null when there is none; not owned.
TestResponder* g_current = nullptr;
}

TestResponder::TestResponder() : previous_(g_current) { g_current = this; }

// Responders must end in the reverse order of their creation. If an outer one ended first, the
// inner one's destructor would put back a pointer to a dead object.
TestResponder::~TestResponder() { g_current = previous_; }

TestResponder* TestResponder::Current() { return g_current; }

void TestResponder::ScriptDialog(UINT templateId, std::function<void(CDialog&)> script) {
  dialogs_[templateId].push_back(std::move(script));
}

void TestResponder::ScriptFileDialog(std::optional<std::wstring> path) { files_.push_back(std::move(path)); }

void TestResponder::ScriptFolderPicker(std::optional<std::wstring> path) {
  folders_.push_back(std::move(path));
}

void TestResponder::ScriptPopupMenu(UINT command) { popupCommands_.push_back(command); }

bool TestResponder::TakeDialogScript(UINT templateId, std::function<void(CDialog&)>* script) {
  // Uses find, so asking for an unknown id adds no entry. A used-up queue stays in the map, hence
  // the second test for empty.
  auto it = dialogs_.find(templateId);
  if (it == dialogs_.end() || it->second.empty()) return false;
  *script = std::move(it->second.front());
  // The script has left the queue before it runs, so one that opens the same dialog again gets the
  // next script.
  it->second.pop_front();
  return true;
}

// Two kinds of "nothing": false means no answer was scripted, while true with nullopt in `path`
// means a scripted cancel.
bool TestResponder::TakeFileDialog(std::optional<std::wstring>* path) {
  if (files_.empty()) return false;
  *path = std::move(files_.front());
  files_.pop_front();
  return true;
}

bool TestResponder::TakeFolderPicker(std::optional<std::wstring>* path) {
  if (folders_.empty()) return false;
  *path = std::move(folders_.front());
  folders_.pop_front();
  return true;
}

bool TestResponder::TakePopupCommand(UINT* command) {
  // Scripted commands come first; the chooser is asked only once they run out. It is given the
  // last entry of `popups`, so a popup must be recorded there before its command is taken. A
  // chosen 0 still returns true.
  if (popupCommands_.empty() && choosePopup && !popups.empty()) {
    *command = choosePopup(popups.back());
    return true;
  }
  if (popupCommands_.empty()) return false;
  *command = popupCommands_.front();
  popupCommands_.pop_front();
  return true;
}

void TestResponder::Fail(const std::string& what) {
  // Recorded before the callback runs, so the entry is there even if the callback throws.
  failures.push_back(what);
  if (onFailure) onFailure(what);
}

bool FireTimer(CWnd& window, UINT_PTR id) {
  if (!window.HasTimer(id)) return false;
  window.SendMessage(WM_TIMER, id, 0);
  return true;
}

void SetCursorPosForTest(std::optional<CPoint> screenPoint) { detail::TestCursor() = screenPoint; }

void SetWorkAreaForTest(std::optional<CRect> area) { detail::TestWorkArea() = area; }

LRESULT SendMouse(CWnd& window, UINT message, CPoint clientPoint, UINT keyFlags) {
  // Each coordinate is cut to 16 bits in two's complement, so x = -5 travels as 0xFFFB and must be
  // sign-extended when unpacked.
  return window.SendMessage(message, keyFlags,
                            MAKELPARAM(WORD(int16_t(clientPoint.x)), WORD(int16_t(clientPoint.y))));
}

LRESULT SendWheel(CWnd& window, short delta, CPoint screenPoint) {
  // The delta goes in the high word, -120 as 0xFF88; the low word, for keys held, is 0.
  return window.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(delta)),
                            MAKELPARAM(WORD(int16_t(screenPoint.x)), WORD(int16_t(screenPoint.y))));
}

bool SendKey(CWnd& window, UINT virtualKey, BYTE mods) {
  QWidget* widget = window.GetWidget();
  if (!widget) return false;
  Qt::KeyboardModifiers modifiers;
  if (mods & FSHIFT) modifiers |= Qt::ShiftModifier;
  if (mods & FCONTROL) modifiers |= Qt::ControlModifier;
  if (mods & FALT) modifiers |= Qt::AltModifier;
  QKeyEvent press(QEvent::KeyPress, detail::QtKeyFromVirtualKey(virtualKey), modifiers);
  // sendEvent delivers before it returns and does not take ownership, so the event can live on the
  // stack and the outcome can be read straight after. No key release follows.
  QApplication::sendEvent(widget, &press);
  return detail::LastKeyConsumed();
}

void ClickButton(CWnd& button) {
  // Qt's click() does nothing on a disabled button, as with a real user.
  if (auto* b = qobject_cast<QAbstractButton*>(button.GetWidget())) b->click();
}

void DoubleClickListItem(CListBox& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
  if (!widget || index < 0 || index >= widget->count()) return;
  // Selection first, then the double-click, which is emitted by hand because no mouse event takes
  // place. If the row is already current, only the double-click is signalled.
  widget->setCurrentRow(index);
  emit widget->itemDoubleClicked(widget->item(index));
}

void UserSelectListItem(CListBox& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
  if (widget && index >= 0 && index < widget->count()) widget->setCurrentRow(index);
}

void UserSelectComboItem(CComboBox& combo, int index) {
  auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
  if (!widget || index < 0 || index >= widget->count()) return;
  widget->setCurrentIndex(index);
  // Qt emits activated only for user choices, not for setCurrentIndex, so it is raised here, even
  // when the index was already current.
  emit widget->activated(index);
}

void UserSelectTreeItem(CTreeCtrl& tree, HTREEITEM item) {
  auto* widget = qobject_cast<QTreeWidget*>(tree.GetWidget());
  // The handle is the item's pointer itself, so it must name a living item of this tree.
  if (widget) widget->setCurrentItem(reinterpret_cast<QTreeWidgetItem*>(item));
}

void UserMoveSlider(CSliderCtrl& slider, int pos) {
  // Qt clamps the value to the slider's range and signals nothing when it does not change.
  if (auto* widget = qobject_cast<QSlider*>(slider.GetWidget())) widget->setValue(pos);
}

bool UserScroll(CWnd& window, int bar, UINT code, int thumb) {
  QWidget* client = window.GetWidget();
  if (!client) return false;
  QScrollBar* target = nullptr;
  // Direct children only, so the scroll bars inside nested controls are not taken for the window's
  // own. isVisibleTo also accepts a bar whose window is not on screen yet.
  for (QScrollBar* b : client->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (b->isVisibleTo(client) && b->orientation() == (bar == SB_VERT ? Qt::Vertical : Qt::Horizontal))
      target = b;
  if (!target) return false;
  switch (code) {
    // triggerAction moves by the bar's own step sizes and stays within its range, as a user's
    // click does.
    case SB_LINEUP: target->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: target->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: target->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: target->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_THUMBTRACK: target->setSliderPosition(thumb); break;
    default: return false;
  }
  return true;
}

void UserTypeText(CEdit& edit, const std::wstring& text) {
  // An edit field is either a single-line or a multi-line widget, so at most one of the two casts
  // succeeds.
  if (auto* line = qobject_cast<QLineEdit*>(edit.GetWidget())) line->setText(detail::ToQ(text));
  if (auto* plain = qobject_cast<QPlainTextEdit*>(edit.GetWidget())) plain->setPlainText(detail::ToQ(text));
}

}  // namespace mfc
