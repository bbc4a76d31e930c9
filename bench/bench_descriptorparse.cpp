// Parse throughput of the register descriptor file on a generated 5 MB file,
// next to QJsonDocument reading the same bytes. Reports only.
#include "benchstats.h"
#include "modbus/descriptorparser.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstdio>

namespace {
// A JSON document of register entries, written the way engineers write them.
QByteArray generatedDescriptorFile(qsizetype targetBytes)
{
    QByteArray file = "{\n    \"registers\": [\n";
    // The size is checked before each entry, so the text ends slightly above the target. Entry 3,
    // for example, gets address 6, value 0.375, type 1 and isrw true.
    for (int k = 0; file.size() < targetBytes; ++k) {
        file += QStringLiteral("        { \"register\": { \"address\": %1, \"source\": "
                               "\"Refractometer %2 value\", "
                               "\"value\": %3, \"type\": %4, \"isrw\": %5 } },\n")
                    .arg(2 * k)
                    .arg(k)
                    .arg(double(k) * 0.125)
                    .arg(k % 2)
                    .arg(k % 3 == 0 ? "true" : "false")
                    .toUtf8();
    }
    // Drops the comma and line break after the last entry, since QJsonDocument rejects a trailing
    // comma. This relies on at least one entry having been written.
    file.chop(2);
    file += "\n    ]\n}\n";
    return file;
}
} // namespace

int main()
{
    constexpr int Repetitions = 15;
    const QByteArray file = generatedDescriptorFile(5 * 1024 * 1024);
    // Decimal megabytes: the 5 * 1024 * 1024 bytes asked for print as about 5.24 MB.
    const double megabytes = double(file.size()) / 1e6;

    qsizetype records = 0;
    // The UTF-8 decoding is timed too, because QJsonDocument starts from the same raw bytes.
    const double ours = medianMilliseconds(Repetitions, [&] {
        records = parseRegisterDescriptors(QString::fromUtf8(file)).size();
    });
    bool jsonOk = false;
    const double json =
        medianMilliseconds(Repetitions, [&] { jsonOk = !QJsonDocument::fromJson(file).isNull(); });

    std::printf("descriptor file: %.2f MB, %lld entries, median of %d runs\n", megabytes,
                static_cast<long long>(records), Repetitions);
    // Megabytes per millisecond times 1000 gives MB/s: 5.24 MB in 20 ms is 262 MB/s.
    std::printf("  descriptor parser (UTF-8 decode + parse): %8.2f ms  %8.1f MB/s\n", ours,
                megabytes / ours * 1000);
    std::printf("  QJsonDocument::fromJson%s:               %8.2f ms  %8.1f MB/s\n",
                jsonOk ? "" : " (FAILED)", json, megabytes / json * 1000);
    std::printf("  ratio parser/QJsonDocument time: %.2f (goal <= 1.00)\n", ours / json);
    return 0;
}
