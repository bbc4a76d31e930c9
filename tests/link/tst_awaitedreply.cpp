// Which replies a settings write or file transfer acts on, step by step.
#include "link/awaitedreply.h"
#include "link/commanddatagram.h"

#include <QtTest>

namespace {
// Plays scripted requests, replies and timeouts to an AwaitedReply and compares what it made of
// each reply. A row's strings are turned into calls: names become kinds through a table, and the
// returned enumerators become words that the row can list. There is no socket and no clock, since
// a timeout is just a call to abandon(). Each row starts with a fresh AwaitedReply, so its outcome
// depends only on its own events and their order.
Peer::Kind kindNamed(const QString &name)
{
    // FinishAck has no entry because the test loop hands it to takeFinishAck() before any lookup
    // here.
    static const QHash<QString, Peer::Kind> kinds = {
        {"SettingsRequest", Peer::SettingsRequest},
        {"NewSettings", Peer::NewSettings},
        {"NewSettingsAck", Peer::NewSettingsAck},
        {"FileTransferStart", Peer::FileTransferStart},
        {"FileTransferStartAck", Peer::FileTransferStartAck},
        {"FileData", Peer::FileData},
        {"FileDataAck", Peer::FileDataAck},
        {"FileTransferEnd", Peer::FileTransferEnd},
        {"FileTransferEndAck", Peer::FileTransferEndAck},
        {"Finish", Peer::Finish},
    };
    // value() would return a default Kind for an unknown name, and a typing error in a row would
    // then quietly test something else.
    if (!kinds.contains(name))
        qFatal("unknown kind %s", qPrintable(name));
    return kinds.value(name);
}

QString answer(AwaitedReply::FinishAnswer answer)
{
    switch (answer) {
    case AwaitedReply::FinishAnswer::NotOutstanding:
        return "not outstanding";
    case AwaitedReply::FinishAnswer::WrongTag:
        return "wrong tag";
    case AwaitedReply::FinishAnswer::Committed:
        return "committed";
    }
    // Reached only by a value outside the enumerators above; the null string equals no expected
    // word, so the row fails.
    return QString();
}

QString verdict(AwaitedReply::Verdict verdict)
{
    switch (verdict) {
    case AwaitedReply::Verdict::Taken:
        return "taken";
    case AwaitedReply::Verdict::Ignored:
        return "ignored";
    case AwaitedReply::Verdict::OutOfStep:
        return "out of step";
    }
    return QString();
}
} // namespace

class TestAwaitedReply : public QObject
{
    Q_OBJECT

private slots:
    void repliesCountOnlyInTheirStep_data();
    void repliesCountOnlyInTheirStep();
};

// Only replies add to the expected list, so "settings write" has four events but two words.
void TestAwaitedReply::repliesCountOnlyInTheirStep_data()
{
    // "> Kind" a request goes out, "< Kind" a reply arrives, "timeout" the
    // step got no answer in time; "FinishAck" carries the right tag,
    // "FinishAck*" another. Expected: what became of each reply, in order.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("settings write")
        << QStringList{"> NewSettings", "< NewSettingsAck", "> Finish", "< FinishAck"}
        << QStringList{"taken", "committed"};
    QTest::newRow("file transfer") << QStringList{"> FileTransferStart",
                                                  "< FileTransferStartAck",
                                                  "> FileData",
                                                  "< FileDataAck",
                                                  "> FileData",
                                                  "< FileDataAck",
                                                  "> FileTransferEnd",
                                                  "< FileTransferEndAck",
                                                  "> Finish",
                                                  "< FinishAck"}
                                   << QStringList{"taken", "taken", "taken", "taken", "committed"};
    QTest::newRow("replies before any request")
        << QStringList{"< NewSettingsAck", "< FileTransferStartAck", "< FileDataAck", "< FinishAck"}
        << QStringList{"ignored", "ignored", "ignored", "not outstanding"};
    // No FileTransferStart went out in this row, so the late reply is merely ignored; a row
    // further down shows the same after a started transfer has timed out.
    QTest::newRow("FileDataAck after its step timed out")
        << QStringList{"> FileData", "timeout", "< FileDataAck"} << QStringList{"ignored"};
    QTest::newRow("FileTransferEndAck after its step timed out")
        << QStringList{"> FileTransferEnd", "timeout", "< FileTransferEndAck"}
        << QStringList{"ignored"};
    QTest::newRow("NewSettingsAck after its step timed out")
        << QStringList{"> NewSettings", "timeout", "< NewSettingsAck"} << QStringList{"ignored"};
    // Unlike the other steps, Finish outlives its timeout: the Converter may have committed
    // although its answer came late. The first answer settles it, and a second finds nothing
    // outstanding.
    QTest::newRow("FinishAck after its step timed out is the truth, once")
        << QStringList{"> Finish", "timeout", "< FinishAck", "< FinishAck"}
        << QStringList{"committed", "not outstanding"};
    // Replies of the wrong kind do not use up the step, so the right one is still taken after
    // them.
    QTest::newRow("acknowledgement of another step")
        << QStringList{"> FileData", "< FileTransferEndAck", "< NewSettingsAck", "< FileDataAck"}
        << QStringList{"ignored", "ignored", "taken"};
    // take() is given only the kind, so a copy arriving after the next FileData cannot be told
    // from that request's own acknowledgement and is taken.
    QTest::newRow("a second copy counts once the next request is out")
        << QStringList{"> FileData", "< FileDataAck", "< FileDataAck", "> FileData",
                       "< FileDataAck"}
        << QStringList{"taken", "ignored", "taken"};
    QTest::newRow("a wrong tag leaves the Finish outstanding")
        << QStringList{"> Finish", "< FinishAck*", "< FinishAck"}
        << QStringList{"wrong tag", "committed"};
    // Starting a transfer drops the earlier Finish; otherwise its late answer could pass for the
    // commit of the new file.
    QTest::newRow("a new operation no longer takes an earlier Finish's answer")
        << QStringList{"> Finish", "timeout", "> FileTransferStart", "< FinishAck",
                       "< FileTransferStartAck"}
        << QStringList{"not outstanding", "taken"};
    // Same FileData and FileDataAck events as in the row on a second copy, but after a
    // FileTransferStart, which turns the surplus one from ignored into out of step.
    QTest::newRow("a second copy during a transfer breaks its lock-step")
        << QStringList{"> FileTransferStart", "< FileTransferStartAck", "> FileData",
                       "< FileDataAck", "< FileDataAck"}
        << QStringList{"taken", "taken", "out of step"};
    // Falling out of step also ends the wait: the FileTransferEndAck that follows would have been
    // the right reply, yet it is ignored.
    QTest::newRow("a surplus FileDataAck while FileTransferEnd waits")
        << QStringList{"> FileTransferStart", "< FileTransferStartAck", "> FileTransferEnd",
                       "< FileDataAck", "< FileTransferEndAck"}
        << QStringList{"taken", "out of step", "ignored"};
    QTest::newRow("once Finish is out, a surplus acknowledgement is only ignored")
        << QStringList{"> FileTransferStart",
                       "< FileTransferStartAck",
                       "> FileTransferEnd",
                       "< FileTransferEndAck",
                       "> Finish",
                       "< FileTransferEndAck"}
        << QStringList{"taken", "taken", "ignored"};
    QTest::newRow("after a failed transfer late acknowledgements are only ignored")
        << QStringList{"> FileTransferStart", "< FileTransferStartAck", "> FileData", "timeout",
                       "< FileDataAck"}
        << QStringList{"taken", "ignored"};
    QTest::newRow("a transfer's acknowledgement during a settings write is ignored")
        << QStringList{"> NewSettings", "< FileDataAck", "< NewSettingsAck"}
        << QStringList{"ignored", "taken"};
    // SettingsRequest does not replace the awaited step, so NewSettingsAck still counts after it.
    QTest::newRow("a settings request leaves the step waiting")
        << QStringList{"> NewSettings", "> SettingsRequest", "< NewSettingsAck"}
        << QStringList{"taken"};
}

void TestAwaitedReply::repliesCountOnlyInTheirStep()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, expected);

    // Flipping one bit of the byte after the kind gives a tag that differs from the right one
    // whatever its value, with kind and length unchanged.
    QByteArray otherTag = finishDatagram(Peer::FinishAck);
    otherTag[1] = char(otherTag.at(1) ^ 0x01);
    AwaitedReply awaited;
    QStringList outcomes;
    for (const QString &event : events) {
        // Cuts off the two-character direction mark, so "> Finish" gives "Finish"; for "timeout"
        // the result is meaningless and not used.
        const QString name = event.mid(2);
        if (event == "timeout")
            awaited.abandon();
        else if (event.startsWith("> "))
            awaited.sent(kindNamed(name));
        else if (name == "FinishAck")
            outcomes << answer(awaited.takeFinishAck(finishDatagram(Peer::FinishAck)));
        else if (name == "FinishAck*")
            outcomes << answer(awaited.takeFinishAck(otherTag));
        else
            outcomes << verdict(awaited.take(kindNamed(name)));
    }
    // The lists must also match in length, so a reply without an outcome, or one too many, fails
    // the row.
    QCOMPARE(outcomes, expected);
}

QTEST_APPLESS_MAIN(TestAwaitedReply)
#include "tst_awaitedreply.moc"
