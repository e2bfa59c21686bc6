// SPDX-License-Identifier: MIT
// A right-click menu whose items can be laid out in several columns: an item added with a break
// starts a new column at the top, with a vertical line before it. QMenu has no such break.
// Keys: Up/Down move within a column and wrap, Left/Right go to the nearest item of the next
// column, Enter/Return/Space choose, Escape closes, an item's mnemonic letter chooses it.
// Font and palette follow the owner widget, as for a child.
#pragma once

#include <QAction>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QWidget>

#include <vector>

class QtColumnMenu : public QWidget
{
    Q_OBJECT

public:
    explicit QtColumnMenu(QWidget* parent = nullptr);
    ~QtColumnMenu() override;

    // Appends an item. The menu does not take ownership; a deleted action leaves the menu on its
    // own. With breakBefore the item heads a new column.
    void addAction(QAction* action, bool breakBefore = false);
    // Appends a new item owned by the menu.
    QAction* addAction(const QString& text, bool breakBefore = false);
    // Appends a horizontal line that cannot be selected.
    QAction* addSeparator();
    void setBreakBefore(QAction* action, bool breakBefore);
    bool breakBefore(const QAction* action) const;

    // Shows the menu with its top-left corner at the pointer, opening to the left or upwards
    // where it would leave the screen.
    void popup(const QPoint& globalPos);

    // The highlighted item, or null. Only enabled, visible, non-separator items can be active.
    QAction* activeAction() const;
    void setActiveAction(QAction* action);

    // The items as shown, column by column, separators and the breaks between columns left out: what
    // assistive technology lists.
    QList<QAction*> itemActions() const;
    // Chooses an item as a click on it would: the menu closes, then the action triggers.
    void trigger(QAction* action);

    // Where an item is drawn, in menu coordinates; empty for actions not shown.
    QRect actionGeometry(const QAction* action) const;
    QAction* actionAt(const QPoint& pos) const;
    int columnCount() const;
    // The vertical lines between columns, left to right, in menu coordinates.
    QList<QRect> columnLines() const;

    // "&&" shows one '&', "&x" makes x the mnemonic and shows it underlined, a trailing '&' is
    // dropped. mnemonicIndex is the position of the mnemonic in displayText, or -1.
    static QString displayText(const QString& text, int* mnemonicIndex = nullptr);

    QSize sizeHint() const override;

signals:
    // Emitted after the menu has closed and the action has been triggered.
    void triggered(QAction* action);
    void aboutToHide();

protected:
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item
    {
        QAction* action = nullptr;
        QRect rect;
        int column = 0;
        QString text; // as displayed, mnemonic marks removed
        int mnemonicIndex = -1; // in text
        QChar mnemonic; // lower case; null when there is none
        QString shortcut;
    };

    void relayout();
    int indexOf(const QAction* action) const;
    int indexAt(const QPoint& pos) const;
    bool isSelectable(int index) const;
    void setActiveIndex(int index);
    void moveVertically(int step);
    void moveHorizontally(int step);
    bool activateMnemonic(const QString& typed);
    void triggerItem(int index);
    // Tells assistive technology that `action` (or the menu itself, for null) has the focus now.
    void announceFocus(QAction* action);

    QSet<const QAction*> m_breaks;
    std::vector<Item> m_items; // visible actions in display order
    QList<QRect> m_columnLines;
    int m_columnCount = 0;
    QSize m_size;
    int m_active = -1; // index into m_items
    // Set once the pointer has moved or pressed inside the menu: the release of the click that
    // opened the menu must not trigger whatever item it happens to land on.
    bool m_mouseArmed = false;
    QPoint m_popupPos; // global pointer position the menu was opened at
    // Metrics of the last layout, kept for painting.
    int m_checkWidth = 0; // gutter left of the text that holds the check mark
    int m_textPadding = 0;
    int m_ascent = 0; // baseline below the top of the text line
    QPainterPath m_checkPath; // relative to the top-left of an item
    qreal m_checkPenWidth = 1.0;
};
