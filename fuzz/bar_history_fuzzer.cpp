// Fuzzes the bar-history reader with whole files: header, separators, quoting, numbers, dates,
// encodings and line ends. The first byte picks the locale (C, German, US English) and the
// pieces a regular file's body is read in (below), the rest is the file. Properties:
//  - no crash, no undefined behaviour, no exception;
//  - a load either fails with a message and no bars, or returns bars, each with finite prices
//    and volume and a High not below its Low, in strictly rising time (one bar per time);
//  - it never keeps more than its limit: at most BadRows::kKept bad rows (in rising line
//    order, within the file's lines), however many it counts, and no more bars than lines
//    (than lines less the header row, for a file read with one);
//  - the first line splits into the same fields as bytes and as text (the one quoting rule);
//  - the file read from a regular file in one go and in pieces of 1 to 64 bytes on three
//    threads gives the same load: error, bars, note, repeats and skipped rows.
#include "FuzzCheck.h"

#include "bars/BarHistory.h"
#include "core/CsvFields.h"

#include <QBuffer>
#include <QLocale>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const QLocale& localeOf(std::uint8_t pick)
{
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::English, QLocale::UnitedStates)};
    return locales[pick % 3];
}

// Lines as an editor counts them, CR, LF and CR LF each ending one; at least the last.
qint64 linesOf(const QByteArray& bytes)
{
    qint64 lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    return lines;
}

void checkSplitters(const QByteArray& bytes)
{
    const QByteArray line = bytes.left(bytes.indexOf('\n'));
    const QString text = QString::fromUtf8(line);
    if (text.toUtf8() != line || line.contains('\r')) // only valid UTF-8 reads alike
        return;
    for (char sep : {',', ';', '\t'}) {
        core::csv::ByteFields fields;
        const bool closed = fields.split(line, sep);
        bool textClosed = true;
        const QStringList textFields = core::csv::split(text, QLatin1Char(sep), &textClosed);
        FUZZ_CHECK(closed == textClosed, "quote state differs for separator %d", sep);
        FUZZ_CHECK(textFields.size() == qsizetype(fields.fields().size()), "field counts differ: %lld and %zu",
                   static_cast<long long>(textFields.size()), fields.fields().size());
        for (std::size_t i = 0; i < fields.fields().size(); ++i)
            FUZZ_CHECK(fields.fields()[i] == textFields[qsizetype(i)].toUtf8(), "field %zu differs", i);
    }
}

// The file as a regular file (a memory file, named through /proc), read in one go and in
// pieces.
void checkPieces(const QByteArray& file, const QLocale& locale, std::uint8_t pick)
{
    static const int fd = ::memfd_create("fuzz.csv", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, file.constData(), std::size_t(file.size()), 0) != file.size())
        return;
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    bars::LoadOptions one;
    one.locale = locale;
    one.pieceBytes = qint64(1) << 40;
    bars::LoadOptions pieces = one;
    pieces.pieceBytes = 1 + pick % 64;
    pieces.pieceThreads = 3;
    const bars::LoadResult a = bars::loadBarFile(path, one);
    const bars::LoadResult b = bars::loadBarFile(path, pieces);
    FUZZ_CHECK(a.error == b.error, "in pieces: \"%s\", in one go: \"%s\"", qPrintable(b.error), qPrintable(a.error));
    FUZZ_CHECK(a.note == b.note && a.duplicates == b.duplicates, "in pieces another note or count of repeats");
    FUZZ_CHECK(a.history.withTimes == b.history.withTimes && a.history.symbol == b.history.symbol,
               "in pieces another symbol or times");
    FUZZ_CHECK(a.history.bars.size() == b.history.bars.size(), "in pieces %zu bars, in one go %zu",
               b.history.bars.size(), a.history.bars.size());
    for (std::size_t i = 0; i < a.history.bars.size(); ++i)
        FUZZ_CHECK(std::memcmp(&a.history.bars[i], &b.history.bars[i], sizeof(bars::Bar)) == 0, "bar %zu differs", i);
    FUZZ_CHECK(a.badRows.count() == b.badRows.count() && a.badRows.first().size() == b.badRows.first().size(),
               "in pieces another count of skipped rows");
    for (std::size_t i = 0; i < a.badRows.first().size(); ++i)
        FUZZ_CHECK(a.badRows.first()[i].line == b.badRows.first()[i].line
                       && a.badRows.first()[i].why == b.badRows.first()[i].why,
                   "skipped row %zu differs", i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray file(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    checkSplitters(file);

    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    bars::LoadOptions options;
    options.locale = localeOf(data[0]);
    const bars::LoadResult r = bars::loadBars(buffer, QStringLiteral("fuzz.csv"), options);
    checkPieces(file, options.locale, data[0] / 3);

    FUZZ_CHECK(!r.cancelled, "cancelled without a progress callback");
    if (!r.ok()) {
        FUZZ_CHECK(r.history.bars.empty(), "a failed load kept %zu bars", r.history.bars.size());
        FUZZ_CHECK(r.badRows.empty(), "a failed load kept bad rows");
        return 0;
    }
    const qint64 lines = linesOf(file);
    const auto& bars = r.history.bars;
    FUZZ_CHECK(!bars.empty(), "a load without error and without bars");
    // A header row is no bar; a file without one may have a bar on every line.
    const qint64 rowLines = r.layout.header == bars::HeaderRow::Yes ? lines - 1 : lines;
    FUZZ_CHECK(r.layout.header != bars::HeaderRow::Auto, "a load that does not say whether it had a header");
    FUZZ_CHECK(qint64(bars.size()) <= rowLines, "%zu bars from %lld lines", bars.size(), static_cast<long long>(lines));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const bars::Bar& b = bars[i];
        FUZZ_CHECK(std::isfinite(b.open) && std::isfinite(b.high) && std::isfinite(b.low) && std::isfinite(b.close)
                       && std::isfinite(b.volume),
                   "bar %zu has a price that is not finite", i);
        FUZZ_CHECK(b.high >= b.low, "bar %zu: High %g below Low %g", i, b.high, b.low);
        FUZZ_CHECK(i == 0 || bars[i - 1].time < b.time, "bar %zu is not later than the one before", i);
    }
    const auto& kept = r.badRows.first();
    FUZZ_CHECK(int(kept.size()) <= bars::BadRows::kKept, "%zu bad rows kept", kept.size());
    FUZZ_CHECK(r.badRows.count() >= qint64(kept.size()), "fewer bad rows counted than kept");
    FUZZ_CHECK(r.badRows.count() + qint64(bars.size()) + r.duplicates <= rowLines, "more rows than lines");
    for (std::size_t i = 0; i < kept.size(); ++i) {
        FUZZ_CHECK(kept[i].line >= 1 && kept[i].line <= lines, "bad row at line %lld of %lld",
                   static_cast<long long>(kept[i].line), static_cast<long long>(lines));
        FUZZ_CHECK(i == 0 || kept[i - 1].line < kept[i].line, "bad rows out of line order");
    }
    return 0;
}
