// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "columnmenu.h"
#include "qtpeer.h"
#include "tform.h"
#include "tlabel.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>

namespace {

template<class Control>
Control* controlAs(QObject* object)
{
    if (!object || !object->isWidgetType() || !object->property("tavrinControl").isValid()) {
        return nullptr;
    }
    return dynamic_cast<Control*>(ControlOf(object));
}

// The one place the class library's roles become Qt's.
QAccessible::Role qtRole(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Window:
        return QAccessible::Window;
    case TAccessibleRole::Grouping:
        return QAccessible::Grouping;
    case TAccessibleRole::StaticText:
        return QAccessible::StaticText;
    case TAccessibleRole::Link:
        return QAccessible::Link;
    case TAccessibleRole::PushButton:
        return QAccessible::PushButton;
    case TAccessibleRole::RadioButton:
        return QAccessible::RadioButton;
    case TAccessibleRole::EditableText:
        return QAccessible::EditableText;
    case TAccessibleRole::ProgressBar:
        return QAccessible::ProgressBar;
    case TAccessibleRole::Graphic:
        return QAccessible::Graphic;
    }
    return QAccessible::Client;
}

// A widget of ours that Qt's own interfaces would take for a plain client area or a plain label: what
// it tells is the control's accessible description, read afresh on every question.
//
// A range gets no value interface here: through it a screen reader would speak the dial's beat as a share
// of its range ("34 percent") rather than its name ("Internet Time @ 348"), and the AT-SPI bridge would
// offer Increase and Decrease on it, which a read-only range can't do.
class DescribedAccessible : public QAccessibleWidget
{
public:
    DescribedAccessible(QWidget* widget, TControl& control)
        : QAccessibleWidget(widget, QAccessible::Client), m_control(control)
    {
    }

    QAccessible::Role role() const override
    {
        return qtRole(info().Role);
    }

    QString text(QAccessible::Text t) const override
    {
        const TAccessibleInfo described = info();
        switch (t) {
        case QAccessible::Name:
            return QString::fromStdString(described.Name);
        case QAccessible::Description:
            return QString::fromStdString(described.Description);
        case QAccessible::Value:
            return described.HasValue ? QString::fromStdString(described.Value) : QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        // Shown, enabled and focused as Qt sees the widget; the rest is the description's.
        QAccessible::State state = QAccessibleWidget::state();
        const TAccessibleInfo described = info();
        state.checkable = described.Checkable;
        state.checked = described.Checked;
        state.readOnly = described.ReadOnly;
        state.defaultButton = described.IsDefault;
        state.linked = described.Role == TAccessibleRole::Link;
        // Out of sight below the window's edge (the dial in the small mode) is not there to a reader.
        state.invisible = state.invisible || described.Invisible;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (info().Clickable) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& actionName) override
    {
        // A window behind the error box is disabled while the box is open: no road past it.
        if (!widget()->isEnabled()) {
            return;
        }
        if (actionName != pressAction() || !info().Clickable) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Requests arrive from the accessibility bridge, which waits for the answer; the click may
        // open an error box with its own event loop, so it runs after this call has returned.
        QPointer<QWidget> target = widget();
        QMetaObject::invokeMethod(
            widget(),
            [target] {
                if (TControl* control = target ? controlAs<TControl>(target.data()) : nullptr) {
                    control->AccessibleAction();
                }
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction() && info().Role == TAccessibleRole::Link) {
            return { QStringLiteral("Return"), QStringLiteral("Space") };
        }
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        // The label that names this control, and the control this label names.
        const auto add = [&](const TControl* control, QAccessible::Relation relation) {
            QWidget* widget = QtWidget(control);
            if (QAccessibleInterface* iface
                = widget && (match & relation) ? QAccessible::queryAccessibleInterface(widget) : nullptr) {
                relations.append({ iface, relation });
            }
        };
        add(m_control.LabelledBy(), QAccessible::Label);
        add(m_control.LabelFor(), QAccessible::Labelled);
        return relations;
    }

private:
    TAccessibleInfo info() const
    {
        return m_control.AccessibleInfo();
    }

    TControl& m_control;
};

QtColumnMenu* menuOf(const QAction* action)
{
    for (QObject* associated : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QtColumnMenu*>(associated)) {
            return menu;
        }
    }
    return nullptr;
}

// The popup menu: its items are its children, in the order they are shown, column by column. The line
// between the columns is drawing only, no item.
class MenuAccessible : public QAccessibleWidget
{
public:
    explicit MenuAccessible(QtColumnMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }

    int childCount() const override
    {
        return int(menu()->itemActions().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> items = menu()->itemActions();
        return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(menu()->itemActions().indexOf(qobject_cast<QAction*>(child->object()))) : -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        QAction* active = menu()->activeAction();
        return active ? QAccessible::queryAccessibleInterface(active) : nullptr;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }

private:
    QtColumnMenu* menu() const
    {
        return static_cast<QtColumnMenu*>(widget());
    }
};

// One item of the popup menu: a command, or a check item with its state.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuItemAccessible(QAction* action, QtColumnMenu* menu) : m_action(action), m_menu(menu)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    bool isValid() const override
    {
        return m_action && m_menu;
    }
    QObject* object() const override
    {
        return m_action;
    }
    QWindow* window() const override
    {
        return m_menu ? m_menu->windowHandle() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation /*match*/) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override
    {
        return nullptr;
    }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override
    {
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
    }
    QAccessibleInterface* child(int /*index*/) const override
    {
        return nullptr;
    }
    int childCount() const override
    {
        return 0;
    }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override
    {
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action || t != QAccessible::Name) {
            return {};
        }
        // The caption as shown: "&&" as one "&", no mnemonic mark, no shortcut column.
        return QtColumnMenu::displayText(m_action->text().section(u'\t', 0, 0));
    }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override
    {
    }
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect item = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(item.topLeft()), item.size());
    }
    QAccessible::Role role() const override
    {
        // Qt has no role for a check item of a menu, and its AT-SPI bridge passes no "checkable" state on:
        // a menu item would be heard as a check item only while checked. A check box is heard with its
        // state both ways.
        return m_action && m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !m_menu->isVisible();
        state.disabled = !m_action->isEnabled();
        state.focusable = state.selectable = m_action->isEnabled();
        state.focused = state.selected = m_menu->activeAction() == m_action;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isCheckable() && m_action->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return m_action && m_action->isEnabled() ? QStringList { pressAction() } : QStringList {};
    }
    QStringList keyBindingsForAction(const QString& /*actionName*/) const override
    {
        return {};
    }
    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || !isValid() || !m_menu->isVisible()) {
            return;
        }
        // After the bridge has had its answer: the item's handler may open a window or an error box.
        QMetaObject::invokeMethod(
            m_menu,
            [menu = m_menu, action = m_action] {
                if (menu && action) {
                    menu->trigger(action);
                }
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QAction> m_action;
    QPointer<QtColumnMenu> m_menu;
};

QAccessibleInterface* classLibFactory(const QString& /*className*/, QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object)) {
        QtColumnMenu* menu = menuOf(action);
        return menu ? new MenuItemAccessible(action, menu) : nullptr;
    }
    if (auto* menu = qobject_cast<QtColumnMenu*>(object)) {
        return new MenuAccessible(menu);
    }
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    // Qt's own interfaces tell what its buttons, edit boxes and group boxes are; the windows, the drawn
    // controls and the labels (which are no QLabel) are ours to describe.
    auto* widget = static_cast<QWidget*>(object);
    if (auto* form = controlAs<TForm>(object); form && widget->isWindow()) {
        return new DescribedAccessible(widget, *form);
    }
    if (auto* graphic = controlAs<TGraphicControl>(object)) {
        return new DescribedAccessible(widget, *graphic);
    }
    if (auto* label = controlAs<TLabel>(object)) {
        return new DescribedAccessible(widget, *label);
    }
    return nullptr;
}

} // namespace

void InstallClassLibAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&classLibFactory);
    }
}

void ForgetAccessibleInterface(QWidget* widget)
{
    InstallClassLibAccessibility();
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget);
    if (cached) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
}
