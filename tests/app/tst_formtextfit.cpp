// The window as the program shows it on a screen that CTest describes (size
// and DPI, through the offscreen platform's screen configuration): the whole
// window is on the screen, and every text of the form shows whole in its
// widget with the fonts that stand in for the form's Windows font (labels,
// radio buttons, check boxes, push buttons and every combo-box item), and so
// does the message about values the form cannot show, however many there are.
#include "mainwindow.h"
#include "pixelscale.h"
#include "tests/link/settingsbytes.h"
#include "tests/support/linktestsupport.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

class tst_FormTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowIsOnTheScreen();
    void textFits_data();
    void textFits();
    void unshownValuesMessageFits_data();
    void unshownValuesMessageFits();

private:
    std::unique_ptr<MainWindow> window;
};

namespace {
// The room a widget's style leaves for its text, and the texts it shows.
struct TextRoom {
    QSize room;
    QStringList texts;
};

QSize labelTextSize(const QLabel *label)
{
    // The label's own measure of its text, rich text included, less what it
    // adds around the text.
    const QMargins margins = label->contentsMargins();
    return label->sizeHint().shrunkBy(margins) - QSize(2 * label->margin(), 2 * label->margin());
}

std::optional<TextRoom> roomOf(QWidget *widget)
{
    QStyle *style = widget->style();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QSize room =
            label->contentsRect().size() - QSize(2 * label->margin(), 2 * label->margin());
        return TextRoom{room, {label->text()}};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement contents =
            qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
            : qobject_cast<QCheckBox *>(button)  ? QStyle::SE_CheckBoxContents
                                                 : QStyle::SE_PushButtonContents;
        return TextRoom{style->subElementRect(contents, &option, button).size(), {button->text()}};
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return TextRoom{style
                            ->subControlRect(QStyle::CC_ComboBox, &option,
                                             QStyle::SC_ComboBoxEditField, combo)
                            .size(),
                        items};
    }
    return std::nullopt;
}

// A reply of software 2.3 with the serial settings from the mode to the
// interface as given, and a station name of `nameLength` characters.
QByteArray storedSettings(const char *modeToInterfaceHex, int nameLength)
{
    using namespace SettingsBytes;
    const QByteArray fixedPart = FixedPart.left(37) + QByteArray::fromHex(modeToInterfaceHex);
    return reply("0203", fixedPart, "01") + char(nameLength) + QByteArray(nameLength, 'a')
           + QByteArray::fromHex("0102");
}

QSize textSize(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return labelTextSize(label);
    const QFontMetrics metrics = widget->fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}
} // namespace

void tst_FormTextFit::initTestCase()
{
    window = std::make_unique<MainWindow>();
    window->move(window->screen()->availableGeometry().topLeft());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_FormTextFit::cleanupTestCase() { window.reset(); }

void tst_FormTextFit::windowIsOnTheScreen()
{
    const QRect available = window->screen()->availableGeometry();
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("window %1 x %2 at scale %3, screen area %4 x %5")
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(window->devicePixelRatioF())
                            .arg(available.width())
                            .arg(available.height())));
}

void tst_FormTextFit::textFits_data()
{
    QTest::addColumn<QString>("objectName");
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const auto room = roomOf(widget);
        if (!room || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!room->texts.join(QString()).isEmpty())
            QTest::newRow(qPrintable(widget->objectName())) << widget->objectName();
    }
}

void tst_FormTextFit::textFits()
{
    QFETCH(QString, objectName);
    QWidget *widget = window->findChild<QWidget *>(objectName);
    const TextRoom room = *roomOf(widget);
    for (const QString &text : room.texts) {
        const QSize needed = textSize(widget, text);
        QVERIFY2(needed.width() <= room.room.width() && needed.height() <= room.room.height(),
                 qPrintable(QStringLiteral("\"%1\" in %2 needs %3 x %4, has %5 x %6")
                                .arg(text, QFontInfo(widget->font()).family())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.room.width())
                                .arg(room.room.height())));
    }
}

void tst_FormTextFit::unshownValuesMessageFits_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("fields");

    // Mode, slave ID, baud rate (least significant byte first), parity,
    // data-bit, stop-bit and interface codes.
    QTest::newRow("one: baud rate 12345")
        << storedSettings("02073930000002080201", 2) << QStringList{"baud rate"};
    QTest::newRow("three: mode, baud rate, parity")
        << storedSettings("09073930000007080201", 2) << QStringList{"mode", "baud rate", "parity"};
    QTest::newRow("six: the mode and every serial setting")
        << storedSettings("09073930000007090303", 2)
        << QStringList{"mode", "baud rate", "parity", "data bits", "stop bits", "interface"};
    QTest::newRow("seven, with the widest codes")
        << storedSettings("ff07ffffffffffffffff", 255)
        << QStringList{"mode",      "baud rate", "parity",      "data bits",
                       "stop bits", "interface", "station name"};
}

void tst_FormTextFit::unshownValuesMessageFits()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, fields);
    ScriptedConverter converter;
    window->findChild<QLineEdit *>("leCurrentLan1Ip")->setText(QStringLiteral("127.0.0.1"));
    window->findChild<QPushButton *>("btnConnect")->click();
    QVERIFY(!converter.nextRequest().isNull());
    converter.reply(stored);
    auto *label = window->findChild<QLabel *>("lbSetConfigResponse");
    QTRY_VERIFY(!label->text().isEmpty());

    const QString text = label->text();
    QVERIFY2(text.startsWith(QLatin1String("Please choose a value for each!")), qPrintable(text));
    for (const QString &field : fields)
        QVERIFY2(text.contains(field), qPrintable(field + " missing from: " + text));
    const QRect room = label->contentsRect();
    QVERIFY2(label->heightForWidth(room.width()) <= room.height(),
             qPrintable(QStringLiteral("\"%1\" needs %2 pixels of height, has %3")
                            .arg(text)
                            .arg(label->heightForWidth(room.width()))
                            .arg(room.height())));
}

int main(int argc, char *argv[])
{
    // The program's own start, see app/main.cpp.
    keepPixelSize();
    QApplication application(argc, argv);
    keepApplicationFontPixelSize();
    tst_FormTextFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_formtextfit.moc"
