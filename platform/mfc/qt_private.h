// Inside the window layer: the Qt side of a CWnd, shared by the qt_*.cpp files only.
#pragma once

#include <QEvent>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/mfc.h"

class QMenuBar;
class QScrollBar;

namespace mfc::detail {

struct ScrollState {
  int min = 0, max = 0, pos = 0;
  UINT page = 0;
  int track = 0;  // the thumb position of the scroll message being sent (all 32 bits)
};

// Posted messages travel as this event to the window's receiver.
class MessageEvent : public QEvent {
 public:
  static QEvent::Type Kind();
  MessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(Kind()), message(m), wParam(w), lParam(l) {}
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class Receiver : public QObject {
 public:
  explicit Receiver(CWnd* owner) : owner_(owner) {}
  bool event(QEvent* e) override;

 private:
  CWnd* owner_;
};

struct WindowPrivate {
  explicit WindowPrivate(CWnd* owner);
  ~WindowPrivate();

  CWnd* owner;
  // The client widget (what GetWidget gives); for a top-level dialog `frame` is its window.
  QPointer<QWidget> widget;
  QPointer<QWidget> frame;
  QPointer<QMenuBar> menuBar;
  bool ownsWidget = false;
  ControlKind kind = ControlKind::Frame;
  DWORD style = 0;
  std::unique_ptr<Receiver> receiver;
  std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
  ScrollState vert, horz;
  // The window's own scroll bars, made when a range is first set; shown while they can scroll.
  QPointer<QScrollBar> vertBar, horzBar;
  QImage frameImage;
  bool painting = false;
  // The client size the window was last told of by a size message; a window whose client a
  // renderer draws (it asked the client size) hears of a newer size before it paints.
  QSize reportedSize{-1, -1};
  bool drawnByRenderer = false;
  bool shownOnce = false;
  // The control's own handling of the message being dispatched (see CWnd::Default).
  std::function<void()> defaultAction;
  // Set while code (not the user) changes a control, so it sends no notification.
  int codeChange = 0;
  // Ends the running modal loop of a dialog.
  std::function<void()> quitModal;
  bool childDialog = false;
  // A top-level dialog's first show focuses its first tab stop (OnInitDialog returned TRUE).
  bool focusFirstStop = false;

  static WindowPrivate* Of(CWnd* wnd) { return wnd ? wnd->d_.get() : nullptr; }
  // Points the widget (and its routing) at `wnd`.
  static void Bind(CWnd* wnd, QWidget* widget, CWnd* parent, int id, ControlKind kind, DWORD style);
  // Sends WM_COMMAND (id, code) from a control to its parent.
  static void NotifyCommand(CWnd* control, WORD code);
  static void NotifyParent(CWnd* control, NMHDR* header);
  static void SendShowNotices(CWnd* dialog);
  static void FocusFirstTabStop(CWnd* dialog);
  // Brings a scroll bar widget in line with its state (made on first use), and lays both out.
  static void SyncScrollBar(CWnd* wnd, int bar);
  static void LayoutScrollBars(CWnd* wnd);
  // The client size: the widget less the visible scroll bars.
  static QSize ClientSize(const CWnd* wnd);
  // Dispatches a message with `fallback` as the control's default handling.
  static LRESULT Dispatch(CWnd* wnd, UINT message, WPARAM w, LPARAM l,
                          std::function<void()> fallback);
};

// The CWnd a widget reports to (null for widgets of no window).
CWnd* OwnerOf(const QObject* widget);
void SetOwner(QObject* widget, CWnd* owner);

// Qt key <-> virtual key.
UINT VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtualKey(UINT vk);

// Base units of a template font (pixels per 4 horizontal and 8 vertical dialog units).
void DialogBaseUnits(const std::wstring& fontName, int pointSize, int* baseX, int* baseY);
QFont DialogFont(const std::wstring& fontName, int pointSize);

QString ToQ(const std::wstring& text);
std::wstring FromQ(const QString& text);

// Ordinal comparison after case folding (sorted lists and combo boxes).
int CompareFolded(const QString& a, const QString& b);
// Finds among `count` texts (by `textAt`) from after `startAfter`, wrapping; -1 when none.
int FindFolded(int count, int startAfter, const QString& wanted, bool exact,
               const std::function<QString(int)>& textAt);

// True inside a DoModal that runs the program's loop (the first one).
int& ModalDepth();
// A window going away is no longer closed by a stop request (CloseOnTerminationSignal).
void ForgetClosedOnStop(const CWnd* window);

// The title bar and borders counted around a top-level window: per side the larger of what the
// window system reports for it (nothing before it is first shown, or where the system draws no
// frame) and the layer's estimate of a usual frame, so a window placed before its frame is known
// still fits the screen with it. Zero for a child or a frameless window.
QMargins FrameMargins(const QWidget* window);
// A top-level window's frame rectangle: its geometry (menu bar and client) grown by FrameMargins.
QRect FrameRect(const QWidget* window);
// The work area tests set (mfc::SetWorkAreaForTest), or none.
std::optional<CRect>& TestWorkArea();

}  // namespace mfc::detail
