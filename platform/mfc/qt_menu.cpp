// Menus, the resource registries, accelerators and popup tracking.
#include <QMenu>
#include <QMenuBar>

#include "platform/mfc/automation.h"
#include "platform/mfc/qt_private.h"

namespace mfc::detail {

// Keeps menus as trees of nodes and fills Qt menus from them, beside tables of dialog, menu and
// accelerator templates registered by number. CMenu calls touch only the nodes; bar popups are
// refilled at each opening, so a changed check mark or greyed state shows up then. Submenus are
// shared by pointer, so the CMenu handed out for a popup edits the very node its parent shows.
// Commands reach the owner window as WM_COMMAND, from a clicked item, a tracked popup or a
// matching key. A template has to be registered before it can be loaded.
struct MenuNode {
  struct Item {
    UINT id = 0;
    std::wstring caption;
    UINT state = 0;  // MF_GRAYED | MF_CHECKED
    bool separator = false;
    // When set, FindItem by command and GetMenuItemID treat the item as having no command of its
    // own.
    std::shared_ptr<MenuNode> popup;
  };
  std::vector<Item> items;
};

namespace {

std::shared_ptr<MenuNode> NodeFromTemplate(const std::vector<MenuItemTemplate>& items) {
  auto node = std::make_shared<MenuNode>();
  for (const MenuItemTemplate& t : items) {
    MenuNode::Item item;
    item.id = t.id;
    item.caption = t.caption;
    item.state = t.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.separator = t.separator;
    // An empty popup list means no popup, so such an entry loads as a plain command. The recursion
    // builds new nodes, so two menus loaded from one template do not share check marks or greyed
    // states.
    if (!t.popup.empty()) item.popup = NodeFromTemplate(t.popup);
    node->items.push_back(std::move(item));
  }
  return node;
}

// The item of a command (searching popups) or of a position.
MenuNode::Item* FindItem(MenuNode* node, UINT item, UINT flags) {
  if (!node) return nullptr;
  // A position counts separators and stays on this level: with five items, 0 to 4 are valid and 5
  // gives null. The pointer leads into the vector, so appending an item can invalidate it.
  if (flags & MF_BYPOSITION) return item < node->items.size() ? &node->items[item] : nullptr;
  for (MenuNode::Item& entry : node->items) {
    // Depth first in menu order, so the first of two items with the same id wins.
    if (!entry.separator && !entry.popup && entry.id == item) return &entry;
    if (entry.popup)
      if (MenuNode::Item* found = FindItem(entry.popup.get(), item, flags)) return found;
  }
  return nullptr;
}

// Fills a Qt menu from a node; chosen commands go to `owner` as WM_COMMAND.
void FillQtMenu(QMenu* menu, const std::shared_ptr<MenuNode>& node, CWnd* owner, UINT* chosen) {
  // Bar popups are filled again at each opening; without this their entries would pile up.
  menu->clear();
  for (const MenuNode::Item& item : node->items) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    const QString caption = ToQ(item.caption);
    if (item.popup) {
      QMenu* sub = menu->addMenu(caption);
      std::shared_ptr<MenuNode> child = item.popup;
      FillQtMenu(sub, child, owner, chosen);
      sub->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
      continue;
    }
    // The text after a tab is shown as the key; no key is bound from a caption.
    QAction* action = menu->addAction(caption);
    action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
    // Only a checked item is made checkable. A click may toggle Qt's own mark, but the node's
    // state is untouched and decides again at the next fill.
    action->setCheckable(item.state & MF_CHECKED);
    action->setChecked(item.state & MF_CHECKED);
    action->setData(item.id);  // the command, for tests that choose an item by it
    // The lambda runs long after this loop, when the item may be gone, so it takes a copy of the
    // id.
    const UINT id = item.id;
    // With `chosen` given, the id is only stored and TrackPopupMenu sends the command afterwards;
    // sending it here too would deliver it twice. The pointer has to outlive the menu.
    if (chosen) {
      QObject::connect(action, &QAction::triggered, menu, [chosen, id] { *chosen = id; });
    } else {
      QObject::connect(action, &QAction::triggered, menu, [owner, id] {
        // Only the low 16 bits of the id travel. The high word 0 marks a menu choice, where
        // TranslateAccelerator passes 1.
        if (owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
      });
    }
  }
}

void DescribeNode(const MenuNode& node, std::vector<PopupItem>* out) {
  for (const MenuNode::Item& item : node.items) {
    PopupItem p;
    p.id = item.id;
    p.caption = item.caption;
    p.enabled = !(item.state & (MF_GRAYED | MF_DISABLED));
    p.checked = item.state & MF_CHECKED;
    p.separator = item.separator;
    // Only the presence of a submenu is noted; its items are not listed.
    p.popup = bool(item.popup);
    out->push_back(p);
  }
}

struct Registries {
  std::map<UINT, DialogTemplate> dialogs;
  std::map<UINT, MenuTemplate> menus;
  std::map<UINT, std::unique_ptr<std::vector<ACCEL>>> accelerators;
};

// Built at the first call, so static initialisers in other files can register templates in
// whatever order they run.
Registries& Resources() {
  static Registries registries;
  return registries;
}

}  // namespace

void RebuildMenuBar(QMenuBar* bar, const std::shared_ptr<MenuNode>& node, CWnd* owner) {
  bar->clear();
  if (!node) {
    bar->hide();
    return;
  }
  for (const MenuNode::Item& item : node->items) {
    if (item.separator) continue;
    if (!item.popup) {
      QAction* action = bar->addAction(ToQ(item.caption));
      const UINT id = item.id;
      QObject::connect(action, &QAction::triggered, bar, [owner, id] {
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
      });
      continue;
    }
    QMenu* menu = bar->addMenu(ToQ(item.caption));
    // The lambda's shared pointer keeps the popup node alive even if the CMenu drops its tree
    // before the bar is rebuilt.
    std::shared_ptr<MenuNode> popup = item.popup;
    // Rebuilt on every opening, so check marks and greyed items follow the menu's state.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu, popup, owner] { FillQtMenu(menu, popup, owner, nullptr); });
    FillQtMenu(menu, popup, owner, nullptr);
  }
  bar->show();
}

}  // namespace mfc::detail

using mfc::detail::MenuNode;

namespace mfc {

void RegisterDialogTemplate(UINT id, DialogTemplate dialog) {
  // A second registration under an id replaces the contents in place, so a pointer found earlier
  // then shows the new template.
  detail::Resources().dialogs[id] = std::move(dialog);
}

void RegisterMenuTemplate(UINT id, MenuTemplate menu) { detail::Resources().menus[id] = std::move(menu); }

void RegisterAcceleratorTable(UINT id, std::vector<ACCEL> table) {
  auto& slot = detail::Resources().accelerators[id];
  // Assigns into the existing vector because an HACCEL is that vector's address; a new allocation
  // would leave loaded handles dangling.
  if (slot) *slot = std::move(table);
  else slot = std::make_unique<std::vector<ACCEL>>(std::move(table));
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = detail::Resources().dialogs.find(id);
  return it == detail::Resources().dialogs.end() ? nullptr : &it->second;
}

std::vector<UINT> RegisteredDialogTemplateIds() {
  std::vector<UINT> ids;
  // Map order, so the ids come out ascending.
  for (const auto& [id, dialog] : detail::Resources().dialogs) ids.push_back(id);
  return ids;
}

const MenuTemplate* FindMenuTemplate(UINT id) {
  auto it = detail::Resources().menus.find(id);
  return it == detail::Resources().menus.end() ? nullptr : &it->second;
}

const std::vector<ACCEL>* FindAcceleratorTable(UINT id) {
  auto it = detail::Resources().accelerators.find(id);
  return it == detail::Resources().accelerators.end() ? nullptr : it->second.get();
}

}  // namespace mfc

HACCEL LoadAccelerators(UINT id) {
  // The handle is the table's address, or null for an unknown id, which TranslateAccelerator turns
  // down.
  return reinterpret_cast<HACCEL>(const_cast<std::vector<ACCEL>*>(mfc::FindAcceleratorTable(id)));
}

// --- CMenu ---------------------------------------------------------------------------------------

CMenu::CMenu() = default;
CMenu::~CMenu() = default;

BOOL CMenu::LoadMenu(UINT id) {
  const MenuTemplate* tpl = mfc::FindMenuTemplate(id);
  if (!tpl) return FALSE;
  // The cached wrappers belong to the old tree. Pointers from GetSubMenu die here, while a failed
  // lookup above leaves the menu as it was.
  subMenus_.clear();
  node_ = mfc::detail::NodeFromTemplate(tpl->items);
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  subMenus_.clear();
  node_ = std::make_shared<MenuNode>();
  return TRUE;
}

BOOL CMenu::CreateMenu() { return CreatePopupMenu(); }

BOOL CMenu::DestroyMenu() {
  subMenus_.clear();
  const bool had = bool(node_);
  // Gives up only this object's share; a parent menu or bar holding the node keeps it.
  node_.reset();
  return had;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const std::wstring& text) {
  if (!node_) return FALSE;
  MenuNode::Item item;
  item.separator = (flags & 0x0800) != 0;  // MF_SEPARATOR
  item.id = id;
  item.caption = text;
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  node_->items.push_back(std::move(item));
  return TRUE;
}

BOOL CMenu::AppendPopup(CMenu& popup, const std::wstring& text) {
  if (!node_ || !popup.node_) return FALSE;
  MenuNode::Item item;
  item.caption = text;
  // Shared, not copied: items appended to `popup` later appear here too, until it is loaded or
  // created anew and gets another node.
  item.popup = popup.node_;
  node_->items.push_back(std::move(item));
  return TRUE;
}

CMenu* CMenu::GetSubMenu(int position) {
  if (!node_ || position < 0 || size_t(position) >= node_->items.size()) return nullptr;
  const auto& popup = node_->items[size_t(position)].popup;
  if (!popup) return nullptr;
  // Repeated calls for one popup return the same wrapper. This menu owns it, so callers must not
  // delete it.
  for (auto& sub : subMenus_)
    if (sub->node_ == popup) return sub.get();
  auto sub = std::make_unique<CMenu>();
  sub->node_ = popup;
  subMenus_.push_back(std::move(sub));
  return subMenus_.back().get();
}

// -1 means no menu at all, 0 an empty one.
int CMenu::GetMenuItemCount() const { return node_ ? int(node_->items.size()) : -1; }

UINT CMenu::GetMenuItemID(int position) const {
  if (!node_ || position < 0 || size_t(position) >= node_->items.size()) return UINT(-1);
  const auto& item = node_->items[size_t(position)];
  return item.popup ? UINT(-1) : item.id;
}

std::wstring CMenu::GetMenuString(UINT item, UINT flags) const {
  MenuNode::Item* found = mfc::detail::FindItem(node_.get(), item, flags);
  return found ? found->caption : L"";
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
  MenuNode::Item* found = mfc::detail::FindItem(node_.get(), item, flags);
  if (!found) return UINT(-1);
  const UINT previous = found->state & (MF_GRAYED | MF_DISABLED);
  // Clears both bits before setting the wanted ones, so flags with neither enable the item:
  // MF_CHECKED | MF_GRAYED with flags 0 becomes MF_CHECKED.
  found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags) {
  MenuNode::Item* found = mfc::detail::FindItem(node_.get(), item, flags);
  if (!found) return UINT(-1);
  const UINT previous = found->state & MF_CHECKED;
  found->state = (found->state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  MenuNode::Item* found = mfc::detail::FindItem(node_.get(), item, flags);
  return found ? found->state : UINT(-1);
}

BOOL CMenu::TrackPopupMenu(UINT, int x, int y, CWnd* owner) {
  if (!node_) return FALSE;
  UINT chosen = 0;
  if (mfc::TestResponder* responder = mfc::TestResponder::Current()) {
    mfc::ShownPopup shown;
    shown.owner = owner;
    shown.screenPoint = CPoint(x, y);
    mfc::detail::DescribeNode(*node_, &shown.items);
    responder->popups.push_back(std::move(shown));
    // With a responder no menu is shown: the items are recorded first, then the scripted answer is
    // taken.
    if (!responder->TakePopupCommand(&chosen)) {
      responder->Fail("a popup menu was shown with no scripted command");
      return FALSE;
    }
    // A scripted 0 stands for closing the menu without a choice and still returns TRUE.
    if (chosen != 0) {
      MenuNode::Item* item = mfc::detail::FindItem(node_.get(), chosen, MF_BYCOMMAND);
      if (!item || (item->state & (MF_GRAYED | MF_DISABLED))) {
        responder->Fail("the scripted popup command " + std::to_string(chosen) +
                        " is not an enabled item");
        return FALSE;
      }
    }
  } else {
    QMenu menu(owner ? owner->GetWidget() : nullptr);
    mfc::detail::FillQtMenu(&menu, node_, owner, &chosen);
    // Blocks until the menu closes; by then the lambda has stored the choice, or `chosen` is still
    // 0.
    menu.exec(QPoint(x, y));
  }
  if (chosen != 0 && owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
  return TRUE;
}

// --- menu bars and accelerators -------------------------------------------------------------

BOOL CWnd::SetMenu(CMenu* menu) {
  // Only the pointer is stored and DrawMenuBar reads through it later, so the CMenu must live as
  // long as it is set.
  menu_ = menu;
  DrawMenuBar();
  return d_->menuBar ? TRUE : FALSE;
}

void CWnd::DrawMenuBar() {
  // Top-level entries are built only here, so call this after adding or removing one; the popups
  // below refill themselves.
  if (d_->menuBar)
    mfc::detail::RebuildMenuBar(d_->menuBar, menu_ ? menu_->Node() : nullptr, this);
}

namespace mfc::detail {
// Modifiers of the key press being offered (FSHIFT | FCONTROL | FALT).
BYTE& CurrentKeyModifiers() {
  // One value for the whole program, to be set before TranslateAccelerator is called for a key.
  static BYTE mods = 0;
  return mods;
}
}  // namespace mfc::detail

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  CWnd* target = CWnd::FromHandle(hwnd);
  auto* entries = reinterpret_cast<std::vector<ACCEL>*>(table);
  if (!target || !entries || !msg || msg->message != WM_KEYDOWN) return 0;
  const BYTE mods = mfc::detail::CurrentKeyModifiers();
  for (const ACCEL& a : *entries) {
    if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
    // Modifiers must match exactly: an entry for FCONTROL does not fire while FSHIFT is held as
    // well.
    if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    target->SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    // Nonzero tells the caller the key is used up; later entries with the same key are not tried.
    return 1;
  }
  return 0;
}
