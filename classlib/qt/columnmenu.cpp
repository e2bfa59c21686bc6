// SPDX-License-Identifier: MIT
#include "columnmenu.h"

#include <QAccessible>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int FrameWidth = 1;
// Comes to 3 pixels: the layout starts its first item at (3, 3) and adds the same margin on the
// right and at the bottom.
constexpr int Inset = FrameWidth + 2; // frame plus the space between frame and items
constexpr int ColumnGap = 3; // each side of the vertical line between columns
constexpr int LineWidth = 1;

// Start of the menu along one screen axis [low, high): after the pointer if it fits, else
// before it (opening leftwards or upwards), else as far in as the screen allows.
int placeOnAxis(int pointer, int length, int low, int high)
{
    // `high` is one past the last pixel, so a menu that ends exactly on it still fits. Pointer
    // 1900 and length 200 on [0, 1920) would end at 2100, so the menu opens backwards at 1700.
    if (pointer + length <= high) {
        // The pointer can lie before `low`, for instance over a panel that the available area
        // leaves out; the menu then starts at the edge of the area.
        return std::max(pointer, low);
    }
    if (pointer - length >= low) {
        return pointer - length;
    }
    // Neither side has room. Pointer 100 and length 300 on [0, 350) give 50. A menu longer than
    // the range starts at `low`, so its first items are the ones that stay visible.
    return std::max(low, high - length);
}
} // namespace

// The layout is computed once here, so m_size is valid before any action exists: an empty menu
// measures 6 x 6, its two insets.
QtColumnMenu::QtColumnMenu(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    // Without tracking, move events arrive only while a button is held, and the highlight would
    // not follow a hovering pointer.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A window normally ignores its owner's font and palette; the menu should look like its owner.
    setAttribute(Qt::WA_WindowPropagation);
    relayout();
}

QtColumnMenu::~QtColumnMenu() = default;

// Adding through QWidget sends an ActionAdded event, and actionEvent answers it with a new layout;
// nothing is laid out here. The menu does not become the action's owner. A null action is ignored.
void QtColumnMenu::addAction(QAction* action, bool breakBefore)
{
    if (!action) {
        return;
    }
    // Recorded first, so the layout made for ActionAdded already sees the break.
    if (breakBefore) {
        m_breaks.insert(action);
    }
    QWidget::addAction(action);
}

// The new action is a child of the menu and is deleted with it, unlike one passed in by the
// caller.
QAction* QtColumnMenu::addAction(const QString& text, bool breakBefore)
{
    auto* action = new QAction(text, this);
    addAction(action, breakBefore);
    return action;
}

QAction* QtColumnMenu::addSeparator()
{
    auto* action = new QAction(this);
    // Marked before it is added, so the layout made on adding already gives it a separator's
    // height and no text.
    action->setSeparator(true);
    addAction(action);
    return action;
}

// Breaks are kept in the menu and not in the action, so changing one sends no action event; the
// layout has to be asked for here. An unchanged setting returns early and costs no layout.
void QtColumnMenu::setBreakBefore(QAction* action, bool breakBefore)
{
    if (!action || breakBefore == m_breaks.contains(action)) {
        return;
    }
    if (breakBefore) {
        m_breaks.insert(action);
    } else {
        m_breaks.remove(action);
    }
    relayout();
}

bool QtColumnMenu::breakBefore(const QAction* action) const
{
    return m_breaks.contains(action);
}

// The order matters: polishing settles the font, the layout measures with it, and the resulting
// m_size decides where the menu can go. Highlight and mouse state are reset so that nothing
// carries over from the last time it was open.
void QtColumnMenu::popup(const QPoint& globalPos)
{
    ensurePolished();
    relayout();
    setActiveIndex(-1);
    m_mouseArmed = false;
    // Kept so mouseMoveEvent can measure how far the pointer has moved since the menu opened.
    m_popupPos = globalPos;

    QScreen* screen = QGuiApplication::screenAt(globalPos);
    // A point that lies on no screen, such as a gap between two monitors, falls back to the screen
    // the widget belongs to.
    if (!screen) {
        screen = this->screen();
    }
    const QRect area = screen->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside: an area 1920 wide from 0 has right()
    // 1919. Adding 1 gives the exclusive bound placeOnAxis expects.
    const QPoint topLeft(placeOnAxis(globalPos.x(), m_size.width(), area.left(), area.right() + 1),
                         placeOnAxis(globalPos.y(), m_size.height(), area.top(), area.bottom() + 1));
    setGeometry(QRect(topLeft, m_size));
    show();
    // Nothing is highlighted yet: a screen reader hears that a menu opened, then each item the keys or
    // the pointer move to.
    announceFocus(nullptr);
}

// Built from the layout, so hidden actions are absent; disabled ones are included.
QList<QAction*> QtColumnMenu::itemActions() const
{
    QList<QAction*> items;
    for (const Item& item : m_items) {
        if (!item.action->isSeparator()) {
            items.append(item.action);
        }
    }
    return items;
}

// Takes the same path as a click or Enter, closing the menu included. An action that is null,
// hidden, disabled, a separator or not in the menu does nothing, because triggerItem refuses its
// index.
void QtColumnMenu::trigger(QAction* action)
{
    triggerItem(indexOf(action));
}

// Tells assistive technology where the focus is, without moving Qt's keyboard focus. Null stands
// for the menu itself; an action is also reported as selected.
void QtColumnMenu::announceFocus(QAction* action)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QObject* focused = action ? static_cast<QObject*>(action) : this;
    QAccessibleEvent focus(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    if (action) {
        QAccessibleEvent selected(action, QAccessible::Selection);
        QAccessible::updateAccessibility(&selected);
    }
}

// m_active is either -1 or a valid index into m_items. Whatever rebuilds m_items has to restore
// that before this is called again.
QAction* QtColumnMenu::activeAction() const
{
    return m_active >= 0 ? m_items[size_t(m_active)].action : nullptr;
}

// An action that cannot be selected clears the highlight instead of leaving the old one.
void QtColumnMenu::setActiveAction(QAction* action)
{
    const int index = indexOf(action);
    setActiveIndex(isSelectable(index) ? index : -1);
}

QRect QtColumnMenu::actionGeometry(const QAction* action) const
{
    const int index = indexOf(action);
    return index >= 0 ? m_items[size_t(index)].rect : QRect();
}

// Separators and disabled items are returned too; callers that want something to trigger must
// check further.
QAction* QtColumnMenu::actionAt(const QPoint& pos) const
{
    const int index = indexAt(pos);
    return index >= 0 ? m_items[size_t(index)].action : nullptr;
}

int QtColumnMenu::columnCount() const
{
    return m_columnCount;
}

QList<QRect> QtColumnMenu::columnLines() const
{
    return m_columnLines;
}

// Strips the ampersands and reports where the mnemonic lies in the stripped text: "Save &As" gives
// "Save As" and 5. A doubled ampersand shows as one and marks nothing, a lone one at the end is
// dropped, and only the first marked letter counts. The index is -1 if there is none.
QString QtColumnMenu::displayText(const QString& text, int* mnemonicIndex)
{
    QString shown;
    shown.reserve(text.size());
    int mnemonic = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            ++i;
            if (i == text.size()) {
                break;
            }
            if (text[i] != u'&' && mnemonic < 0) {
                mnemonic = int(shown.size());
            }
        }
        shown += text[i];
    }
    if (mnemonicIndex) {
        *mnemonicIndex = mnemonic;
    }
    return shown;
}

QSize QtColumnMenu::sizeHint() const
{
    return m_size;
}

// Rebuilds m_items, the column lines, the tick and m_size from the current actions, font and
// breaks. Indexes into m_items do not survive it, so the highlight is carried across by action
// pointer. Anything that changes an item's size or place has to end up here.
void QtColumnMenu::relayout()
{
    // Read before the items are cleared, while m_active still refers to them. Afterwards the
    // pointer is only compared, so it does no harm if the action is on its way out.
    QAction* const active = activeAction();
    m_items.clear();
    m_columnLines.clear();

    const QFontMetrics metrics = fontMetrics();
    // Three pixels above and three below the text. At a font height of 16 the item is 22 high.
    const int itemHeight = metrics.height() + 6;
    // A font height of 16 gives 8, and setting the lowest bit makes it 9: four pixels on each side
    // of the line.
    const int separatorHeight = std::max(5, metrics.height() / 2) | 1; // odd, so the line sits centred
    m_checkWidth = metrics.height() + 6;
    m_textPadding = metrics.averageCharWidth() * 2;
    // Baseline measured from the item's top. With height 16, ascent 13 and items 22 high it is 3 +
    // 13 = 16.
    m_ascent = (itemHeight - metrics.height()) / 2 + metrics.ascent();
    const int shortcutGap = metrics.averageCharWidth() * 3;

    // The tick fills most of the gutter square, centred on the item's height.
    const qreal side = std::min(m_checkWidth, itemHeight) * 0.6;
    // The path is built relative to an item's top left corner and shared by all checked items;
    // paintEvent moves the painter to each of them. At a font height of 16, side is 13.2 and the
    // tick starts 4.4 pixels in.
    const QPointF origin((m_checkWidth - side) / 2.0, (itemHeight - side) / 2.0);
    m_checkPath = QPainterPath();
    m_checkPath.moveTo(origin + QPointF(0.05 * side, 0.55 * side));
    m_checkPath.lineTo(origin + QPointF(0.38 * side, 0.88 * side));
    m_checkPath.lineTo(origin + QPointF(0.95 * side, 0.15 * side));
    m_checkPenWidth = std::max(1.5, side / 7.0);

    // First pass: columns, heights and the width each column needs.
    std::vector<int> columnWidths;
    std::vector<int> columnHeights;
    bool pendingBreak = false;
    const QList<QAction*> all = actions();
    for (QAction* action : all) {
        // A break on a hidden item still separates the items around it.
        pendingBreak = pendingBreak || m_breaks.contains(action);
        if (!action->isVisible()) {
            continue;
        }
        // The first visible item opens a column with or without a break, so a break at the very
        // start does not leave an empty column before it.
        if (columnWidths.empty() || pendingBreak) {
            columnWidths.push_back(0);
            columnHeights.push_back(0);
        }
        pendingBreak = false;

        Item item;
        item.action = action;
        item.column = int(columnWidths.size()) - 1;
        // Separators count the gutter and padding too, so a column holding nothing else still has
        // some width.
        int width = m_checkWidth + m_textPadding;
        int height = separatorHeight;
        if (!action->isSeparator()) {
            QString text = action->text();
            // "Text\tKeys" puts the keys in the shortcut column, as menus traditionally allow.
            const qsizetype tab = text.indexOf(u'\t');
            if (tab >= 0) {
                item.shortcut = text.mid(tab + 1);
                text.truncate(tab);
            }
            // Keys written in the text win; the action's own shortcut is used only where the text
            // gives none.
            if (item.shortcut.isEmpty()) {
                item.shortcut = action->shortcut().toString(QKeySequence::NativeText);
            }
            item.text = displayText(text, &item.mnemonicIndex);
            if (item.mnemonicIndex >= 0) {
                // Stored in lower case because activateMnemonic lowers the typed key before
                // comparing.
                item.mnemonic = item.text.at(item.mnemonicIndex).toLower();
            }
            width += metrics.horizontalAdvance(item.text);
            if (!item.shortcut.isEmpty()) {
                width += shortcutGap + metrics.horizontalAdvance(item.shortcut);
            }
            height = itemHeight;
        }
        int& columnHeight = columnHeights.back();
        // Left and width are placeholders until the second pass: the column's width is known only
        // after its last item.
        item.rect = QRect(0, Inset + columnHeight, 0, height);
        columnHeight += height;
        columnWidths.back() = std::max(columnWidths.back(), width);
        m_items.push_back(std::move(item));
    }

    // Second pass: place the columns side by side, every item as wide as its column.
    m_columnCount = int(columnWidths.size());
    const int contentHeight = columnHeights.empty() ? 0 : *std::max_element(columnHeights.begin(), columnHeights.end());
    std::vector<int> columnLefts;
    int x = Inset;
    for (int column = 0; column < m_columnCount; ++column) {
        if (column > 0) {
            // Each line is as tall as the tallest column, so it runs the full height beside
            // shorter ones.
            m_columnLines.append(QRect(x + ColumnGap, Inset, LineWidth, contentHeight));
            x += 2 * ColumnGap + LineWidth;
        }
        columnLefts.push_back(x);
        x += columnWidths[size_t(column)];
    }
    for (Item& item : m_items) {
        item.rect.setLeft(columnLefts[size_t(item.column)]);
        // Must follow setLeft, which keeps the right edge where it was and so changes the width.
        item.rect.setWidth(columnWidths[size_t(item.column)]);
    }
    m_size = QSize(x + Inset, Inset + contentHeight + Inset);

    // Set directly and not through setActiveIndex, which would apply the old index to the new
    // items. An action that has been removed, hidden or disabled loses the highlight here.
    m_active = -1;
    const int index = indexOf(active);
    if (isSelectable(index)) {
        m_active = index;
    }
    // A menu that is already open grows or shrinks in place; a hidden one gets its size in popup.
    if (isVisible()) {
        resize(m_size);
    }
    updateGeometry();
    update();
}

int QtColumnMenu::indexOf(const QAction* action) const
{
    if (!action) {
        return -1;
    }
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [action](const Item& item) { return item.action == action; });
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

// Gives -1 over the frame, the gaps between columns and the empty space below a short column.
int QtColumnMenu::indexAt(const QPoint& pos) const
{
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [pos](const Item& item) { return item.rect.contains(pos); });
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

// Accepts any index, -1 included, so results of indexOf and indexAt can be passed straight in.
// Visibility needs no check, since hidden actions are not in m_items.
bool QtColumnMenu::isSelectable(int index) const
{
    if (index < 0 || index >= int(m_items.size())) {
        return false;
    }
    const QAction* action = m_items[size_t(index)].action;
    return !action->isSeparator() && action->isEnabled();
}

// Every move of the highlight by key or pointer comes through here. Only the two affected items
// are repainted, and the old one is reported as unselected before the new one gets the focus. The
// index must be -1 or valid; callers filter with isSelectable.
void QtColumnMenu::setActiveIndex(int index)
{
    if (index == m_active) {
        return;
    }
    QAction* left = nullptr;
    if (m_active >= 0) {
        update(m_items[size_t(m_active)].rect);
        left = m_items[size_t(m_active)].action;
    }
    m_active = index;
    if (m_active >= 0) {
        update(m_items[size_t(m_active)].rect);
    }
    if (QAccessible::isActive() && isVisible()) {
        if (left) {
            QAccessibleEvent unselected(left, QAccessible::SelectionRemove);
            QAccessible::updateAccessibility(&unselected);
        }
        if (m_active >= 0) {
            announceFocus(m_items[size_t(m_active)].action);
        }
    }
}

// Moves within one column and wraps at its ends, skipping separators and disabled items.
void QtColumnMenu::moveVertically(int step)
{
    int column = -1;
    if (m_active >= 0) {
        column = m_items[size_t(m_active)].column;
    } else {
        // Nothing highlighted yet: start in the first column that has anything to select.
        for (int i = 0; i < int(m_items.size()) && column < 0; ++i) {
            if (isSelectable(i)) {
                column = m_items[size_t(i)].column;
            }
        }
        if (column < 0) {
            return;
        }
    }
    std::vector<int> candidates;
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[size_t(i)].column == column && isSelectable(i)) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        return;
    }
    const int count = int(candidates.size());
    const auto current = std::find(candidates.begin(), candidates.end(), m_active);
    int next = 0;
    if (current == candidates.end()) {
        // With nothing highlighted, Down starts at the first item and Up at the last.
        next = step > 0 ? 0 : count - 1;
    } else {
        // Adding count keeps the value from going negative, as % keeps the sign in C++. With three
        // candidates, Up from the first gives (0 - 1 + 3) % 3 = 2, the last.
        next = (int(current - candidates.begin()) + step % count + count) % count;
    }
    setActiveIndex(candidates[size_t(next)]);
}

// Goes to the item in the next column whose centre is nearest in height to the current one,
// wrapping round at the outer columns. With nothing highlighted, either direction acts like Down.
void QtColumnMenu::moveHorizontally(int step)
{
    if (m_active < 0) {
        moveVertically(1);
        return;
    }
    const Item& from = m_items[size_t(m_active)];
    const int centre = from.rect.center().y();
    // Columns with nothing selectable are passed over; coming all the way round changes nothing.
    for (int offset = 1; offset < m_columnCount; ++offset) {
        // With three columns, Left from column 0 gives (-1 % 3 + 3) % 3 = 2, the last column.
        const int column = ((from.column + step * offset) % m_columnCount + m_columnCount) % m_columnCount;
        int best = -1;
        int bestDistance = 0;
        for (int i = 0; i < int(m_items.size()); ++i) {
            if (m_items[size_t(i)].column != column || !isSelectable(i)) {
                continue;
            }
            const int distance = std::abs(m_items[size_t(i)].rect.center().y() - centre);
            // The strict comparison lets the upper item win a tie: from a centre at 40, items at
            // 20 and 60 are equally far and the one at 20 is taken.
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        if (best >= 0) {
            setActiveIndex(best);
            return;
        }
    }
}

// A letter that belongs to one selectable item triggers it at once. Returns whether the key was
// used. Keys that type no text, or something other than one letter or digit, are turned away
// first.
bool QtColumnMenu::activateMnemonic(const QString& typed)
{
    if (typed.size() != 1 || !typed.at(0).isLetterOrNumber()) {
        return false;
    }
    const QChar key = typed.at(0).toLower();
    std::vector<int> matches;
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[size_t(i)].mnemonic == key && isSelectable(i)) {
            matches.push_back(i);
        }
    }
    if (matches.empty()) {
        return false;
    }
    if (matches.size() == 1) {
        triggerItem(matches.front());
        return true;
    }
    // Several items share the letter: each press moves to the next of them instead.
    const auto after = std::upper_bound(matches.begin(), matches.end(), m_active);
    setActiveIndex(after == matches.end() ? matches.front() : *after);
    return true;
}

// The one way an item is carried out, by key, mouse, mnemonic or trigger(). Listeners hear
// aboutToHide first, then the action's own signal, then the menu's triggered.
void QtColumnMenu::triggerItem(int index)
{
    if (!isSelectable(index)) {
        return;
    }
    // The action's slots may open dialogs or delete the action, or this menu: close first and
    // check both are still there before each further step.
    QPointer<QAction> action = m_items[size_t(index)].action;
    // Closing runs hideEvent and its aboutToHide signal, so outside code may already act on the
    // menu before the action runs.
    QPointer<QtColumnMenu> self = this;
    close();
    if (!action) {
        return;
    }
    action->activate(QAction::Trigger);
    if (self && action) {
        emit triggered(action);
    }
}

// Qt calls this when an action is added, removed or changed, so new text, a new shortcut or a
// different enabled or visible state is laid out without the caller asking.
void QtColumnMenu::actionEvent(QActionEvent* event)
{
    if (event->type() == QEvent::ActionRemoved) {
        // The set holds plain pointers. A stale one could match a later action created at the same
        // address and give it a break.
        m_breaks.remove(event->action());
    }
    relayout();
}

// Font and style decide the measured sizes, which are cached by the layout. Colours need no case
// here, since paintEvent reads the palette each time.
void QtColumnMenu::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        relayout();
        break;
    default:
        break;
    }
}

void QtColumnMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Sent before the highlight is cleared, so a slot can still ask activeAction() what was
    // highlighted.
    emit aboutToHide();
    setActiveIndex(-1);
    m_mouseArmed = false;
    // The keyboard goes back where it was before the menu opened, without a focus change of Qt's own
    // that a screen reader would hear: it is told here.
    if (QAccessible::isActive()) {
        QWidget* back = QApplication::focusWidget();
        // With no focused widget in the application, the window that owns the menu is reported
        // instead.
        if (!back && parentWidget()) {
            back = parentWidget()->window();
        }
        if (back && back != this) {
            QAccessibleEvent focus(back, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void QtColumnMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveVertically(-1);
        break;
    case Qt::Key_Down:
        moveVertically(1);
        break;
    case Qt::Key_Left:
        moveHorizontally(-1);
        break;
    case Qt::Key_Right:
        moveHorizontally(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With nothing highlighted the index is -1, so nothing is triggered and the menu stays
        // open.
        triggerItem(m_active);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        activateMnemonic(event->text());
        break;
    }
    // A menu takes every key while it is open; nothing reaches the window underneath.
    event->accept();
}

void QtColumnMenu::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Once the pointer has left, a later Enter does not trigger the item it last passed over; the
    // arrow keys start afresh.
    setActiveIndex(-1);
}

void QtColumnMenu::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseArmed) {
        // The pointer starts on the menu's corner; a tremble there is not a choice yet.
        const QPoint travel = event->globalPosition().toPoint() - m_popupPos;
        // The distance is the sum of both axes: a move of 3 across and 4 down counts as 7 and is
        // ignored at a drag distance of 10. Once armed, the mouse stays so until the menu is
        // hidden or popped up again.
        if (travel.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        m_mouseArmed = true;
    }
    const int index = indexAt(event->position().toPoint());
    setActiveIndex(isSelectable(index) ? index : -1);
}

// A press inside only highlights; the item is carried out on release, so the pointer can still be
// dragged to another item or off the items first.
void QtColumnMenu::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos)) {
        // A popup sees every press while it is open; one outside it dismisses it.
        close();
        return;
    }
    // A press on the menu is a deliberate choice, so it needs no travel to count.
    m_mouseArmed = true;
    const int index = indexAt(pos);
    setActiveIndex(isSelectable(index) ? index : -1);
}

// The button that opened the menu may be released over it. Until the mouse is armed that release
// is ignored, or it would trigger whatever lies under the pointer. A release on a separator, a
// disabled item or no item leaves the menu open.
void QtColumnMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_mouseArmed) {
        return;
    }
    const int index = indexAt(event->position().toPoint());
    if (isSelectable(index)) {
        triggerItem(index);
    }
}

void QtColumnMenu::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));

    // Frame and lines are whole logical pixels filled, not stroked, so they stay sharp at any ratio.
    const QColor frame = colours.color(QPalette::Dark);
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), FrameWidth), frame);
    // bottom() is the last row inside, so a menu 50 high gets its lower frame at row 49.
    painter.fillRect(QRect(r.left(), r.bottom() + 1 - FrameWidth, r.width(), FrameWidth), frame);
    painter.fillRect(QRect(r.left(), r.top(), FrameWidth, r.height()), frame);
    painter.fillRect(QRect(r.right() + 1 - FrameWidth, r.top(), FrameWidth, r.height()), frame);
    const QColor line = colours.color(QPalette::Mid);
    for (const QRect& columnLine : std::as_const(m_columnLines)) {
        painter.fillRect(columnLine, line);
    }

    const QFontMetrics metrics = fontMetrics();
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Item& item = m_items[size_t(i)];
        // A move of the highlight asks for two items to be repainted; the others are skipped here.
        if (!item.rect.intersects(event->rect())) {
            continue;
        }
        if (item.action->isSeparator()) {
            const QRect separator(item.rect.left() + 2, item.rect.center().y(), item.rect.width() - 4, LineWidth);
            painter.fillRect(separator, line);
            continue;
        }

        const bool active = i == m_active;
        QColor ink = colours.color(QPalette::WindowText);
        // Tested before the highlight, so a disabled item is drawn grey and without a highlight
        // bar.
        if (!item.action->isEnabled()) {
            ink = colours.color(QPalette::Disabled, QPalette::WindowText);
        } else if (active) {
            painter.fillRect(item.rect, colours.color(QPalette::Highlight));
            ink = colours.color(QPalette::HighlightedText);
        }

        if (item.action->isCheckable() && item.action->isChecked()) {
            painter.save();
            painter.translate(item.rect.topLeft());
            painter.strokePath(m_checkPath, QPen(ink, m_checkPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.restore();
        }

        painter.setPen(ink);
        const int baseline = item.rect.top() + m_ascent;
        // The gutter is left free on unchecked items too, which keeps all labels of a column
        // aligned.
        const int textLeft = item.rect.left() + m_checkWidth;
        painter.drawText(QPoint(textLeft, baseline), item.text);
        if (item.mnemonicIndex >= 0) {
            // The underline starts after the text before the mnemonic: for "Save As" with index 5,
            // after the width of "Save ".
            const int start = textLeft + metrics.horizontalAdvance(item.text.left(item.mnemonicIndex));
            const int width = metrics.horizontalAdvance(item.text.at(item.mnemonicIndex));
            painter.fillRect(QRect(start, baseline + metrics.underlinePos(), width, std::max(1, metrics.lineWidth())),
                             ink);
        }
        if (!item.shortcut.isEmpty()) {
            // Aligned to the right, with m_textPadding left free at the edge. In the item that
            // sets the column's width this leaves exactly the layout's shortcutGap after the
            // label; narrower items have more.
            const int shortcutLeft = item.rect.right() + 1 - m_textPadding - metrics.horizontalAdvance(item.shortcut);
            painter.drawText(QPoint(shortcutLeft, baseline), item.shortcut);
        }
    }
}
