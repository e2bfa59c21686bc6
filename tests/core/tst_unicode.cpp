// SPDX-License-Identifier: MIT
#include "unicode.h"

#include <QTest>

// Checks the conversions between UTF-8, UTF-32 and UTF-16, and the arithmetic that turns code
// point indexes into UTF-16 indexes and back. Well-formed texts must survive the way there and
// back unchanged and agree with Qt's own reading. Malformed bytes must come out as U+FFFD, the
// same number of them on the UTF-32 and the UTF-16 road. The first two tests take their rows from
// the _data() function of the same name; the index test stands alone.
class TestUnicode : public QObject
{
    Q_OBJECT

private slots:
    void utf8RoundTrips_data();
    void utf8RoundTrips();
    void malformedBytesReadAsReplacement_data();
    void malformedBytesReadAsReplacement();
    void utf16IndexesCountPairsOnce();
};

void TestUnicode::utf8RoundTrips_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("codePoints");
    QTest::addColumn<int>("utf16Units");

    QTest::newRow("ASCII") << QByteArray("07:30:00") << 8 << 8;
    QTest::newRow("two bytes") << QByteArray("Ung\xC3\xBCltiger") << 10 << 10;
    QTest::newRow("three bytes") << QByteArray("\xEC\x98\xA4\xED\x9B\x84 7") << 4 << 4;
    // The four bytes are one code point but a surrogate pair in UTF-16: 1 + 1 + 1 code points, 1 +
    // 2 + 1 units.
    QTest::newRow("four bytes") << QByteArray("a\xF0\x9F\x95\x90z") << 3 << 4;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
}

void TestUnicode::utf8RoundTrips()
{
    QFETCH(QByteArray, utf8);
    const std::string text = utf8.toStdString();
    const std::u32string points = Utf8ToU32(text);
    QTEST(int(points.size()), "codePoints");
    QCOMPARE(U32ToUtf8(points), text);
    const std::u16string units = Utf8ToUtf16(text);
    QTEST(int(units.size()), "utf16Units");
    QCOMPARE(Utf16ToUtf8(units), text);
    // The same reading as Qt's, which the Linux build shows the text with.
    QCOMPARE(QString::fromStdU16String(units), QString::fromUtf8(utf8));
}

void TestUnicode::malformedBytesReadAsReplacement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read");

    const QString r(QChar(0xFFFD));
    QTest::newRow("lone continuation") << QByteArray("a\x80z") << QStringLiteral("a") + r + QStringLiteral("z");
    // The two bytes of the unfinished sequence give one replacement each, not one for the pair.
    QTest::newRow("truncated at the end") << QByteArray("a\xE2\x82") << QStringLiteral("a") + r + r;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << r + r;
    // Decoded by the bit pattern alone this would be U+D800, which UTF-8 must not carry, so its
    // three bytes are replaced one by one.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << r + r + r;
    // The bit pattern would give U+110000, one past the last code point U+10FFFF.
    QTest::newRow("beyond the last code point") << QByteArray("\xF4\x90\x80\x80") << r + r + r + r;
}

void TestUnicode::malformedBytesReadAsReplacement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    QCOMPARE(QString::fromStdU32String(Utf8ToU32(bytes.toStdString())), read);
    QCOMPARE(QString::fromStdU16String(Utf8ToUtf16(bytes.toStdString())), read);
    // Whatever came in, what goes out is valid UTF-8.
    QCOMPARE(QString::fromUtf8(QByteArray::fromStdString(U32ToUtf8(Utf8ToU32(bytes.toStdString())))), read);
}

void TestUnicode::utf16IndexesCountPairsOnce()
{
    // "a", a character outside the basic plane (two units), "b".
    const std::u16string text = Utf8ToUtf16("a\xF0\x9F\x95\x90"
                                            "b");
    QCOMPARE(text.size(), std::size_t { 4 });
    QCOMPARE(Utf16IndexOf(text, 0), 0);
    QCOMPARE(Utf16IndexOf(text, 1), 1);
    // Code point 2 is the "b": one unit for "a" and two for the pair lie before it, so it starts
    // at unit 3.
    QCOMPARE(Utf16IndexOf(text, 2), 3);
    QCOMPARE(Utf16IndexOf(text, 3), 4);
    QCOMPARE(Utf16IndexOf(text, 9), 4); // clamped
    QCOMPARE(CodePointsBefore(text, 3), 2);
    QCOMPARE(CodePointsBefore(text, 4), 3);
    // An index past the end counts the whole text, three code points.
    QCOMPARE(CodePointsBefore(text, 99), 3);
}

QTEST_APPLESS_MAIN(TestUnicode)
#include "tst_unicode.moc"
