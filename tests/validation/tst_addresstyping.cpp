// Typing into the real address and slave-ID fields of the window: which
// keystrokes stay and which the field refuses.
#include "mainwindow.h"
#include "tests/support/childwidget.h"

#include <QFrame>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

// Types and pastes into the line edits of a real MainWindow and compares the text that remains
// with the expected one. Qt Test calls init before and cleanup after every test row, so each row
// gets its own window and no text carries over. The tests reach a field by its object name through
// field(), which needs the window that init has built. The last test looks at the installed
// validator objects themselves instead of at keystrokes.
class TestAddressTyping : public QObject
{
    Q_OBJECT

private slots:
    // Must come before the first window is built, because a validator without a locale of its own
    // uses the default one when it reads numbers.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void pasting_data();
    void pasting();
    void validatorsAsInstalled();

private:
    QLineEdit *field(const char *name) const;

    // Holds a window only between init and cleanup; field() dereferences it and relies on that.
    std::unique_ptr<MainWindow> window;
};

void TestAddressTyping::init()
{
    // The rows expect the field's whole text, so they count on the address fields of a new window
    // being empty. Enabling the frame matters for typing, since a disabled widget ignores key
    // events and the text would stay empty.
    window = std::make_unique<MainWindow>();
    // The configuration frame stays disabled until a Converter answers.
    window->findChild<QFrame *>("twSettings")->setEnabled(true);
}

// Destroys the line edits along with the window, so a pointer obtained from field() must not
// outlive its test row.
void TestAddressTyping::cleanup() { window.reset(); }

QLineEdit *TestAddressTyping::field(const char *name) const
{
    return childOrFail<QLineEdit>(*window, QLatin1String(name));
}

// A line edit shows its validator the text that each key would produce and drops the key if that
// text is invalid. The keys after it are still tried, so "kept" can hold characters from beyond
// the refused one.
void TestAddressTyping::typing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("octets: full address") << "leLan1IP"
                                          << "1.2.3.4"
                                          << "1.2.3.4";
    QTest::newRow("octets: single octet") << "leRefIp_2"
                                          << "7"
                                          << "7";
    // "2" and "25" can still become a valid octet, but 256 is above 255, so only the 6 is lost.
    QTest::newRow("octets: 256 refused at the 6") << "leLan1IP"
                                                  << "256"
                                                  << "25";
    QTest::newRow("octets: 300 refused at the last 0") << "leLan2IP"
                                                       << "300"
                                                       << "30";
    QTest::newRow("octets: 2555 keeps 255") << "leLan1Netmask"
                                            << "2555"
                                            << "255";
    // Only the second dot is dropped; the 2 then follows the first dot and gives "1.2".
    QTest::newRow("octets: double dot refused") << "leLan1Gateway"
                                                << "1..2"
                                                << "1.2";
    QTest::newRow("octets: unfinished entry stays") << "leLan2Netmask"
                                                    << "192.168."
                                                    << "192.168.";
    QTest::newRow("octets: leading dot refused") << "leLan2Gateway"
                                                 << ".1"
                                                 << "1";
    QTest::newRow("octets: two leading zeros") << "leRefIp_1"
                                               << "007.0"
                                               << "007.0";
    // The value would be 77 and within range, so this row shows that the number of digits is
    // limited to three as well.
    QTest::newRow("octets: fourth digit refused") << "leRefIp_1"
                                                  << "0077"
                                                  << "007";
    // The fourth dot is refused, so the 5 that follows joins the fourth group and makes it 45.
    QTest::newRow("octets: no fifth group") << "leLan1IP"
                                            << "1.2.3.4.5"
                                            << "1.2.3.45";
    QTest::newRow("octets: letters and spaces refused") << "leLan1IP"
                                                        << "a 1b"
                                                        << "1";

    // This field has a looser rule than the octet fields, which would stop at "25" on the same
    // input.
    QTest::newRow("current: groups up to 999") << "leCurrentLan1Ip"
                                               << "256.300.0.1"
                                               << "256.300.0.1";
    QTest::newRow("current: no fifth group") << "leCurrentLan1Ip"
                                             << "1.2.3.4.5"
                                             << "1.2.3.45";
    // The 4 is refused as a fourth digit, then the dot and the 5 are accepted after "123".
    QTest::newRow("current: four digits refused") << "leCurrentLan1Ip"
                                                  << "1234.5"
                                                  << "123.5";
    QTest::newRow("current: double dot refused") << "leCurrentLan1Ip"
                                                 << "1..2"
                                                 << "1.2";
    QTest::newRow("current: unfinished stays") << "leCurrentLan1Ip"
                                               << "10.0."
                                               << "10.0.";

    QTest::newRow("slave ID: 255") << "leSlaveId"
                                   << "255"
                                   << "255";
    QTest::newRow("slave ID: 256 refused at the 6") << "leSlaveId"
                                                    << "256"
                                                    << "25";
    QTest::newRow("slave ID: 300 refused at the last 0") << "leSlaveId"
                                                         << "300"
                                                         << "30";
    // 0 lies below the validator's lower bound of 1, yet the key is not refused: what may stand in
    // the field is wider than the range 1 to 255.
    QTest::newRow("slave ID: 0 may stand") << "leSlaveId"
                                           << "0"
                                           << "0";
    // The text stays as typed, so whoever reads the field must expect a leading zero.
    QTest::newRow("slave ID: 01 is 1") << "leSlaveId"
                                       << "01"
                                       << "01";
    QTest::newRow("slave ID: minus refused") << "leSlaveId"
                                             << "-5"
                                             << "5";
    QTest::newRow("slave ID: letters refused") << "leSlaveId"
                                               << "x1"
                                               << "1";
}

void TestAddressTyping::typing()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    // QFETCH declares a local variable named field that hides the method, hence the call through
    // this.
    QLineEdit *lineEdit = this->field(qPrintable(field));
    QTest::keyClicks(lineEdit, typed);
    QCOMPARE(lineEdit->text(), kept);
}

void TestAddressTyping::pasting_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");

    QTest::newRow("octets: whole address") << "leLan2IP"
                                           << "10.0.0.1"
                                           << "10.0.0.1";
    // The text is checked as a whole, so a single unwanted character rejects the entire insertion
    // and leaves the field empty, where typing would lose only that character.
    QTest::newRow("octets: trailing line break refused") << "leLan2IP"
                                                         << "1.2.3.4\n"
                                                         << "";
    QTest::newRow("current: trailing line break refused") << "leCurrentLan1Ip"
                                                          << "1.2.3.4\n"
                                                          << "";
}

// A paste arrives as one insertion, which may carry characters no key types.
void TestAddressTyping::pasting()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);

    QLineEdit *lineEdit = this->field(qPrintable(field));
    lineEdit->insert(pasted);
    QCOMPARE(lineEdit->text(), kept);
}

// The eight configuration address fields share one validator; the slave ID
// keeps a plain QIntValidator interface with the range 1 to 255.
void TestAddressTyping::validatorsAsInstalled()
{
    const QValidator *shared = field("leLan1IP")->validator();
    // Without this check the loop below would also pass if none of the fields had a validator,
    // since null equals null.
    QVERIFY(shared);
    // Compares pointers, so an equal but separate validator on one of the fields would fail.
    for (const char *name : {"leLan1Netmask", "leLan1Gateway", "leLan2IP", "leLan2Netmask",
                             "leLan2Gateway", "leRefIp_1", "leRefIp_2"})
        QCOMPARE(field(name)->validator(), shared);
    QVERIFY(field("leCurrentLan1Ip")->validator());
    QVERIFY(field("leCurrentLan1Ip")->validator() != shared);

    // The cast also accepts a subclass of QIntValidator and gives null for any other type, so it
    // has to be checked before the bounds are read.
    const auto *slaveId = qobject_cast<const QIntValidator *>(field("leSlaveId")->validator());
    QVERIFY(slaveId);
    QCOMPARE(slaveId->bottom(), 1);
    QCOMPARE(slaveId->top(), 255);
}

// Creates the application object that widgets need before they can be constructed.
QTEST_MAIN(TestAddressTyping)
#include "tst_addresstyping.moc"
