/*
 * Turns menu descriptions into Qt menus and reads them back. renderMenu and fillMenu build or
 * update QMenus entry by entry. Each entry's action name, title and represented object go into Qt
 * properties and data, so readMenu can rebuild the description from the widgets alone. Each entry
 * carries an EntryChoice child that queues the chosen item to the handler, and each menu carries
 * an OpenMenuShortcuts filter that serves its Ctrl shortcuts while it is open.
 * QtMenuService::setMenu wraps the handler in the accepting check and updates a tray item's
 * existing menu in place, while shownMenu and clickShownMenuItem read and drive that menu as a
 * user would.
 */
#include "platform/qt/qt_menu.h"

#include "platform/qt/qt_status_item.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QVariant>

namespace vd::qt {

namespace {

// Dynamic property names that hold the entry's action name and the menu's title, so that readMenu
// can recover them.
constexpr const char* kActionProperty = "vdAction";
constexpr const char* kMenuTitleProperty = "vdMenuTitle";
// Every shortcut made here starts with this prefix; keyEquivalentOf strips it again to recover the
// letter.
constexpr const char* kCommandModifier = "Ctrl+";

// "&" starts a mnemonic in Qt menu texts; a literal one is written twice.
QString menuText(const std::string& title) {
    return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Undoes menuText and drops mnemonic markers. "&&" becomes "&", and a single "&" is dropped while
// the next character is kept, so "Save && &Quit" reads "Save & Quit". A lone "&" at the end is
// dropped.
std::string plainText(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += QLatin1Char('&');
            ++i;
            if (i < text.size() && text[i] != QLatin1Char('&'))
                plain += text[i];
            continue;
        }
        plain += text[i];
    }
    return plain.toStdString();
}

// Only strings and 64-bit integers survive in the QAction's data. Any other represented object is
// stored as an invalid QVariant and reads back as std::monostate.
QVariant toVariant(const RepresentedObject& object) {
    if (const auto* text = std::get_if<std::string>(&object))
        return QVariant(QString::fromStdString(*text));
    if (const auto* number = std::get_if<std::int64_t>(&object))
        return QVariant(static_cast<qlonglong>(*number));
    return {};
}

RepresentedObject fromVariant(const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        return value.toString().toStdString();
    if (value.typeId() == QMetaType::LongLong)
        return static_cast<std::int64_t>(value.toLongLong());
    return std::monostate{};
}

// The shortcuts shown beside the entries (Ctrl and a letter) work while the menu is open, as in
// other Linux menus: Qt matches a menu's shortcuts only against the active window, which a tray
// menu never is, so the open menu matches them itself and closes as a click would close it.
class OpenMenuShortcuts final : public QObject {
  public:
    explicit OpenMenuShortcuts(QMenu& menu) : QObject(&menu), menu_(menu) { menu.installEventFilter(this); }

  protected:
    // Only Ctrl key presses on this menu are examined. The event is consumed only when an enabled
    // plain entry has exactly that shortcut; otherwise it reaches the menu as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &menu_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier))
            return false;
        // The sequence includes every held modifier, so Ctrl+Shift+S does not match an entry whose
        // shortcut is Ctrl+S.
        const QKeySequence pressed(QKeyCombination(key->modifiers(), Qt::Key(key->key())));
        for (QAction* action : menu_.actions()) {
            if (action->isSeparator() || action->menu() || !action->isEnabled() ||
                action->shortcut().isEmpty() || action->shortcut() != pressed)
                continue;
            // Every open popup, submenus and the root menu alike, is closed before the trigger, so
            // the choice is handled as it is after a click.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            action->trigger();
            return true;
        }
        return false;
    }

  private:
    QMenu& menu_;
};

// What an entry hands the handler when it is chosen, kept beside the entry so that a later
// description can change it along with the entry's text.
class EntryChoice final : public QObject {
  public:
    // The connection belongs to this child and ends when the action is deleted. The handler and
    // the item are copied into the queued call, so a later set() or deleting the action does not
    // change what is delivered.
    explicit EntryChoice(QAction& action) : QObject(&action) {
        QObject::connect(&action, &QAction::triggered, this, [this] {
            if (!onChoose_)
                return;
            // After the menu has closed and its own event handling has returned.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [onChoose = onChoose_, chosen = chosen_] { onChoose(chosen); },
                Qt::QueuedConnection);
        });
    }

    void set(const MenuItemDescription& item, const MenuService::ChoiceHandler& onChoose) {
        // Submenu entries, entries without an action name, and calls without a handler all clear
        // the choice, so triggering those entries delivers nothing.
        const bool chooses = !item.action.empty() && !item.submenu && onChoose;
        onChoose_ = chooses ? onChoose : MenuService::ChoiceHandler();
        chosen_ = chooses ? item : MenuItemDescription();
    }

  private:
    MenuService::ChoiceHandler onChoose_;
    MenuItemDescription chosen_;
};

void fillMenu(QMenu& menu, const MenuDescription& description, const MenuService::ChoiceHandler& onChoose);

void prepareMenu(QMenu& menu) {
    // Every QMenu made here, the root and each submenu, gets this filter.
    new OpenMenuShortcuts(menu); // owned by the menu
}

// Gives an entry what the description says of it (its submenu apart).
void describeEntry(QAction& action, const MenuItemDescription& item,
                   const MenuService::ChoiceHandler& onChoose) {
    const QString text = menuText(item.title);
    if (action.text() != text)
        action.setText(text);
    action.setProperty(kActionProperty, QString::fromStdString(item.action));
    action.setData(toVariant(item.representedObject));
    action.setCheckable(item.isChecked);
    action.setChecked(item.isChecked);
    action.setEnabled(item.isEnabled);
    // A keyEquivalent of "q" gives the sequence "Ctrl+Q"; an empty one clears the shortcut.
    const QKeySequence shortcut = item.keyEquivalent.empty()
                                      ? QKeySequence()
                                      : QKeySequence(QString::fromLatin1(kCommandModifier) +
                                                     QString::fromStdString(item.keyEquivalent).toUpper());
    if (action.shortcut() != shortcut) {
        action.setShortcut(shortcut);
        action.setShortcutVisibleInContextMenu(!shortcut.isEmpty());
    }
    // The EntryChoice made for the first description is found again as a direct child and reused,
    // so repeated descriptions do not pile up connections.
    auto* choice = action.findChild<EntryChoice*>(QString(), Qt::FindDirectChildrenOnly);
    if (!choice)
        choice = new EntryChoice(action); // owned by the action
    choice->set(item, onChoose);
}

void addEntry(QMenu& menu, const MenuItemDescription& item, const MenuService::ChoiceHandler& onChoose) {
    if (item.isSeparator) {
        menu.addSeparator();
        return;
    }
    QAction* action = nullptr;
    // A submenu entry is the submenu's own menuAction, and it is filled before describeEntry sets
    // text, state and choice on that action.
    if (item.submenu) {
        QMenu* submenu = menu.addMenu(menuText(item.title));
        prepareMenu(*submenu);
        fillMenu(*submenu, *item.submenu, onChoose);
        action = submenu->menuAction();
    } else {
        action = menu.addAction(menuText(item.title));
    }
    describeEntry(*action, item, onChoose);
}

// Makes the menu show the description, changing its entries where they are of the same kind
// (a separator, a command, a submenu) at the same place, and replacing the rest: a menu whose
// texts and check marks change, the usual case, gets no new widgets.
void fillMenu(QMenu& menu, const MenuDescription& description, const MenuService::ChoiceHandler& onChoose) {
    menu.setProperty(kMenuTitleProperty, QString::fromStdString(description.title));
    const QList<QAction*> actions = menu.actions();
    qsizetype kept = 0;
    // Entries are reused by position up to the first one whose kind differs. Given old [A, B,
    // separator] and new [A, separator, C], A is kept and the last two are replaced.
    for (; kept < actions.size() && static_cast<std::size_t>(kept) < description.items.size(); ++kept) {
        const MenuItemDescription& item = description.items[static_cast<std::size_t>(kept)];
        QAction& action = *actions[kept];
        if (item.isSeparator != action.isSeparator() ||
            item.submenu.has_value() != (action.menu() != nullptr))
            break;
        if (item.isSeparator)
            continue;
        // Submenus are updated recursively before their own entry is described.
        if (item.submenu)
            fillMenu(*action.menu(), *item.submenu, onChoose);
        describeEntry(action, item, onChoose);
    }
    for (qsizetype i = kept; i < actions.size(); ++i) {
        QAction* action = actions[i];
        // removeAction only detaches the entry. For a submenu entry the QMenu is deleted rather
        // than its menuAction, which that menu owns.
        menu.removeAction(action);
        // Later: it may be the entry whose choice is being handled right now.
        if (QMenu* submenu = action->menu())
            submenu->deleteLater();
        else
            action->deleteLater();
    }
    for (auto i = static_cast<std::size_t>(kept); i < description.items.size(); ++i)
        addEntry(menu, description.items[i], onChoose);
}

// Reverses describeEntry's shortcut: "Ctrl+Q" reads back as "q". A shortcut without the prefix
// comes back as Qt prints it, and no shortcut gives an empty string.
std::string keyEquivalentOf(const QAction& action) {
    const QString shown = action.shortcut().toString(QKeySequence::PortableText);
    const QString prefix = QString::fromLatin1(kCommandModifier);
    if (!shown.startsWith(prefix))
        return shown.toStdString();
    return shown.mid(prefix.size()).toLower().toStdString();
}

// Compares titles as the user reads them, after plainText. When two entries share a title, the
// first one wins.
QAction* findEntry(const QMenu& menu, const std::string& title) {
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && plainText(action->text()) == title)
            return action;
    return nullptr;
}

} // namespace

void QMenuDeleter::operator()(QMenu* menu) const {
    delete menu;
}

MenuPointer renderMenu(const MenuDescription& menu, const MenuService::ChoiceHandler& onChoose) {
    // The new menu has no parent, so the returned pointer is its only owner.
    MenuPointer rendered(new QMenu());
    prepareMenu(*rendered);
    fillMenu(*rendered, menu, onChoose);
    return rendered;
}

// This is fillMenu's inverse except where Qt keeps less: a checkable entry that is unchecked and a
// non-checkable entry both read back as unchecked.
MenuDescription readMenu(const QMenu& menu) {
    MenuDescription description;
    description.title = menu.property(kMenuTitleProperty).toString().toStdString();
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            description.items.push_back(MenuItemDescription::separator());
            continue;
        }
        MenuItemDescription item;
        item.title = plainText(action->text());
        item.action = action->property(kActionProperty).toString().toStdString();
        item.keyEquivalent = keyEquivalentOf(*action);
        item.isChecked = action->isCheckable() && action->isChecked();
        item.isEnabled = action->isEnabled();
        item.representedObject = fromVariant(action->data());
        if (const QMenu* submenu = action->menu())
            item.submenu = readMenu(*submenu);
        description.items.push_back(std::move(item));
    }
    return description;
}

void QtMenuService::setMenu(StatusItem& item, const MenuDescription& menu, ChoiceHandler onChoose) {
    auto* trayItem = dynamic_cast<QtStatusItem*>(&item);
    if (!trayItem)
        return;
    // The accepting check runs when the queued choice arrives, not at the click, so a quit that
    // happens in between drops the choice.
    ChoiceHandler guarded;
    if (onChoose)
        guarded = [onChoose = std::move(onChoose),
                   isAccepting = isAccepting_](const MenuItemDescription& chosen) {
            if (!isAccepting || isAccepting())
                onChoose(chosen);
        };
    // An item that already shows a menu is updated in place; only the first call renders a new
    // menu and hands it to the item.
    if (QMenu* shown = trayItem->menu()) {
        fillMenu(*shown, menu, guarded);
        return;
    }
    // Ownership moves from MenuPointer to a plain unique_ptr; QMenuDeleter also just deletes, so
    // either way the menu ends in delete.
    trayItem->setMenu(std::unique_ptr<QMenu>(renderMenu(menu, guarded).release()));
}

std::optional<MenuDescription> shownMenu(const StatusItem& item) {
    const auto* trayItem = dynamic_cast<const QtStatusItem*>(&item);
    if (!trayItem || !trayItem->menu())
        return std::nullopt;
    return readMenu(*trayItem->menu());
}

// Walks `titles` level by level: each title must name an entry in the menu reached so far, and
// every title but the last must lead into a submenu. The final entry is triggered directly, so its
// choice still arrives later as a queued call.
bool clickShownMenuItem(StatusItem& item, const std::vector<std::string>& titles) {
    auto* trayItem = dynamic_cast<QtStatusItem*>(&item);
    if (!trayItem || !trayItem->menu() || titles.empty())
        return false;
    const QMenu* menu = trayItem->menu();
    QAction* entry = nullptr;
    for (const std::string& title : titles) {
        if (!menu)
            return false;
        entry = findEntry(*menu, title);
        if (!entry)
            return false;
        menu = entry->menu();
    }
    // Only the final entry must be enabled; disabled submenu entries along the path are still
    // followed.
    if (!entry->isEnabled())
        return false;
    entry->trigger();
    return true;
}

} // namespace vd::qt
