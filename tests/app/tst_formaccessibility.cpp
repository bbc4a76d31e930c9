// The form as a screen reader and a keyboard user meet it: every control has
// a name through Qt's accessibility interface, every label that names a field
// is tied to it, and the keyboard reaches every control.
#include "mainwindow.h"
#include "tests/support/childwidget.h"

#include <QAccessible>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <QtWidgets>

#include <algorithm>

namespace {
// Roles of what the engineer types into, chooses or presses.
bool isInput(QAccessible::Role role)
{
    static const QList<QAccessible::Role> inputs = {
        QAccessible::EditableText, QAccessible::ComboBox, QAccessible::List,
        QAccessible::Table,        QAccessible::Tree,     QAccessible::PushButton,
        QAccessible::RadioButton,  QAccessible::CheckBox, QAccessible::SpinBox,
        QAccessible::Slider};
    return inputs.contains(role);
}

// Every input below `node` in the accessibility tree; an input's own parts
// (a combo box's list, a table's cells) are not inputs of the form.
void collectInputs(QAccessibleInterface *node, QList<QAccessibleInterface *> *found)
{
    if (isInput(node->role())) {
        found->append(node);
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        collectInputs(node->child(i), found);
}
} // namespace

class tst_FormAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { window = std::make_unique<MainWindow>(); }
    void cleanup() { window.reset(); }

    void everyInputHasAName();
    void labelNamesItsField_data();
    void labelNamesItsField();
    void everyFieldHasALabel();
    void keyboardReachesEveryControl();

private:
    template <typename T = QWidget> T *child(const QString &name) const
    {
        return childOrFail<T>(*window, name);
    }

    std::unique_ptr<MainWindow> window;
};

void tst_FormAccessibility::initTestCase()
{
    // The built-in access code, whatever the user's own settings hold.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).clear();
}

void tst_FormAccessibility::everyInputHasAName()
{
    QList<QAccessibleInterface *> inputs;
    collectInputs(QAccessible::queryAccessibleInterface(window.get()), &inputs);

    QStringList reached;
    QStringList fieldNames;
    for (QAccessibleInterface *input : inputs) {
        const QString objectName = input->object()->objectName();
        const QString name = input->text(QAccessible::Name);
        reached << objectName;
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(objectName + " has no name"));
        QVERIFY2(!name.contains(QLatin1Char('<')), qPrintable(objectName + ": " + name));
        // Two fields of one name ("IP Address" of LAN1 and LAN2) cannot be
        // told apart by ear. (On Linux a combo box's name is its current
        // item; its label comes through the label relation, checked below.)
        if (input->role() == QAccessible::EditableText) {
            QVERIFY2(!fieldNames.contains(name), qPrintable(objectName + ": " + name));
            fieldNames << name;
        }
    }

    // The walk reached every control of the form, so none was left unchecked.
    QStringList controls;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
                             || qobject_cast<QAbstractButton *>(widget)
                             || qobject_cast<QAbstractSpinBox *>(widget)
                             || qobject_cast<QAbstractItemView *>(widget);
        if (control && widget->window() == window.get() && !widget->objectName().isEmpty()
            && !widget->objectName().startsWith(QLatin1String("qt_")))
            controls << widget->objectName();
    }
    controls.sort();
    reached.sort();
    QCOMPARE(reached, controls);
}

void tst_FormAccessibility::labelNamesItsField_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");

    QTest::newRow("converter address") << "lbCurrentLan1Ip"
                                       << "leCurrentLan1Ip";
    QTest::newRow("mode") << "lbMode"
                          << "layoutWidget1";
    QTest::newRow("number of sensors") << "lbNumOfSensors"
                                       << "layoutWidget2";
    QTest::newRow("ssh") << "lbSSHEnable"
                         << "layoutWidget_3";
    QTest::newRow("refractometer 1") << "lbRefIp_1"
                                     << "leRefIp_1";
    QTest::newRow("sensor b 1") << "lbSensorB_1"
                                << "layoutWidget";
    QTest::newRow("refractometer 2") << "lbRefIp_2"
                                     << "leRefIp_2";
    QTest::newRow("sensor b 2") << "lbSensorB_2"
                                << "layoutWidget_2";
    QTest::newRow("LAN1 address") << "lbLan1IP"
                                  << "leLan1IP";
    QTest::newRow("LAN1 netmask") << "lbLan1Netmask"
                                  << "leLan1Netmask";
    QTest::newRow("LAN1 gateway") << "lbLan1Gateway"
                                  << "leLan1Gateway";
    QTest::newRow("LAN2 address") << "lbLan2IP"
                                  << "leLan2IP";
    QTest::newRow("LAN2 netmask") << "lbLan2Netmask"
                                  << "leLan2Netmask";
    QTest::newRow("LAN2 gateway") << "lbLan2Gateway"
                                  << "leLan2Gateway";
    QTest::newRow("word order") << "lbModbusWordOrder"
                                << "layoutWidget3";
    QTest::newRow("byte order") << "lbModbusByteOrder"
                                << "layoutWidget4";
    QTest::newRow("slave ID") << "lbSerialSlaveID"
                              << "leSlaveId";
    QTest::newRow("baud rate") << "lbSerialBaudRate"
                               << "cbBaudRate";
    QTest::newRow("interface") << "lbSerialInterface"
                               << "cbInterface";
    QTest::newRow("parity") << "lbSerialParity"
                            << "cbParity";
    QTest::newRow("data bits") << "lbSerialDataBits"
                               << "cbDataBits";
    QTest::newRow("stop bits") << "lbSerialStopBits"
                               << "cbStopBits";
    QTest::newRow("station name") << "lbProfinetStationName"
                                  << "leProfinetStationName";
}

// The label's buddy is its field (a radio group: the buttons' container),
// and the field reports the label as its own through the accessibility
// interface, which only finds a label beside its field.
void tst_FormAccessibility::labelNamesItsField()
{
    QFETCH(QString, label);
    QFETCH(QString, field);

    auto *naming = child<QLabel>(label);
    QWidget *named = child(field);
    QCOMPARE(naming->buddy(), named);

    QAccessibleInterface *labelInterface = QAccessible::queryAccessibleInterface(naming);
    QAccessibleInterface *fieldInterface = QAccessible::queryAccessibleInterface(named);
    const auto labels = fieldInterface->relations(QAccessible::Label);
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [labelInterface](const auto &other) {
        return other.first == labelInterface;
    }));
    QVERIFY(!fieldInterface->text(QAccessible::Name).isEmpty());
}

// A field added later without a label fails here, not only for a listener.
void tst_FormAccessibility::everyFieldHasALabel()
{
    QList<QWidget *> labelled;
    for (QLabel *label : window->findChildren<QLabel *>())
        labelled << label->buddy();
    QList<QWidget *> fields;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        fields << edit;
    for (QComboBox *box : window->findChildren<QComboBox *>())
        fields << box;
    QCOMPARE(fields.size(), 16);
    for (QWidget *field : fields)
        QVERIFY2(labelled.contains(field), qPrintable(field->objectName()));
}

// Connected and in the service mode, everything a click can reach is reached
// from the keyboard: Tab, round the window once, stops at every control, and
// at one button of each radio group, whose arrow keys reach the others.
void tst_FormAccessibility::keyboardReachesEveryControl()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *address = child<QLineEdit>("leCurrentLan1Ip");
    QTest::keyClicks(address, QStringLiteral("314.271.618.141"));
    QTest::keyClick(address, Qt::Key_Return);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "connected"));
    // Shown for a Converter from software 2.3 on.
    child("btnUpdate_ConvFactRes")->show();

    QStringList expected;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled())
            expected << widget->objectName();
    }
    const auto focusedName = [] { return QApplication::focusWidget()->objectName(); };
    QStringList reached;
    address->setFocus(Qt::TabFocusReason);
    do {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << focusedName();
    } while (focusedName() != address->objectName() && reached.size() <= expected.size());
    // The mode buttons come last: an arrow checks the next mode, and the last
    // one, PROFINET, locks the word and byte order.
    const QStringList tabStops = reached;
    for (auto name = tabStops.crbegin(); name != tabStops.crend(); ++name) {
        auto *radio = window->findChild<QRadioButton *>(*name);
        if (!radio)
            continue;
        radio->setFocus(Qt::TabFocusReason);
        // Right in a row of buttons, Down in a column; each goes one button on.
        for (qsizetype i = radio->parentWidget()->findChildren<QRadioButton *>().size(); i > 0;
             --i) {
            for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down}) {
                QTest::keyClick(QApplication::focusWidget(), key);
                reached << focusedName();
            }
        }
    }
    reached.removeDuplicates();
    reached.sort();
    expected.sort();
    QCOMPARE(reached, expected);
}

QTEST_MAIN(tst_FormAccessibility)
#include "tst_formaccessibility.moc"
