// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <QTest>

#include <vector>

// Passes argument lists to AnswerCommandLine and checks what comes back: nothing when only the
// program name is given, otherwise a status with the text for standard output and standard error.
// Each row of answers_data() goes through answers(), which rebuilds a C-style argv from it. An
// empty error column marks a row that succeeds, any other text marks a refusal.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void noArgumentsStartTheClock();
    void answers_data();
    void answers();
};

void TestCommandLine::noArgumentsStartTheClock()
{
    const char* argv[] = { "tavrin", nullptr };
    QVERIFY(!AnswerCommandLine(1, argv));
}

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the start of standard output
    QTest::addColumn<QString>("err"); // the first line of standard error

    QTest::newRow("version") << QStringList { "--version" } << 0 << "tavrin 1.0\n"
                             << "";
    QTest::newRow("help") << QStringList { "--help" } << 0 << "Usage: tavrin [--help | --version]\n"
                          << "";
    QTest::newRow("option of the toolkit") << QStringList { "-platform", "xcb" } << 2 << ""
                                           << "tavrin: unrecognized option '-platform'\n";
    QTest::newRow("a file") << QStringList { "alarm.ogg" } << 2 << ""
                            << "tavrin: takes no arguments, but was given 'alarm.ogg'\n";
    // A known option does not excuse what follows it: the refusal names the second word, and no
    // help is printed.
    QTest::newRow("after a known one") << QStringList { "--help", "--version" } << 2 << ""
                                       << "tavrin: unrecognized option '--version'\n";
    // An empty string still counts as an argument, so the count passed is 2 and the message quotes
    // nothing.
    QTest::newRow("empty") << QStringList { "" } << 2 << ""
                           << "tavrin: takes no arguments, but was given ''\n";
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Holds the bytes that argv points into, so it has to be filled before the pointers are taken
    // and outlive the call.
    std::vector<QByteArray> words { "tavrin" };
    for (const QString& argument : arguments) {
        words.push_back(argument.toUtf8());
    }
    std::vector<const char*> argv;
    for (const QByteArray& word : words) {
        argv.push_back(word.constData());
    }
    argv.push_back(nullptr);

    // The count comes from words, as argv has one entry more for the closing null pointer.
    const auto answer = AnswerCommandLine(static_cast<int>(words.size()), argv.data());
    QVERIFY(answer);
    QCOMPARE(answer->status, status);
    // An empty prefix fits any text, so refusals need the separate check for empty output below.
    QVERIFY2(QString::fromStdString(answer->out).startsWith(out), answer->out.c_str());
    if (err.isEmpty()) {
        QVERIFY(answer->err.empty());
    } else {
        // A refusal says what was refused, then where to read on; it prints nothing on standard output.
        QCOMPARE(QString::fromStdString(answer->err), err + "Try 'tavrin --help' for more information.\n");
        QVERIFY(answer->out.empty());
    }
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
