// The application: QApplication with the key routing, the Qt message box, pickers, the cursor,
// termination signals and the program's run.
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdlib>

#include "platform/mfc/automation.h"
#include "platform/mfc/qt_private.h"
#include "platform/win32/message_box.h"
#include "platform/win32/process.h"

namespace mfc::detail {

BYTE& CurrentKeyModifiers();

namespace {

BYTE ModsOf(Qt::KeyboardModifiers m) {
  BYTE mods = 0;
  if (m & Qt::ShiftModifier) mods |= FSHIFT;
  if (m & Qt::ControlModifier) mods |= FCONTROL;
  if (m & Qt::AltModifier) mods |= FALT;
  return mods;
}

bool g_lastKeyConsumed = false;
std::optional<CPoint> g_testCursor;

// Key presses are offered to the top-level window's PreTranslateMessage before any widget sees
// them (once per press; Qt's own propagation to parents follows only when not consumed).
class Application : public QApplication {
 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      g_lastKeyConsumed = false;
      auto* widget = qobject_cast<QWidget*>(receiver);
      auto* key = static_cast<QKeyEvent*>(e);
      const UINT vk = VirtualKeyFromQt(key->key());
      CWnd* top = widget ? OwnerOf(widget->window()) : nullptr;
      if (top && vk != 0) {
        CWnd* focus = nullptr;
        for (QWidget* w = widget; w && !focus; w = w->parentWidget()) focus = OwnerOf(w);
        MSG msg;
        msg.hwnd = focus ? focus->GetSafeHwnd() : top->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        msg.lParam = 1;
        CurrentKeyModifiers() = ModsOf(key->modifiers());
        const BOOL consumed = top->PreTranslateMessage(&msg);
        CurrentKeyModifiers() = 0;
        if (consumed) {
          g_lastKeyConsumed = true;
          return true;
        }
      }
    }
    return QApplication::notify(receiver, e);
  }
};

Application* g_application = nullptr;

QString QtFilter(const std::wstring& filter) {
  // "Text|*.a;*.b|Other|*.c||" -> "Text (*.a *.b);;Other (*.c)"
  QStringList parts = ToQ(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

}  // namespace

bool LastKeyConsumed() { return g_lastKeyConsumed; }
std::optional<CPoint>& TestCursor() { return g_testCursor; }

}  // namespace mfc::detail

namespace mfc {

void StartApplication(int& argc, char** argv) {
  if (detail::g_application) return;
  detail::g_application = new detail::Application(argc, argv);
  // QApplication adopts the environment's locale; numbers written with "%f" and read back by
  // the XML and data readers need the decimal point.
  std::setlocale(LC_NUMERIC, "C");
}

bool ApplicationStarted() { return detail::g_application != nullptr; }

void InstallQtMessageBox() {
  win32::SetMessageBoxHandler([](const win32::MessageBoxRequest& r) {
    // Over the window the box is about (centred on it), else over the active window.
    QWidget* parent = nullptr;
    if (auto* about = static_cast<CWnd*>(r.owner); about && about->GetWidget())
      parent = about->GetWidget()->window();
    if (!parent || !parent->isVisible()) parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(detail::ToQ(r.caption));
    box.setText(detail::ToQ(r.text));
    switch (r.icon) {
      case win32::MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
      case win32::MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
      case win32::MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
      case win32::MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
      case win32::MsgIcon::None: break;
    }
    switch (r.buttons) {
      case win32::MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case win32::MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case win32::MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case win32::MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return win32::MsgAnswer::Ok;
      case QMessageBox::Yes: return win32::MsgAnswer::Yes;
      case QMessageBox::No: return win32::MsgAnswer::No;
      default:
        return r.buttons == win32::MsgButtons::Ok ? win32::MsgAnswer::Ok : win32::MsgAnswer::Cancel;
    }
  });
}

void ProcessEvents() {
  if (!detail::g_application) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

CWnd* g_closedOnStop = nullptr;
QTimer* g_stopPoll = nullptr;
bool g_actingOnStop = false;

// Whether a modal Qt window other than `window`'s own is up (a box, a picker, a dialog).
bool ModalAbove(CWnd* window) {
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* own = window->GetWidget() ? window->GetWidget()->window() : nullptr;
  return modal != nullptr && modal != own;
}

}  // namespace

void detail::ForgetClosedOnStop(const CWnd* window) {
  if (g_closedOnStop == window) g_closedOnStop = nullptr;
}

void CloseOnTerminationSignal(CWnd* window) {
  win32::InstallTerminationHandlers();
  g_closedOnStop = window;
  if (g_stopPoll || !detail::g_application) return;
  g_stopPoll = new QTimer(detail::g_application);
  g_stopPoll->setInterval(50);
  QObject::connect(g_stopPoll, &QTimer::timeout, g_stopPoll, [] { ActOnTerminationRequest(); });
  g_stopPoll->start();
}

bool ActOnTerminationRequest() {
  CWnd* window = g_closedOnStop;
  if (!window || !window->GetSafeHwnd() || g_actingOnStop || !win32::TerminationRequested())
    return false;
  // The box or dialog in front is the user's to answer first (what a dialog shows is not yet the
  // work, and its caller still runs): the request waits until it is.
  if (win32::MessageBoxesShown() > 0 || ModalAbove(window)) return false;
  const auto* dialog = dynamic_cast<const CDialog*>(window);
  if (OpenModalRuns() > (dialog && dialog->IsModalRunning() ? 1 : 0)) return false;
  if (!win32::TakeTerminationRequest()) return false;
  // A request made while this one's question is up asks again once it is answered.
  g_actingOnStop = true;
  window->SendMessage(WM_CLOSE);
  g_actingOnStop = false;
  return true;
}

namespace {

// Once the main window is shown, draws it into `path` (PNG) and closes it, as its close box
// would: the documentation's picture of the editor (tools/docs-pictures.sh).
void GrabMainWindow(CWinApp& app, QString path) {
  QTimer::singleShot(0, [&app, path] {
    QWidget* widget = app.m_pMainWnd ? app.m_pMainWnd->GetWidget() : nullptr;
    if (!widget || !widget->isVisible()) return GrabMainWindow(app, path);
    if (!widget->window()->grab().save(path, "PNG"))
      win32::ShowMessageBox(L"无法写入 " + detail::FromQ(path), L"Lumadex", win32::MsgButtons::Ok,
                            win32::MsgIcon::Error);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
  });
}

}  // namespace

int RunApplication(CWinApp& app, int& argc, char** argv) {
  StartApplication(argc, argv);
  InstallQtMessageBox();
  if (const char* grab = std::getenv("TAZZO_EDITOR_GRAB"); grab && *grab)
    GrabMainWindow(app, QString::fromLocal8Bit(grab));
  app.InitInstance();
  return app.ExitInstance();
}

}  // namespace mfc

BOOL GetCursorPos(CPoint* point) {
  if (!point) return FALSE;
  if (mfc::detail::TestCursor()) {
    *point = *mfc::detail::TestCursor();
    return TRUE;
  }
  const QPoint p = QCursor::pos();
  *point = CPoint(p.x(), p.y());
  return TRUE;
}

CWinApp::CWinApp() = default;
CWinApp::~CWinApp() = default;
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

// --- pickers ----------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension,
                         const wchar_t* fileName, DWORD, const wchar_t* filter, CWnd* parent)
    : open_(openFileDialog),
      defaultExtension_(defaultExtension ? defaultExtension : L""),
      fileName_(fileName ? fileName : L""),
      filter_(filter ? filter : L""),
      parent_(parent) {}

intptr_t CFileDialog::DoModal() {
  if (mfc::TestResponder* responder = mfc::TestResponder::Current()) {
    responder->fileDialogFolders.push_back(initialFolder_);
    std::optional<std::wstring> path;
    if (!responder->TakeFileDialog(&path)) {
      responder->Fail(open_ ? "an open-file picker has no script" : "a save-file picker has no script");
      return IDCANCEL;
    }
    if (!path) return IDCANCEL;
    path_ = *path;
    return IDOK;
  }
  QWidget* parent = parent_ ? parent_->GetWidget() : nullptr;
  const QString filter = mfc::detail::QtFilter(filter_);
  const QString start = mfc::detail::ToQ(fileName_.empty() ? initialFolder_ : fileName_);
  // A picker runs modally as a dialog does: ways out and stop requests wait for it.
  ++mfc::detail::ModalDepth();
  QString chosen = open_ ? QFileDialog::getOpenFileName(parent, QString(), start, filter)
                         : QFileDialog::getSaveFileName(parent, QString(), start, filter);
  --mfc::detail::ModalDepth();
  if (chosen.isEmpty()) return IDCANCEL;
  if (!open_ && !defaultExtension_.empty() && QFileInfo(chosen).suffix().isEmpty())
    chosen += QLatin1Char('.') + mfc::detail::ToQ(defaultExtension_);
  path_ = mfc::detail::FromQ(chosen);
  return IDOK;
}

std::wstring CFileDialog::GetFileName() const {
  const size_t slash = path_.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path_ : path_.substr(slash + 1);
}

std::wstring CFileDialog::GetFileTitle() const {
  const std::wstring name = GetFileName();
  const size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring CFileDialog::GetFileExt() const {
  const std::wstring name = GetFileName();
  const size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? L"" : name.substr(dot + 1);
}

CFolderPickerDialog::CFolderPickerDialog(const wchar_t* folder, DWORD, CWnd* parent)
    : start_(folder ? folder : L""), parent_(parent) {}

intptr_t CFolderPickerDialog::DoModal() {
  if (mfc::TestResponder* responder = mfc::TestResponder::Current()) {
    std::optional<std::wstring> path;
    if (!responder->TakeFolderPicker(&path)) {
      responder->Fail("a folder picker has no script");
      return IDCANCEL;
    }
    if (!path) return IDCANCEL;
    path_ = *path;
    return IDOK;
  }
  ++mfc::detail::ModalDepth();
  const QString chosen = QFileDialog::getExistingDirectory(
      parent_ ? parent_->GetWidget() : nullptr, QString(), mfc::detail::ToQ(start_));
  --mfc::detail::ModalDepth();
  if (chosen.isEmpty()) return IDCANCEL;
  path_ = mfc::detail::FromQ(chosen);
  return IDOK;
}
