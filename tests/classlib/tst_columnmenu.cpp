// SPDX-License-Identifier: MIT
#include "columnmenu.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
// The clock's own menu, plus a separator and a disabled item that navigation must pass over.
struct MenuFixture
{
    QtColumnMenu menu;
    QAction* digital = nullptr;
    QAction* analog = nullptr;
    QAction* about = nullptr;
    QAction* separator = nullptr;
    QAction* timeOption = nullptr;
    QAction* bell = nullptr;
    QAction* quit = nullptr;
    QStringList fired; // objectNames of the actions whose own triggered signal ran

    // The order of these calls is the layout the tests rely on: digital, analog, about, the
    // separator, timeOption and bell stack up in column 1, and quit, added with a break before it,
    // is alone in column 2. Moving or adding an item changes the expected results of the keyboard
    // rows.
    MenuFixture()
    {
        digital = add("digital", "&Digital", false, true);
        // Sets the state without a click: setChecked() emits toggled but not triggered, so `fired`
        // is still empty when a test starts.
        digital->setChecked(true);
        analog = add("analog", "Digital && &Analog", false, true);
        about = add("about", "About");
        separator = menu.addSeparator();
        timeOption = add("timeOption", "Time Option");
        timeOption->setEnabled(false);
        bell = add("bell", "Bell");
        quit = add("quit", "&Quit", true);
    }

    // Creates the item, names it so that results can be compared as strings, and connects it to
    // `fired`. Each trigger appends one entry, so an item that fired twice would show up as two
    // names.
    QAction* add(const char* name, const char* text, bool breakBefore = false, bool checkable = false)
    {
        QAction* action = menu.addAction(QString::fromLatin1(text), breakBefore);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        QObject::connect(action, &QAction::triggered, &menu, [this, action] { fired << action->objectName(); });
        return action;
    }

    // popup() returns at once, so the wait is what ensures the window is up before a test sends it
    // input or grabs its picture. False means it did not appear in time, hence the QVERIFY around
    // each call.
    bool show()
    {
        menu.popup(QPoint(50, 50));
        return QTest::qWaitForWindowExposed(&menu);
    }
};

// Pixels drawn in the window-text colour inside `area`.
int inkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, so both loops
    // include them: 20 rows from 0 end at 19.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Ink is judged by brightness alone: a pixel darker than mid grey counts, so the faint
            // edges of smoothed strokes may not.
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return count;
}

// The gutter left of an item's text, where its check mark goes.
QRect checkArea(const QRect& item)
{
    // A square as wide as the item is high: an item 150 by 24 gives the 24 by 24 pixels at its
    // left end.
    return QRect(item.topLeft(), QSize(item.height(), item.height()));
}
} // namespace

class TestQtColumnMenu : public QObject
{
    Q_OBJECT

private slots:
    void breakStartsNewColumn();
    void keyboard_data();
    void keyboard();
    void escapeClosesWithoutTriggering();
    void hoverHighlightsAndReleaseTriggers();
    void releaseOfOpeningClickIsIgnored();
    void clickOutsideCloses();
    void checkMarksFollowCheckedState();
    void displayText_data();
    void displayText();
    void staysOnScreen_data();
    void staysOnScreen();
    void followsOwnerFont();
    void deletedActionsLeaveTheLayout();
};

// Checks the reported geometry first, then the painted pixels against that geometry, and last
// removes the break while the menu is still open.
void TestQtColumnMenu::breakStartsNewColumn()
{
    MenuFixture f;
    QVERIFY(f.show());
    QCOMPARE(f.menu.columnCount(), 2);
    QCOMPARE(f.menu.columnLines().size(), 1);
    const QRect line = f.menu.columnLines().first();
    const QRect first = f.menu.actionGeometry(f.digital);
    const QRect quit = f.menu.actionGeometry(f.quit);

    // The break item heads column 2, level with the first item, right of the line.
    QCOMPARE(quit.top(), first.top());
    QVERIFY(quit.left() > line.right());
    QCOMPARE(line.width(), 1);
    QVERIFY(line.top() <= first.top());
    QVERIFY(line.bottom() >= f.menu.actionGeometry(f.bell).bottom());
    // Column 1 is a stack of equally wide items, all left of the line.
    QRect previous;
    // The separator and the disabled item are included: they cannot be chosen but still take up a
    // row.
    for (QAction* action : { f.digital, f.analog, f.about, f.separator, f.timeOption, f.bell }) {
        const QRect item = f.menu.actionGeometry(action);
        QVERIFY(!item.isEmpty());
        QCOMPARE(item.left(), first.left());
        QCOMPARE(item.width(), first.width());
        QVERIFY(item.right() < line.left());
        // The null rectangle marks the first pass, which has no item above it. From then on the
        // rows must touch: an item covering 0 to 19 is followed by one whose top is 20. After the
        // loop `previous` holds bell, the lowest item of the column.
        if (!previous.isNull()) {
            QCOMPARE(item.top(), previous.bottom() + 1);
        }
        previous = item;
    }
    QVERIFY(f.menu.rect().contains(quit) && f.menu.rect().contains(previous));

    // The line is drawn where it is reported, with background on either side.
    const QImage image = f.menu.grab().toImage();
    const QPoint middle(line.left(), line.center().y());
    const QRgb lineColour = f.menu.palette().color(QPalette::Mid).rgb();
    const QRgb background = f.menu.palette().color(QPalette::Window).rgb();
    // With equal colours the three pixel comparisons below could pass without any line being
    // drawn.
    QVERIFY(lineColour != background);
    QCOMPARE(image.pixel(middle), lineColour);
    QCOMPARE(image.pixel(middle - QPoint(1, 0)), background);
    QCOMPARE(image.pixel(middle + QPoint(1, 0)), background);

    // Without the break the last item goes below the others.
    f.menu.setBreakBefore(f.quit, false);
    QCOMPARE(f.menu.columnCount(), 1);
    QVERIFY(f.menu.columnLines().isEmpty());
    QCOMPARE(f.menu.actionGeometry(f.quit).top(), f.menu.actionGeometry(f.bell).bottom() + 1);
    QCOMPARE(f.menu.size(), f.menu.sizeHint()); // the open menu was resized to the new layout
}

// Each row starts from a newly opened menu with nothing highlighted, and ends with the key that
// triggers. `expected` is the objectName of the one item that must fire.
void TestQtColumnMenu::keyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");

    QTest::newRow("down, enter: first item") << QList<int> { Qt::Key_Down, Qt::Key_Enter } << "digital";
    QTest::newRow("down twice, return") << QList<int> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Return } << "analog";
    QTest::newRow("space triggers") << QList<int> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Space } << "analog";
    QTest::newRow("up wraps to the column's last") << QList<int> { Qt::Key_Up, Qt::Key_Return } << "bell";
    // The four presses land on digital, analog, about and bell; the separator and timeOption
    // between the last two use up no press.
    QTest::newRow("separator and disabled item skipped")
        << QList<int> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return } << "bell";
    QTest::newRow("down wraps to the column's first")
        << QList<int> { Qt::Key_Up, Qt::Key_Down, Qt::Key_Return } << "digital";
    QTest::newRow("up and down stay in column 2")
        << QList<int> { Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return } << "quit";
    QTest::newRow("right to column 2") << QList<int> { Qt::Key_Down, Qt::Key_Right, Qt::Key_Return } << "quit";
    QTest::newRow("left wraps to column 2") << QList<int> { Qt::Key_Down, Qt::Key_Left, Qt::Key_Return } << "quit";
    // Up goes to bell and the first Right to quit. The second Right wraps to column 1 and picks
    // digital, which is level with quit, rather than bell, where the walk began.
    QTest::newRow("right wraps back to column 1")
        << QList<int> { Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return } << "digital";
    QTest::newRow("left returns to the level item")
        << QList<int> { Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Return } << "digital";
    QTest::newRow("mnemonic after &&") << QList<int> { Qt::Key_A } << "analog";
    QTest::newRow("mnemonic in column 2") << QList<int> { Qt::Key_Q } << "quit";
}

void TestQtColumnMenu::keyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);

    MenuFixture f;
    QSignalSpy triggered(&f.menu, &QtColumnMenu::triggered);
    QVERIFY(f.show());
    for (const int key : std::as_const(keys)) {
        // Checked before each key, so a menu that closes too early fails here and not as a
        // puzzling result at the end.
        QVERIFY(f.menu.isVisible());
        QTest::keyClick(&f.menu, Qt::Key(key));
    }
    QVERIFY(!f.menu.isVisible());
    // The choice is reported in two ways, by the action's own signal (collected in `fired`) and by
    // the menu's, and each must come exactly once.
    QCOMPARE(f.fired, QStringList { expected });
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.first().first().value<QAction*>()->objectName(), expected);
}

void TestQtColumnMenu::escapeClosesWithoutTriggering()
{
    MenuFixture f;
    QSignalSpy triggered(&f.menu, &QtColumnMenu::triggered);
    QSignalSpy hidden(&f.menu, &QtColumnMenu::aboutToHide);
    QVERIFY(f.show());
    QTest::keyClick(&f.menu, Qt::Key_Down);
    QCOMPARE(f.menu.activeAction(), f.digital);
    QTest::keyClick(&f.menu, Qt::Key_Escape);
    QVERIFY(!f.menu.isVisible());
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(triggered.count(), 0);
    QVERIFY(f.fired.isEmpty());
    // The highlighted item was checkable and checked from the start, so a trigger on the way out
    // would have cleared it.
    QVERIFY(f.digital->isChecked());
    // Opening again starts with nothing highlighted.
    QVERIFY(f.show());
    QCOMPARE(f.menu.activeAction(), nullptr);
}

void TestQtColumnMenu::hoverHighlightsAndReleaseTriggers()
{
    MenuFixture f;
    QVERIFY(f.show());
    const QPoint bell = f.menu.actionGeometry(f.bell).center();
    QTest::mouseMove(&f.menu, bell);
    // The highlight may change only once the move event has been processed, so this polls until it
    // matches or times out.
    QTRY_COMPARE(f.menu.activeAction(), f.bell);
    // Disabled items and separators are not highlighted.
    QTest::mouseMove(&f.menu, f.menu.actionGeometry(f.timeOption).center());
    QTRY_COMPARE(f.menu.activeAction(), nullptr);
    QTest::mouseClick(&f.menu, Qt::LeftButton, {}, f.menu.actionGeometry(f.timeOption).center());
    QVERIFY(f.menu.isVisible());
    QVERIFY(f.fired.isEmpty());

    QTest::mouseClick(&f.menu, Qt::LeftButton, {}, bell);
    QVERIFY(!f.menu.isVisible());
    QCOMPARE(f.fired, QStringList { "bell" });
}

void TestQtColumnMenu::releaseOfOpeningClickIsIgnored()
{
    MenuFixture f;
    QVERIFY(f.show());
    // The button that opened the menu comes up over an item, without having moved.
    const QPoint item = f.menu.actionGeometry(f.digital).center();
    // Built by hand because mouseClick() would send a press first. The button is the one let go,
    // and the set of buttons still held is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, item, f.menu.mapToGlobal(item), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack and the checks can follow directly.
    QApplication::sendEvent(&f.menu, &release);
    QVERIFY(f.menu.isVisible());
    QVERIFY(f.fired.isEmpty());
}

void TestQtColumnMenu::clickOutsideCloses()
{
    MenuFixture f;
    QVERIFY(f.show());
    // The position is relative to the menu, so this is 20 pixels to the left of its edge, halfway
    // down.
    QTest::mouseClick(&f.menu, Qt::LeftButton, {}, QPoint(-20, f.menu.height() / 2));
    QVERIFY(!f.menu.isVisible());
    QVERIFY(f.fired.isEmpty());
}

void TestQtColumnMenu::checkMarksFollowCheckedState()
{
    MenuFixture f;
    QVERIFY(f.show());
    QImage image = f.menu.grab().toImage();
    QVERIFY(inkPixels(image, checkArea(f.menu.actionGeometry(f.digital))) > 0);
    QCOMPARE(inkPixels(image, checkArea(f.menu.actionGeometry(f.analog))), 0);
    QCOMPARE(inkPixels(image, checkArea(f.menu.actionGeometry(f.about))), 0); // not checkable

    // Choosing a checkable item toggles it, and the next showing marks it.
    QTest::keyClick(&f.menu, Qt::Key_A);
    QVERIFY(f.analog->isChecked());
    QVERIFY(f.show());
    // The earlier image is a copy and does not change with the menu, so a new one is taken.
    image = f.menu.grab().toImage();
    QVERIFY(inkPixels(image, checkArea(f.menu.actionGeometry(f.analog))) > 0);
}

// `mnemonic` is an index into the shown text, not the source, and -1 where there is none. "Save &&
// E&xit" is shown as "Save & Exit", where the x is at 8.
void TestQtColumnMenu::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("mnemonic");

    QTest::newRow("double ampersand") << "Digital && Analog"
                                      << "Digital & Analog" << -1;
    QTest::newRow("mnemonic first") << "&Quit"
                                    << "Quit" << 0;
    QTest::newRow("after double ampersand") << "Save && E&xit"
                                            << "Save & Exit" << 8;
    QTest::newRow("three ampersands") << "a&&&b"
                                      << "a&b" << 2;
    QTest::newRow("first mnemonic wins") << "&one &two"
                                         << "one two" << 0;
    QTest::newRow("trailing ampersand dropped") << "Trailing &"
                                                << "Trailing " << -1;
    QTest::newRow("plain") << "About"
                           << "About" << -1;
    QTest::newRow("empty") << ""
                           << "" << -1;
}

void TestQtColumnMenu::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, mnemonic);

    // No row expects -2, so the function has to write -1 itself when there is no mnemonic.
    int index = -2;
    QCOMPARE(QtColumnMenu::displayText(text, &index), shown);
    QCOMPARE(index, mnemonic);
}

void TestQtColumnMenu::staysOnScreen_data()
{
    // Pointer position measured from the screen's top-left, or from its right/bottom edge
    // when negative.
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("opensLeft");
    QTest::addColumn<bool>("opensUp");

    QTest::newRow("room to spare") << QPoint(10, 10) << false << false;
    QTest::newRow("right edge") << QPoint(-5, 10) << true << false;
    QTest::newRow("bottom edge") << QPoint(10, -5) << false << true;
    QTest::newRow("bottom-right corner") << QPoint(-1, -1) << true << true;
}

void TestQtColumnMenu::staysOnScreen()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, opensLeft);
    QFETCH(bool, opensUp);

    MenuFixture f;
    const QRect area = f.menu.screen()->availableGeometry();
    // right() and bottom() are the last pixels inside, so 1 is added to count from the edge: with
    // right() at 799, -5 gives 795 and -1 gives 799, still on the screen.
    const QPoint pos(pointer.x() >= 0 ? area.left() + pointer.x() : area.right() + 1 + pointer.x(),
                     pointer.y() >= 0 ? area.top() + pointer.y() : area.bottom() + 1 + pointer.y());
    f.menu.popup(pos);
    QVERIFY(QTest::qWaitForWindowExposed(&f.menu));

    const QRect placed = f.menu.geometry();
    QCOMPARE(placed.size(), f.menu.sizeHint());
    QVERIFY(area.contains(placed));
    // A menu that opens left ends just before the pointer: at 795 and 150 wide it covers 645 to
    // 794. Upwards works the same way.
    QCOMPARE(placed.left(), opensLeft ? pos.x() - placed.width() : pos.x());
    QCOMPARE(placed.top(), opensUp ? pos.y() - placed.height() : pos.y());
}

// By default Qt does not hand a parent's font down to a child that is a window, so this is
// behaviour the menu has to provide. It is never shown here, and no events are processed between
// setFont() and the checks, so font and layout must be up to date at once.
void TestQtColumnMenu::followsOwnerFont()
{
    QWidget owner;
    QFont font = owner.font();
    font.setPixelSize(11);
    owner.setFont(font);
    // The owner is the parent and deletes the menu when it goes out of scope.
    auto* menu = new QtColumnMenu(&owner);
    QAction* item = menu->addAction(QStringLiteral("Item"));
    QCOMPARE(menu->font().pixelSize(), 11);
    const int smallHeight = menu->actionGeometry(item).height();

    font.setPixelSize(22);
    owner.setFont(font);
    QCOMPARE(menu->font().pixelSize(), 22);
    QVERIFY(menu->actionGeometry(item).height() > smallHeight);
}

void TestQtColumnMenu::deletedActionsLeaveTheLayout()
{
    MenuFixture f;
    QVERIFY(f.show());
    QTest::keyClick(&f.menu, Qt::Key_Up);
    QCOMPARE(f.menu.activeAction(), f.bell);

    // Deleted while highlighted, so the menu must drop its active item as well as the row. The
    // fixture's pointer dangles from here on and must not be used again.
    delete f.bell;
    QCOMPARE(f.menu.activeAction(), nullptr);
    // quit was the only item in column 2, so the column goes with it and the open menu shrinks to
    // fit.
    delete f.quit;
    QCOMPARE(f.menu.columnCount(), 1);
    QCOMPARE(f.menu.size(), f.menu.sizeHint());
    // Navigation runs over what is left: up from nothing wraps to the new last item.
    QTest::keyClick(&f.menu, Qt::Key_Up);
    // The Up before this passed over the disabled timeOption and the separator, now the last two
    // rows, and stopped at about.
    QTest::keyClick(&f.menu, Qt::Key_Return);
    QCOMPARE(f.fired, QStringList { "about" });
}

// Supplies the main() with a QApplication, which widgets need before they can be created.
QTEST_MAIN(TestQtColumnMenu)
#include "tst_columnmenu.moc"
