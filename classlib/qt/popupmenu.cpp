// SPDX-License-Identifier: MIT
// The popup menu on Qt: the two-column menu widget, filled from the items each time it opens.
#include "columnmenu.h"
#include "qtpeer.h"
#include "tform.h"
#include "tpopupmenu.h"

namespace {

class QtMenuPeer final : public MenuPeer
{
public:
    explicit QtMenuPeer(TPopupMenu& menu) : m_menu(menu)
    {
    }

    ~QtMenuPeer() override
    {
        delete m_widget.data();
    }

    QtColumnMenu* widget()
    {
        if (!m_widget) {
            // A child of its window, so font and palette follow it.
            m_widget = new QtColumnMenu(QtWidget(dynamic_cast<TForm*>(m_menu.Owner())));
            m_widget->setObjectName(QString::fromStdString(m_menu.Name()));
        }
        return m_widget.data();
    }

    void Popup(TPoint screen) override
    {
        QtColumnMenu* menu = widget();
        for (QAction* action : menu->actions()) {
            menu->removeAction(action);
            delete action;
        }
        for (TMenuItem* item : m_menu.Items()) {
            auto* action = new QAction(QString::fromStdString(item->Caption()), menu);
            action->setObjectName(QString::fromStdString(item->Name()));
            action->setCheckable(item->CheckItem() || item->Checked());
            action->setChecked(item->Checked());
            action->setEnabled(item->Enabled());
            // The item's handler runs once the menu has closed, and may change the items.
            QObject::connect(action, &QAction::triggered, action, [item] { item->Click(); });
            menu->addAction(action, item->Break());
        }
        menu->popup(QPoint(screen.X, screen.Y));
    }

    TPopupMenu& m_menu;
    QPointer<QtColumnMenu> m_widget;
};

} // namespace

QtColumnMenu* QtMenuWidget(const TPopupMenu* menu)
{
    auto* peer = menu ? dynamic_cast<QtMenuPeer*>(menu->Peer()) : nullptr;
    return peer ? peer->widget() : nullptr;
}

namespace Backend {

std::unique_ptr<MenuPeer> CreateMenuPeer(TPopupMenu& menu)
{
    return std::make_unique<QtMenuPeer>(menu);
}

} // namespace Backend
