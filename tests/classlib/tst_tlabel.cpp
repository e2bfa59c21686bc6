// SPDX-License-Identifier: MIT
#include "tlabel.h"

#include "clock.h"
#include "formats.h"
#include "qthelpers.h"
#include "tform.h"

#include <QBackingStore>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdlib>

namespace {

// A window with one label, as the clock's lines sit on the main window.
struct Line
{
    Line()
    {
        window.SetClientSize(130, 21);
        label = Designed(new TLabel(&window), "Line", 8, 4, 114, 13);
    }

    QWidget* widget() const
    {
        return QtWidget(&window);
    }

    TForm window;
    TLabel* label;
};

// What the window shows just now: the pixels of its backing store, all of the device's, as the repaints
// asked for so far have left them.
QImage shown(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (!store) {
        return {};
    }
    store->beginPaint(QRegion());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    QImage copy = image ? image->copy() : QImage();
    store->endPaint();
    return copy;
}

// Where two pictures differ first; empty when they are the same.
QString difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return QStringLiteral("pixel %1,%2: %3 shown, %4 when painted afresh")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
            }
        }
    }
    return {};
}

// Shows `text` the way a tick does, lets the repaint it asked for happen, and tells where the window then
// differs from the same window painted whole.
QString stalePixels(Line& line, const std::string& text)
{
    line.label->SetCaption(text);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage now = shown(line.widget());
    line.widget()->repaint();
    return difference(now, shown(line.widget()));
}

// From one text to the next, each character position changes once, one at a time.
QStringList everyPositionOnce(const QString& start, const QString& replacements)
{
    QStringList texts { start };
    QString text = start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        text[i] = replacements[i];
        texts << text;
    }
    return texts;
}

QStringList longTimes(const LongTimeFormat& format, std::initializer_list<LocalDateTime> times)
{
    QStringList texts;
    for (const LocalDateTime& time : times) {
        texts << QString::fromStdString(FormatLongTime(format, time));
    }
    return texts;
}

} // namespace

class TestTLabel : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsTheToolkitsLabel_data();
    void drawsAsTheToolkitsLabel();
    void aNewSecondRepaintsItsDigitAlone_data();
    void aNewSecondRepaintsItsDigitAlone();
    void aNewTextLeavesNoStalePixel_data();
    void aNewTextLeavesNoStalePixel();
};

void TestTLabel::drawsAsTheToolkitsLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("time") << "10:58:58" << false << true;
    QTest::newRow("kerned words") << "AVATAR To Te @ 1/7" << false << true;
    QTest::newRow("right-to-left marker") << QString::fromUtf8("\u0645 10:58:58") << false << true;
    QTest::newRow("text outside the tables") << QString::fromUtf8("Zeit \u2013 \u65e5\u672c") << false << true;
    QTest::newRow("link, focused") << "info@example.org" << true << true;
    QTest::newRow("disabled") << "Date: 28/12/2028" << false << false;
}

// The screenshots stay as they were: a label looks as the toolkit's own label with the same text, font
// and alignment, whichever way its text was laid out.
void TestTLabel::drawsAsTheToolkitsLabel()
{
    QFETCH(QString, text);
    QFETCH(bool, underline);
    QFETCH(bool, enabled);

    Line line;
    line.label->SetCaption(text.toStdString());
    line.label->SetEnabled(enabled);
    QWidget* ours = QtWidget(line.label);
    QFont font = ours->font();
    font.setUnderline(underline);
    ours->setFont(font);

    QLabel theirs(text);
    theirs.setTextFormat(Qt::PlainText);
    theirs.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    theirs.setFont(font);
    theirs.setEnabled(enabled);
    theirs.resize(ours->size());

    const QImage expected = theirs.grab().toImage();
    bool inked = false;
    for (int x = 0; x < expected.width() && !inked; ++x) {
        inked = expected.pixel(x, expected.height() / 2) != expected.pixel(0, 0);
    }
    QVERIFY2(inked, "the toolkit's label drew nothing");
    const QString problem = difference(ours->grab().toImage(), expected);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestTLabel::aNewSecondRepaintsItsDigitAlone_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("24-hour clock") << "10:58:58"
                                   << "10:58:59";
    QTest::newRow("12-hour clock") << "10:58:58 PM"
                                   << "10:58:59 PM";
    QTest::newRow("kerned words before the digits") << "Internet Time @ 500"
                                                    << "Internet Time @ 501";
}

// A tick that changes the seconds repaints the seconds digit and leaves the rest of the line alone: a mark
// put on the window over the line's first characters outlives the new second, and the new digit shows.
void TestTLabel::aNewSecondRepaintsItsDigitAlone()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    Line line;
    line.label->SetCaption(before.toStdString());
    line.window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(line.widget()));
    QTRY_VERIFY(!shown(line.widget()).isNull());

    const QRect mark(QtWidget(line.label)->geometry().topLeft() + QPoint(1, 2), QSize(6, 6));
    QBackingStore* store = line.widget()->backingStore();
    store->beginPaint(QRegion(mark));
    {
        QPainter painter(store->paintDevice());
        painter.fillRect(mark, Qt::magenta);
    }
    store->endPaint();
    const QImage marked = shown(line.widget());
    // The picture has the device's pixels.
    const QPoint inPicture = (QPointF(mark.center()) * line.widget()->devicePixelRatioF()).toPoint();
    QCOMPARE(marked.pixelColor(inPicture), QColor(Qt::magenta));

    line.label->SetCaption(after.toStdString());
    QCoreApplication::processEvents();
    const QImage next = shown(line.widget());
    QCOMPARE(next.pixelColor(inPicture), QColor(Qt::magenta));
    QVERIFY2(next != marked, "the new second was not drawn");
}

void TestTLabel::aNewTextLeavesNoStalePixel_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("screen"); // where the window moves after the first text

    const QStringList everyPosition = everyPositionOnce(QStringLiteral("10:58:58"), QStringLiteral("21.47/19"));
    LongTimeFormat twelveHour;
    twelveHour.marker = LongTimeFormat::Marker::Trailing;
    twelveHour.hourLeadingZero = false;
    // As a 12-hour locale shows the time, the text grows and shrinks by a digit.
    const QStringList twelveHours = longTimes(twelveHour,
                                              { { 2026, 12, 15, 9, 59, 59, 0 },
                                                { 2026, 12, 15, 10, 0, 0, 0 },
                                                { 2026, 12, 15, 12, 59, 59, 0 },
                                                { 2026, 12, 15, 13, 0, 0, 0 },
                                                { 2026, 12, 15, 1, 0, 0, 0 } });
    LongTimeFormat arabic = twelveHour;
    arabic.marker = LongTimeFormat::Marker::Leading;
    arabic.amText = "\u0635";
    arabic.pmText = "\u0645";
    const QStringList markerFirst = longTimes(
        arabic, { { 2026, 12, 15, 9, 59, 59, 0 }, { 2026, 12, 15, 10, 0, 0, 0 }, { 2026, 12, 15, 13, 0, 0, 0 } });

    for (const char* screen : { "", "fractional", "double" }) {
        const QByteArray where = *screen ? QByteArray(" at the ") + screen + " scale" : QByteArray();
        QTest::newRow("every position" + where) << everyPosition << screen;
        QTest::newRow("12-hour clock" + where) << twelveHours << screen;
        QTest::newRow("marker first" + where) << markerFirst << screen;
    }
    QTest::newRow("shorter and longer") << QStringList { "Date: 28/12/2028", "Date: 1/1/2029", "", "Date: 31/12/2029" }
                                        << QString();
}

// Whatever a new text changes, where and at whatever scale, the window then shows what painting it afresh
// shows: no digit of an earlier text is left standing.
void TestTLabel::aNewTextLeavesNoStalePixel()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, screen);

    Line line;
    line.label->SetCaption(texts.first().toStdString());
    line.window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(line.widget()));
    if (!screen.isEmpty()) {
        QScreen* target = nullptr;
        for (QScreen* s : QGuiApplication::screens()) {
            if (s->name() == screen) {
                target = s;
            }
        }
        QVERIFY2(target, "no such screen: the test's main sets up the screens");
        line.widget()->windowHandle()->setScreen(target);
        line.widget()->move(target->geometry().topLeft() + QPoint(20, 20));
        QTRY_COMPARE(line.widget()->devicePixelRatioF(), target->devicePixelRatio());
    }
    QTRY_VERIFY(!shown(line.widget()).isNull());
    for (const QString& text : texts) {
        const QString problem = stalePixels(line, text.toStdString());
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("after \"%1\": %2").arg(text, problem)));
    }
}

// Three screens side by side: one at 100 %, one at 150 % (device pixels that are not whole logical ones)
// and one at 200 %, so a window can change its scale while it shows a text.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(R"({ "screens": [
        { "name": "plain", "x": 0, "y": 0, "width": 1024, "height": 768 },
        { "name": "fractional", "x": 1024, "y": 0, "width": 1024, "height": 768 },
        { "name": "double", "x": 2048, "y": 0, "width": 1024, "height": 768 } ] })");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    // Scaled by Qt itself, as QT_SCALE_FACTOR scales: the windows' pictures have the device's pixels.
    qputenv("QT_SCREEN_SCALE_FACTORS", "plain=1;fractional=1.5;double=2");
    QApplication app(argc, argv);
    TestTLabel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tlabel.moc"
