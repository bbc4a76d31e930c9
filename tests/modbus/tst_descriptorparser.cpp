// The descriptor file text to records: entries, members, conversions and the
// values carried from one entry to the next.
#include "modbus/descriptorparser.h"

#include <QTest>

namespace {
// One record as "address|source|value|type|isrw", so a table row reads like the file.
QString render(const RegisterDescriptor &record)
{
    // A value is printed with up to six significant digits, so 1000 reads "1000" and 1.5 reads
    // "1.5" in the expected rows.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(record.address)
        .arg(record.source)
        .arg(double(record.value))
        .arg(record.type)
        .arg(record.isrw ? "true" : "false");
}
} // namespace

// Qt Test runs records() once for each row of records_data() and pairs the two by name, so they
// must be renamed together.
class tst_DescriptorParser : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void whitespaceIncludesUnicodeSpaces();
};

// Each expected string is in the form of render(). A field no entry has set yet shows its start
// value, so a lone address 7 gives "7||0|0|false".
void tst_DescriptorParser::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // The blank in "Tank Level" is gone because whitespace is removed inside quotes too. The third
    // entry names neither type nor isrw and takes 0 and true from the second; its value abc is no
    // number and becomes 0.
    QTest::newRow("worked example, three entries of one file") << QStringLiteral(
        "{ \"registers\": [\n"
        "  { \"register\" : { \"address\": 0, \"source\": \"Tank Level\", \"value\": 0, \"type\": "
        "1, \"isrw\": false } },\n"
        "  { \"register\":{\"address\":\"2\",\"source\":\"Status\",\"type\":0,\"isrw\":true} },\n"
        "  { \"register\":{\"address\":4,\"source\":\"Flow\",\"value\":abc} }\n"
        "] }") << QStringList{"0|TankLevel|0|1|false", "2|Status|0|0|true", "4|Flow|0|0|true"};
    QTest::newRow("empty text") << QString() << QStringList{};
    QTest::newRow("no entry at all")
        << QStringLiteral("{\"registers\":{\"address\":1}}") << QStringList{};
    QTest::newRow("Register with a capital R is no entry")
        << QStringLiteral("\"Register\":{\"address\":1}") << QStringList{};
    QTest::newRow("registers is no entry")
        << QStringLiteral("\"registers\":{\"address\":1}") << QStringList{};
    QTest::newRow("entry spread over lines with spaces around the colon")
        << QStringLiteral("\"register\"\n  :\t{\n\"address\" : 7\n}")
        << QStringList{"7||0|0|false"};
    QTest::newRow("entry without a closing brace is no entry")
        << QStringLiteral("\"register\":{\"address\":1") << QStringList{};
    // The second entry ends at the brace after "y":2, so its "type":1 lies outside and the 5 of
    // the first entry carries over.
    QTest::newRow("nested braces end the entry at the first closing brace")
        << QStringLiteral("\"register\":{\"type\":5}"
                          "\"register\":{\"address\":1,\"x\":{\"y\":2},\"type\":1}")
        << QStringList{"0||0|5|false", "1||0|5|false"};
    // The one closing brace ends the outer entry. The inner start is then a member with the
    // unknown key register, and its address 2 is not read.
    QTest::newRow("an entry start inside an entry is only a member of it")
        << QStringLiteral("\"register\":{\"address\":1,\"register\":{\"address\":2}")
        << QStringList{"1||0|0|false"};
    QTest::newRow("missing keys carry over, first entry starts from zero") << QStringLiteral(
        "\"register\":{\"source\":\"A\",\"value\":1.5,\"type\":1,\"isrw\":true,\"address\":9}"
        "\"register\":{\"source\":\"B\"}") << QStringList{"9|A|1.5|1|true", "9|B|1.5|1|true"};
    // A failed conversion gives 0, not the carried value: 0x10 follows 12 and yields 0. 2147483648
    // is one more than a signed 32-bit number can hold, while a leading plus sign is accepted.
    QTest::newRow("address forms: quoted, hex, negative, fractional, too large")
        << QStringLiteral("\"register\":{\"address\":\"12\"}\"register\":{\"address\":0x10}"
                          "\"register\":{\"address\":-5}\"register\":{\"address\":1.5}"
                          "\"register\":{\"address\":2147483648}\"register\":{\"address\":+3}")
        << QStringList{"12||0|0|false", "0||0|0|false", "-5||0|0|false",
                       "0||0|0|false",  "0||0|0|false", "3||0|0|false"};
    // 1e39 is a valid double but lies beyond the float range of about 3.4e38, so it counts as
    // failed and gives 0, as does the word inf. The 1000 of the first entry is not kept.
    QTest::newRow("value forms: exponent, text, beyond float range, below it")
        << QStringLiteral("\"register\":{\"value\":1e3}\"register\":{\"value\":abc}"
                          "\"register\":{\"value\":1e39}\"register\":{\"value\":-1e39}"
                          "\"register\":{\"value\":\"-3\"}\"register\":{\"value\":inf}")
        << QStringList{"0||1000|0|false", "0||0|0|false",  "0||0|0|false",
                       "0||0|0|false",    "0||-3|0|false", "0||0|0|false"};
    // The third entry sets true again, so the false of the fourth shows that 1 was converted and
    // not that an earlier false carried over.
    QTest::newRow("isrw only for exactly true")
        << QStringLiteral("\"register\":{\"isrw\":true}\"register\":{\"isrw\":\"TRUE\"}"
                          "\"register\":{\"isrw\":true}\"register\":{\"isrw\":1}")
        << QStringList{"0||0|0|true", "0||0|0|false", "0||0|0|true", "0||0|0|false"};
    QTest::newRow("source keeps only the text before a colon")
        << QStringLiteral("\"register\":{\"source\":\"a:b\"}") << QStringList{"0|a|0|0|false"};
    // Keys are case sensitive: "Type":7 is unknown and leaves type alone, so the later "type":2
    // decides.
    QTest::newRow("last occurrence of a key wins, unknown keys and empty members ignored")
        << QStringLiteral("\"register\":{,\"type\":1,\"Type\":7,\"type\":2,,\"other\":3,}")
        << QStringList{"0||0|2|false"};
    // Without a colon there is no value to convert, so type stays 4. The next row shows the
    // difference a colon makes.
    QTest::newRow("bare key without a colon keeps the carried value")
        << QStringLiteral("\"register\":{\"type\":4}\"register\":{\"type\",\"source\":\"S\"}")
        << QStringList{"0||0|4|false", "0|S|0|4|false"};
    // With a colon the empty text is converted like any other: type drops from 3 to 0 and the
    // source S becomes empty instead of carrying over.
    QTest::newRow("empty value text converts to zero and empty")
        << QStringLiteral(
               "\"register\":{\"source\":\"S\",\"type\":3}\"register\":{\"source\":,\"type\":}")
        << QStringList{"0|S|0|3|false", "0||0|0|false"};
    QTest::newRow("text between entries is ignored") << QStringLiteral(
        "[1,{\"a\":}],\"register\":{\"address\":1}]]}}}\"register\":{\"address\":2}")
                                                     << QStringList{"1||0|0|false", "2||0|0|false"};
}

void tst_DescriptorParser::records()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QStringList actual;
    for (const RegisterDescriptor &record : parseRegisterDescriptors(text))
        actual.append(render(record));
    // Comparing whole lists also checks the number and order of the records.
    QCOMPARE(actual, expected);
}

// The spaces stand where they would do harm if kept: before the colon the entry start would not
// match, and inside the quotes they would end up in the source.
void tst_DescriptorParser::whitespaceIncludesUnicodeSpaces()
{
    // No-break space, em space, line separator, ideographic space, next line.
    const QString text =
        QString::fromUtf16(u"\"register\"\u00a0:{\"source\":\"Tank\u2003Le\u2028vel\u3000\u0085\","
                           u"\"address\":\u00a01}");
    const QList<RegisterDescriptor> records = parseRegisterDescriptors(text);
    // A failed QCOMPARE leaves the function, so records[0] below is read only when the record
    // exists.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].source, QStringLiteral("TankLevel"));
    QCOMPARE(records[0].address, 1);
}

// The parser works on plain text, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(tst_DescriptorParser)
#include "tst_descriptorparser.moc"
