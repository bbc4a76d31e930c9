// The assistant's window as it starts: slot table, start state, fonts, and a
// start-up that survives a busy command port.
#include "mainwindow.h"
#include "tests/support/childwidget.h"

#include "link/peercontract.h"

#include <QUdpSocket>
#include <QtTest>
#include <QtWidgets>

// Checks MainWindow against fixed expectations as it starts: the slots in its meta-object, the
// state and text of its widgets, its fonts, and how it gets along with sockets on the command
// ports. The slot check reads only the static meta-object; the other tests each build their own
// window on the stack, so they share no state and depend on no order. Widgets are found by object
// name through child(), so renaming one in the form means renaming it here too.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void slotTable();
    void startState_data();
    void startState();
    void startTexts();
    void fonts();
    void busyCommandPort_doesNotStopTheStart();
    void closing_endsTheEventLoopAndSendsNothing();

private:
    // Hands back a plain QWidget, so callers that need a text or value cast it with qobject_cast
    // and use the result at once. The class named in such a cast has to match the form, because a
    // mismatch yields a null pointer.
    static QWidget *child(const MainWindow &window, const char *name)
    {
        return childOrFail(window, QLatin1String(name));
    }
};

void tst_MainWindow::slotTable()
{
    // The order counts: moc numbers slots in the order the header declares them, so moving a
    // declaration changes the list as much as renaming one. Parameter names are part of each
    // entry, and parameters are joined by a comma without a space.
    const QStringList expected = {
        "on_btnConnect_clicked()",
        "readyRead()",
        "udpReadyRead()",
        "on_btnSetConfig_clicked()",
        "readSettingsFromJson()",
        "evaluateByteOrder()",
        "SendRequestInt(int baseAddress)",
        "SendRequest(int baseAddress,int len)",
        "SendRequests()",
        "on_btnTraceRegisterValuesStart_clicked()",
        "on_btnTraceRegisterValuesStop_clicked()",
        "on_btnGetRegisterValues_clicked()",
        "enableUpdateButton()",
        "disableUpdateButton()",
        "startUpdate()",
        "startUpdateConvFactRes()",
        "processError(QProcess::ProcessError error)",
        "connected()",
        "disconnected(bool updated)",
        "handleFileTransferTimeout()",
        "on_rbModbus_clicked(bool checked)",
        "on_rbModbusRtu_clicked(bool checked)",
        "on_rbEnip_clicked(bool checked)",
        "on_rbProfibus_clicked(bool checked)",
        "on_rbProfinet_clicked(bool checked)",
        "on_rbOneSensor_clicked(bool checked)",
        "setUpBaudRatesForModbus()",
        "setUpBaudRatesForProfiBus()",
        "validateLineEditFields()",
        "validateIPAddress(QString inIP)",
        "validateNetmask(QString inNetmask)",
        "validateGateway(QString inIP,QString inNetmask,QString inGateway)",
        "on_rbTwoSensors_clicked(bool checked)",
    };
    const QMetaObject &meta = MainWindow::staticMetaObject;
    QStringList actual;
    // Starting at methodOffset() leaves out what the base classes declare. A signal or invokable
    // method added to MainWindow fails the type check below, and a slot that is not private fails
    // the access check.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        QStringList parameters;
        for (int p = 0; p < method.parameterCount(); ++p)
            parameters << QString::fromLatin1(method.parameterTypeName(p) + ' '
                                              + method.parameterNames().at(p));
        actual << QString::fromLatin1(method.name()) + '(' + parameters.join(',') + ')';
    }
    QCOMPARE(actual, expected);
    // The strings above hold no return types, so the two slots checked for one are picked by
    // position: offset 6 is SendRequestInt and offset 28 is validateLineEditFields. A slot
    // inserted before either of them shifts these numbers as well as the list.
    QCOMPARE(QString::fromLatin1(meta.method(meta.methodOffset() + 6).typeName()),
             QStringLiteral("int"));
    QCOMPARE(QString::fromLatin1(meta.method(meta.methodOffset() + 28).typeName()),
             QStringLiteral("bool"));
}

void tst_MainWindow::startState_data()
{
    // The two flags are independent. The progress bar, for example, is expected enabled and hidden
    // at once, while the locked frame is disabled but not hidden.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("address field usable") << "leCurrentLan1Ip" << true << false;
    QTest::newRow("connect usable") << "btnConnect" << true << false;
    QTest::newRow("configuration locked") << "twSettings" << false << false;
    QTest::newRow("mode buttons locked with the frame") << "rbProfibus" << false << false;
    QTest::newRow("second sensor address locked with the frame") << "leRefIp_2" << false << false;
    QTest::newRow("register table locked") << "twRegisters" << false << false;
    QTest::newRow("get values locked") << "btnGetRegisterValues" << false << false;
    QTest::newRow("trace start locked") << "btnTraceRegisterValuesStart" << false << false;
    QTest::newRow("trace stop locked") << "btnTraceRegisterValuesStop" << false << false;
    QTest::newRow("software update hidden") << "btnUpdate" << false << true;
    QTest::newRow("factory reset update hidden") << "btnUpdate_ConvFactRes" << false << true;
    QTest::newRow("progress hidden") << "pbUpdate" << true << true;
    QTest::newRow("ssh label hidden") << "lbSSHEnable" << false << true;
    QTest::newRow("ssh enable hidden") << "rbSSHEnable" << false << true;
    QTest::newRow("ssh disable hidden") << "rbSSHDisable" << false << true;
}

void tst_MainWindow::startState()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    QFETCH(bool, hidden);

    MainWindow window;
    window.show();
    QWidget *widget = child(window, qPrintable(name));
    // isEnabled() also counts the ancestors, which is how rbProfibus reads as disabled through its
    // locked frame. isHidden() looks at the widget itself, so a widget is not reported hidden
    // merely because a parent is not visible.
    QCOMPARE(widget->isEnabled(), enabled);
    QCOMPARE(widget->isHidden(), hidden);
}

void tst_MainWindow::startTexts()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel 2.3"));
    // The build's one version number (package, metadata, --version) is the
    // one the title shows.
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel " QUORVEL_VERSION));
    // Equal minimum and maximum sizes keep the user from resizing the window, so a change of the
    // form's size has to be made in both checks.
    QCOMPARE(window.minimumSize(), QSize(970, 825));
    QCOMPARE(window.maximumSize(), QSize(970, 825));

    QVERIFY(qobject_cast<QLineEdit *>(child(window, "leCurrentLan1Ip"))->text().isEmpty());
    QCOMPARE(qobject_cast<QLabel *>(child(window, "lbStatus"))->text(),
             QStringLiteral("Disconnected"));
    QVERIFY(qobject_cast<QLabel *>(child(window, "lbStatus_ConvFactRes"))->text().isEmpty());
    QVERIFY(qobject_cast<QLabel *>(child(window, "lbSetConfigResponse"))->text().isEmpty());
    auto *trace = qobject_cast<QLabel *>(child(window, "lbModbusTraceStatus"));
    QCOMPARE(trace->text(), QStringLiteral("Trace Modbus Register Values: Stopped"));
    QCOMPARE(trace->styleSheet(), QStringLiteral("QLabel {color : black; }"));
    // The bar holds this value from the start although it is hidden then, as the "progress hidden"
    // row of startState_data() expects.
    QCOMPARE(qobject_cast<QProgressBar *>(child(window, "pbUpdate"))->value(), 24);

    // The form's defaults show through the locked frame.
    QVERIFY(qobject_cast<QRadioButton *>(child(window, "rbModbus"))->isChecked());
    // Neither sensor count is preselected, unlike the mode, where rbModbus is already checked.
    QVERIFY(!qobject_cast<QRadioButton *>(child(window, "rbOneSensor"))->isChecked());
    QVERIFY(!qobject_cast<QRadioButton *>(child(window, "rbTwoSensors"))->isChecked());
    QVERIFY(qobject_cast<QRadioButton *>(child(window, "rbSSHDisable"))->isChecked());
    auto *baudRate = qobject_cast<QComboBox *>(child(window, "cbBaudRate"));
    QCOMPARE(baudRate->count(), 19);
    QCOMPARE(baudRate->currentText(), QStringLiteral("50"));
}

void tst_MainWindow::fonts()
{
    MainWindow window;
    // The complete set of names expected in bold. The loop below demands normal weight of the
    // other widgets it checks, so a new bold label in the form must be added here.
    const QStringList bold = {"lbCurrentLan1Ip",   "lbMode",
                              "lbNumOfSensors",    "lbRefIp_1",
                              "lbSensorB_1",       "lbRefIp_2",
                              "lbSensorB_2",       "lbLan1Header",
                              "lbLan2Header",      "lbModbusHeader",
                              "lbModbusWordOrder", "lbModbusByteOrder",
                              "lbSerialHeader",    "lbProfinetHeader"};
    // The search is recursive and picks up new widgets by itself. Unnamed widgets, Qt's own qt_
    // helpers, layout holders and frames are skipped by name, so a widget whose name ends in
    // "Frame" gets no font check.
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith("qt_") || name.startsWith("layoutWidget")
            || name.endsWith("Frame") || name == "twSettings" || name == "centralWidget")
            continue;
        const QFont font = widget->font();
        if (name == "lbSSHEnable" || name == "rbSSHEnable" || name == "rbSSHDisable") {
            // Left to the application font; the label only asks for bold.
            QCOMPARE(font.pixelSize(), QApplication::font().pixelSize());
            QCOMPARE(font.bold(), name == "lbSSHEnable");
            continue;
        }
        // pixelSize() is -1 for a font set in points, so this also fails when a widget falls back
        // to a point size. Size, pitch and weight are those the QFont asks for, not those of the
        // font the system puts in its place.
        QVERIFY2(font.pixelSize() == 11, qPrintable(name));
        QVERIFY2(font.fixedPitch(), qPrintable(name));
        QVERIFY2(font.weight() == (bold.contains(name) ? QFont::Bold : QFont::Normal),
                 qPrintable(name));
    }
    auto *table = qobject_cast<QTableWidget *>(child(window, "twRegisters"));
    QCOMPARE(table->horizontalHeader()->font().pixelSize(), 11);
}

void tst_MainWindow::busyCommandPort_doesNotStopTheStart()
{
    // The test holds the port itself, so the window surely finds it taken.
    QUdpSocket squatter;
    QVERIFY2(squatter.bind(QHostAddress::Any, Peer::AssistantCommandPort),
             qPrintable(QStringLiteral("the test could not take UDP port %1 itself: %2")
                            .arg(Peer::AssistantCommandPort)
                            .arg(squatter.errorString())));
    // Built while the squatter still holds the port. Being declared later, the window is also
    // destroyed first, so the port stays taken for its whole life.
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(child(window, "btnConnect")->isEnabled());
}

void tst_MainWindow::closing_endsTheEventLoopAndSendsNothing()
{
    // Bound before the window exists, so a datagram sent to this loopback port during construction
    // is caught as well.
    QUdpSocket converter;
    QVERIFY(converter.bind(QHostAddress::LocalHost, Peer::ConverterCommandPort));
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The zero timer fires only once exec() runs. Closing the last visible window then ends
        // the loop with code 0. The inner block destroys the window before the wait below, so
        // anything sent from its destructor would count too.
        QTimer::singleShot(0, &window, &QWidget::close);
        QCOMPARE(QApplication::exec(), 0);
    }
    QVERIFY(!converter.waitForReadyRead(200));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
