// SPDX-License-Identifier: MIT
#include "sysutils.h"

#include <QTest>

#include <string>

// Runs StrToInt() over a table of texts and checks that each one is either read as the listed
// integer or refused with EConvertError. strToInt_data() fills the table, and QtTest then calls
// strToInt() once per row. The accepted column picks the branch there: a comparison of the value,
// or a check of the exception's message. The value column of a refused row is not looked at.
class TestSysUtils : public QObject
{
    Q_OBJECT

private slots:
    void strToInt_data();
    void strToInt();
};

void TestSysUtils::strToInt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");

    QTest::newRow("minus one") << QByteArray("-1") << true << -1;
    QTest::newRow("plus two") << QByteArray("+2") << true << 2;
    QTest::newRow("leading blank") << QByteArray(" 5") << true << 5;
    QTest::newRow("hex A") << QByteArray("$A") << true << 10;
    // Eight hex digits fill all 32 bits and are read as two's complement, so this is -1 and not an
    // overflow. A ninth digit is refused, as a row below shows.
    QTest::newRow("hex all ones") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex lower case") << QByteArray("$7fffffff") << true << 2147483647;
    QTest::newRow("signed hex") << QByteArray("-$10") << true << -16;
    // 2147483648 does not fit an int, so the lowest value is built as -2147483647 - 1 instead of
    // being written as one literal.
    QTest::newRow("lowest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("highest") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("leading zeros") << QByteArray("0000000000007") << true << 7;
    QTest::newRow("trailing blank") << QByteArray("5 ") << false << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("blanks only") << QByteArray("   ") << false << 0;
    QTest::newRow("above highest") << QByteArray("2147483648") << false << 0;
    QTest::newRow("below lowest") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("nine hex digits") << QByteArray("$100000000") << false << 0;
    QTest::newRow("dollar alone") << QByteArray("$") << false << 0;
    QTest::newRow("plus alone") << QByteArray("+") << false << 0;
    QTest::newRow("minus alone") << QByteArray("-") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$G") << false << 0;
    QTest::newRow("C hex prefix") << QByteArray("0x10") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-1") << false << 0;
    QTest::newRow("full-width digits") << QByteArray("\xEF\xBC\x91\xEF\xBC\x92") << false << 0;
    QTest::newRow("Arabic-Indic digits") << QByteArray("\xD9\xA1\xD9\xA2") << false << 0;
    QTest::newRow("tab before") << QByteArray("\t5") << false << 0;
    // The length 2 keeps the NUL in the text. Without it the array would end after the 5, and "5"
    // is a text to accept.
    QTest::newRow("NUL after") << QByteArray("5\0", 2) << false << 0;
    QTest::newRow("newline after") << QByteArray("5\n") << false << 0;
    // The literal is split because a hex escape takes in all the hex digits that follow: b and c
    // would become part of \xA4.
    QTest::newRow("letters") << QByteArray("\xC3\xA4"
                                           "bc")
                             << false << 0;
    QTest::newRow("10000 digits") << QByteArray(10000, '1') << false << 0;
}

void TestSysUtils::strToInt()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QFETCH(int, value);
    // Built from pointer and size, so that the row with a NUL inside arrives whole.
    const std::string input(text.constData(), std::size_t(text.size()));
    if (accepted) {
        QCOMPARE(StrToInt(input), value);
        return;
    }
    try {
        StrToInt(input);
        QFAIL("accepted a text that is no integer");
    } catch (const EConvertError& e) {
        // The message quotes the text exactly as it was given.
        QCOMPARE(e.Message, "'" + input + "' ist kein gültiger Integerwert");
    }
}

QTEST_APPLESS_MAIN(TestSysUtils)
#include "tst_sysutils.moc"
