// The PROFINET station-name validator: verdicts on whole texts at given
// cursor positions, and what stays when typing into a line edit using it.
#include "validation/window/profinetstationnamevalidator.h"

#include <QLineEdit>
#include <QTest>

// verdict calls the validator directly with a text and a cursor position, while typing sends key
// presses to a line edit that uses it. The second shows what the verdicts mean for the user: a key
// whose result is judged Invalid leaves the text as it was.
class TestStationNameValidator : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void typing_data();
    void typing();
};

namespace {
// No real cursor position is negative, so -1 can stand for the end; verdict replaces it with the
// length of the name.
constexpr int CursorAtEnd = -1;
}

void TestStationNameValidator::verdict_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cursor"); // CursorAtEnd or a position
    QTest::addColumn<bool>("acceptable");

    // 240 is the longest name accepted. As a single label it may use that whole length, but in a
    // name with several labels each one ends at 63 characters.
    const QString letters240(240, QLatin1Char('a'));
    const QString label64(64, QLatin1Char('b'));
    const QString label63(63, QLatin1Char('b'));

    QTest::newRow("empty, cursor at 0") << "" << 0 << true;
    QTest::newRow("empty, cursor at end") << "" << CursorAtEnd << true;
    QTest::newRow("example name") << "refractometer-1.machine-1.plant-1" << 0 << true;
    QTest::newRow("single label of 240") << letters240 << 0 << true;
    QTest::newRow("241 characters") << letters240 + "a" << CursorAtEnd << false;
    QTest::newRow("two labels, one of 64") << "a." + label64 << CursorAtEnd << false;
    QTest::newRow("two labels, one of 63") << "a." + label63 << CursorAtEnd << true;
    QTest::newRow("four groups of digits") << "192.168.0.1" << CursorAtEnd << false;
    // 300 is no valid address number, but the name is still refused: four groups of one to three
    // digits are enough. "1000.1.1.1" passes because its first group has four.
    QTest::newRow("four groups up to 999") << "300.1.1.1" << CursorAtEnd << false;
    QTest::newRow("three groups of digits") << "192.168.0" << CursorAtEnd << true;
    QTest::newRow("four-digit group is a name") << "1000.1.1.1" << CursorAtEnd << true;
    QTest::newRow("two dots in a row") << "a..b" << CursorAtEnd << false;
    QTest::newRow("leading dot") << ".a" << CursorAtEnd << false;
    // The same text gets two verdicts: behind the dot the next label may still be typed, but with
    // the cursor elsewhere the name counts as finished.
    QTest::newRow("trailing dot, cursor at end") << "a." << CursorAtEnd << true;
    QTest::newRow("trailing dot, cursor at 0") << "a." << 0 << false;
    // Only a whole name of "port-" and exactly three digits is refused; a further label, or two or
    // four digits, makes it an ordinary name.
    QTest::newRow("port-123 whole name") << "port-123" << CursorAtEnd << false;
    QTest::newRow("port-123 first of two labels") << "port-123.x" << CursorAtEnd << true;
    QTest::newRow("port-12") << "port-12" << CursorAtEnd << true;
    QTest::newRow("port-1234") << "port-1234" << CursorAtEnd << true;
    QTest::newRow("hyphen before a dot") << "a-.b" << CursorAtEnd << false;
    QTest::newRow("trailing hyphen, cursor at end") << "a-" << CursorAtEnd << true;
    QTest::newRow("trailing hyphen, cursor at 0") << "a-" << 0 << false;
    QTest::newRow("leading hyphen") << "-a" << CursorAtEnd << false;
    QTest::newRow("leading hyphen in a later label") << "a.-b" << CursorAtEnd << false;
    QTest::newRow("upper case") << "Abc" << CursorAtEnd << false;
    QTest::newRow("underscore") << "a_b" << CursorAtEnd << false;
    QTest::newRow("space") << "a b" << CursorAtEnd << false;
    // The escaped bytes are the UTF-8 form of an accented e, so the test does not depend on the
    // encoding of the source file.
    QTest::newRow("accented letter") << QString::fromUtf8("caf\xC3\xA9") << CursorAtEnd << false;
    QTest::newRow("double hyphen") << "a--b" << CursorAtEnd << false;
    // A double hyphen is accepted only as part of the "xn--" prefix of a label; the rest of that
    // label follows the usual hyphen rules.
    QTest::newRow("punycode label") << "xn--abc" << CursorAtEnd << true;
    QTest::newRow("punycode with a second double hyphen") << "xn--ab--c" << CursorAtEnd << false;
    QTest::newRow("punycode rest begins with hyphen") << "xn---a" << CursorAtEnd << false;
    // The prefix on its own passes even with the cursor at 0, where the trailing hyphen of "a-" is
    // refused.
    QTest::newRow("bare punycode prefix") << "xn--" << 0 << true;
    QTest::newRow("punycode in a later label") << "a.xn--bc" << 0 << true;
}

void TestStationNameValidator::verdict()
{
    QFETCH(QString, name);
    QFETCH(int, cursor);
    QFETCH(bool, acceptable);

    ProfinetStationNameValidator validator;
    QString input = name;
    // validate takes the text and the position by reference, so both have to be variables of their
    // own and not the fetched data.
    int pos = cursor == CursorAtEnd ? int(name.size()) : cursor;
    // Intermediate is not expected for any row: a name still being typed counts as Acceptable.
    const QValidator::State expected = acceptable ? QValidator::Acceptable : QValidator::Invalid;
    QCOMPARE(validator.validate(input, pos), expected);
    // The validator may judge the text but must not rewrite it.
    QCOMPARE(input, name);
}

void TestStationNameValidator::typing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("dot in the middle") << "abc" << 2 << "."
                                       << "ab.c";
    // Typing x at position 1 would give "axbc." with the cursor at 2, no longer behind the dot, so
    // the edit is refused. Once "d" completes the name, as in the next row, the same edit is kept.
    QTest::newRow("after trailing dot, middle edit refused") << "abc." << 1 << "x"
                                                             << "abc.";
    QTest::newRow("completed name, middle edit allowed") << "abc.d" << 1 << "x"
                                                         << "axbc.d";
    QTest::newRow("after trailing hyphen, middle edit refused") << "abc-" << 1 << "x"
                                                                << "abc-";
    QTest::newRow("completed hyphen, middle edit allowed") << "abc-d" << 1 << "x"
                                                           << "axbc-d";
    QTest::newRow("dot at the start refused") << "abc" << 0 << "."
                                              << "abc";
    // Passes through "line-", "line-1." and "line-1.plant-", which are allowed only because the
    // cursor is at the end each time.
    QTest::newRow("typing at the end past dot and hyphen") << "" << 0 << "line-1.plant-2"
                                                           << "line-1.plant-2";
    QTest::newRow("second hyphen refused") << "" << 0 << "ab--c"
                                           << "ab-c";
    // The final 1 would complete four groups of digits, so it alone is refused and the text keeps
    // its trailing dot.
    QTest::newRow("dotted numbers stop at the last group") << "" << 0 << "192.168.0.1"
                                                           << "192.168.0.";
    QTest::newRow("port name stops at third digit") << "" << 0 << "port-123"
                                                    << "port-12";
    QTest::newRow("upper case refused") << "" << 0 << "aBc"
                                        << "ac";
}

void TestStationNameValidator::typing()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    // Declared before the line edit, which does not take ownership of it, so the validator is
    // destroyed last.
    ProfinetStationNameValidator validator;
    QLineEdit field;
    field.setValidator(&validator);
    field.setText(start);
    // Has to come after setText, which moves the cursor to the end.
    field.setCursorPosition(cursor);
    // Sends one key at a time, so a refused character is dropped and the following ones are still
    // tried: "aBc" leaves "ac".
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), kept);
}

// The typing rows need a real line edit, hence the macro that creates an application.
QTEST_MAIN(TestStationNameValidator)
#include "tst_stationnamevalidator.moc"
