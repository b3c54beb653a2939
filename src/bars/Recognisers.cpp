#include "bars/Recognisers.h"

#include "core/CsvFields.h"

#include <QDate>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace bars::shape {
namespace {

using core::csv::trimmed;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(QByteArrayView v)
{
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), isDigit);
}

// A whole number with or without a minus; `count` its digits.
bool signedWhole(QByteArrayView v, qsizetype& count)
{
    if (!v.isEmpty() && v.front() == '-')
        v = v.sliced(1);
    count = v.size();
    return allDigits(v);
}

constexpr char kSeparators[] = {'\t', ';', ','};

int separatorIndex(char sep) { return sep == '\t' ? 0 : sep == ';' ? 1 : 2; }

// ---------------------------------------------------------------------------------------------
// How regularly dates follow each other.

enum class Step { None, Day, Week, Month, Quarter, Year, Count };

// The step from one date to a later one, as bars follow each other: a trading day (1 to 5
// days, a weekend, a holiday or Christmas between, to a day from Monday to Friday), a week (6 to 8 days: a holiday moving the
// week's first or last trading day), a month (the next calendar month, 26 to 35 days: the
// month's first or last trading day), a quarter (three calendar months on, 84 to 98 days), a
// year (the same month of the next year, 358 to 372 days).
Step stepBetween(const QDate& a, const QDate& b)
{
    const qint64 days = a.daysTo(b);
    const int months = (b.year() - a.year()) * 12 + b.month() - a.month();
    if (days >= 1 && days <= 5)
        return b.dayOfWeek() <= 5 ? Step::Day : Step::None;
    if (days >= 6 && days <= 8)
        return Step::Week;
    if (months == 1 && days >= 26 && days <= 35)
        return Step::Month;
    if (months == 3 && days >= 84 && days <= 98)
        return Step::Quarter;
    if (months == 12 && days >= 358 && days <= 372)
        return Step::Year;
    return Step::None;
}

// How many of the gaps between consecutive dates (in the file's order, either way) fall in the
// reading's most common step. Rows of the same day are bars within the day, and bars within the
// day go day by day: where the dates repeat, only the trading day's step counts.
int regularity(const std::vector<QDate>& dates)
{
    std::array<int, std::size_t(Step::Count)> count{};
    bool withinDay = false;
    for (std::size_t i = 1; i < dates.size(); ++i) {
        const QDate& a = dates[i - 1];
        const QDate& b = dates[i];
        if (a == b) {
            withinDay = true;
            continue;
        }
        ++count[std::size_t(a < b ? stepBetween(a, b) : stepBetween(b, a))];
    }
    if (withinDay)
        return count[std::size_t(Step::Day)];
    return *std::max_element(count.begin() + 1, count.end());
}

QString latin1OrUtf8(QByteArrayView v)
{
    // A file written by a platform in its Windows code page: "Eröffnung" as Latin-1.
    const QString text = QString::fromUtf8(v);
    if (text.contains(QChar::ReplacementCharacter) && !v.contains("\xEF\xBF\xBD"))
        return QString::fromLatin1(v);
    return text;
}

// Lower case, without accents or blanks around it: "Clôture" and "CLOTURE" are "cloture".
QString wordKey(QByteArrayView field)
{
    const QString text = latin1OrUtf8(trimmed(field)).normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Mark_NonSpacing)
            key += c;
    key = key.toCaseFolded().simplified();
    if (key.size() > 2 && key.startsWith(QLatin1Char('<')) && key.endsWith(QLatin1Char('>')))
        key = key.mid(1, key.size() - 2);
    return key;
}

} // namespace

bool numberShaped(QByteArrayView v, bool volume)
{
    v = trimmed(v);
    if (volume && !v.isEmpty() && QByteArrayView("KkMmBb").contains(v.back()))
        v.chop(1);
    if (!v.isEmpty() && (v.front() == '-' || v.front() == '+'))
        v = v.sliced(1);
    if (v.isEmpty() || !isDigit(v.front()) || !isDigit(v.back()))
        return false;
    return std::all_of(v.begin(), v.end(), [](char c) { return isDigit(c) || c == '.' || c == ','; });
}

double shapeValue(QByteArrayView v)
{
    v = trimmed(v);
    QByteArray text;
    const qsizetype mark = std::max(v.lastIndexOf('.'), v.lastIndexOf(','));
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == '.' || v[i] == ',') {
            if (i == mark)
                text += '.';
        } else {
            text += v[i];
        }
    }
    double value = 0;
    const char* b = text.constData();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    std::from_chars(b, e, value);
    return value;
}

bool timeShaped(QByteArrayView v)
{
    int seconds = 0;
    return readTimeOfDay(trimmed(v), seconds);
}

QString fieldPattern(QByteArrayView v)
{
    QString p;
    const QByteArrayView t = trimmed(v);
    for (char c : t.first(std::min<qsizetype>(t.size(), 24)))
        p += isDigit(c) ? QLatin1Char('9')
                        : (std::isalpha(static_cast<unsigned char>(c)) ? QLatin1Char('a') : QLatin1Char(c));
    return p;
}

QString separatorName(char sep)
{
    switch (sep) {
    case '\t':
        return QStringLiteral("tabs");
    case ';':
        return QStringLiteral("semicolons");
    default:
        return QStringLiteral("commas");
    }
}

Split splitRows(const std::vector<QByteArray>& rows, char sep, std::size_t from)
{
    Split s;
    s.separator = sep;
    core::csv::ByteFields fields;
    for (std::size_t i = from; i < rows.size(); ++i) {
        fields.split(rows[i], sep);
        std::vector<QByteArray> row;
        for (QByteArrayView f : fields.fields())
            row.push_back(f.toByteArray());
        s.rows.push_back(std::move(row));
    }
    return s;
}

std::vector<QByteArray> column(const Split& s, std::size_t at, std::size_t from)
{
    std::vector<QByteArray> values;
    for (std::size_t r = from; r < s.rows.size(); ++r)
        if (at < s.rows[r].size() && !trimmed(s.rows[r][at]).isEmpty())
            values.push_back(s.rows[r][at]);
    return values;
}

bool ohlcOrder(const std::vector<QByteArray>& row, std::size_t at)
{
    const double o = shapeValue(row[at]), h = shapeValue(row[at + 1]), l = shapeValue(row[at + 2]),
                 c = shapeValue(row[at + 3]);
    return h >= o && h >= l && h >= c && l <= o && l <= c;
}

Word wordOf(QByteArrayView field)
{
    // English, German, French, Spanish and Italian, as the platforms of each write them.
    static const std::pair<const char*, Word> kWords[] = {
        {"date", Word::Date},         {"datetime", Word::Date},   {"datum", Word::Date},
        {"fecha", Word::Date},        {"data", Word::Date},       {"time", Word::Time},
        {"zeit", Word::Time},         {"heure", Word::Time},      {"hora", Word::Time},
        {"ora", Word::Time},          {"open", Word::Open},       {"eroffnung", Word::Open},
        {"ouverture", Word::Open},    {"apertura", Word::Open},   {"high", Word::High},
        {"hoch", Word::High},         {"plus haut", Word::High},  {"maximo", Word::High},
        {"massimo", Word::High},      {"low", Word::Low},         {"tief", Word::Low},
        {"plus bas", Word::Low},      {"minimo", Word::Low},      {"close", Word::Close},
        {"schluss", Word::Close},     {"schluß", Word::Close},    {"cloture", Word::Close},
        {"cierre", Word::Close},      {"chiusura", Word::Close},  {"price", Word::Price},
        {"volume", Word::Volume},     {"vol", Word::Volume},      {"vol.", Word::Volume},
        {"volumen", Word::Volume},    {"tickvol", Word::TickVolume}, {"symbol", Word::Symbol},
        {"ticker", Word::Symbol},
    };
    const QString key = wordKey(field);
    for (const auto& [name, word] : kWords)
        if (key == QString::fromUtf8(name))
            return word;
    return Word::None;
}

std::optional<HeaderWords> headerWords(const QByteArray& row)
{
    core::csv::ByteFields split;
    for (char sep : kSeparators) {
        if (!split.split(row, sep))
            continue;
        HeaderWords w;
        w.separator = sep;
        w.fields = split.fields().size();
        w.at.fill(-1);
        for (std::size_t i = 0; i < w.fields; ++i) {
            const auto word = std::size_t(wordOf(split.fields()[i]));
            if (word != std::size_t(Word::None) && w.at[word] < 0)
                w.at[word] = int(i);
            if (word == std::size_t(Word::Date))
                w.dates.push_back(int(i));
        }
        if ((w.has(Word::Date) || w.has(Word::Time)) && (w.has(Word::Close) || w.has(Word::Price))
            && w.has(Word::Open) && w.has(Word::High) && w.has(Word::Low))
            return w;
    }
    return std::nullopt;
}

Dates datesOf(const std::vector<QByteArray>& dates, const DateReader& reader, bool headerLess)
{
    Dates out;
    if (dates.empty())
        return out;
    // Unix times by their count of digits (9 to 11 seconds, 12 to 14 milliseconds), so that no
    // other number passes for one; a column with a time before 1970 writes a minus, and then
    // its times near 1970 are short: milliseconds where one has 12 digits or more, or where
    // every one is whole seconds (ends in 000), else seconds.
    const bool before1970 = std::any_of(dates.begin(), dates.end(), [](const QByteArray& d) {
        const QByteArrayView v = trimmed(d);
        qsizetype count = 0;
        return v.startsWith('-') && signedWhole(v, count);
    });
    bool milliseconds = false;
    if (before1970) {
        bool thousands = true, nonZero = false;
        for (const QByteArray& d : dates) {
            const QByteArrayView v = trimmed(d);
            qsizetype count = 0;
            if (!signedWhole(v, count))
                continue;
            milliseconds = milliseconds || count >= 12;
            thousands = thousands && (v == "0" || (count > 3 && v.endsWith("000")));
            nonZero = nonZero || v != "0";
        }
        milliseconds = milliseconds || (thousands && nonZero);
    }
    auto readsOne = [&](DateForm form, const QByteArray& d, qint64& time) {
        const QByteArrayView v = trimmed(d);
        qsizetype count = 0;
        if (form == DateForm::UnixSeconds
            && !(before1970 ? signedWhole(v, count) && count <= 11 && !milliseconds
                            : allDigits(v) && v.size() >= 9 && v.size() <= 11))
            return false;
        if (form == DateForm::UnixMilliseconds
            && !(before1970 ? signedWhole(v, count) && count <= 14 && milliseconds
                            : allDigits(v) && v.size() >= 12 && v.size() <= 14))
            return false;
        if (form == DateForm::YearMonthDayDigits && allDigits(v) && v.size() != 8)
            return false;
        // The ISO form only: the locale's own form would make the shape the reader's.
        if (form == DateForm::Auto && !(v.size() >= 10 && v[4] == '-' && v[7] == '-'))
            return false;
        bool withTime = false;
        return reader.read(form, v, time, withTime);
    };
    auto reads = [&](DateForm form) {
        std::size_t n = 0;
        qint64 time = 0;
        for (const QByteArray& d : dates)
            n += readsOne(form, d, time) ? 1 : 0;
        return n;
    };
    DateForm best = DateForm::Auto;
    std::size_t most = reads(DateForm::Auto);
    for (DateForm form : {DateForm::YearMonthDayDots, DateForm::YearMonthDayDigits, DateForm::UnixSeconds,
                          DateForm::UnixMilliseconds}) {
        const std::size_t n = reads(form);
        if (n > most) {
            best = form;
            most = n;
        }
    }
    const std::size_t monthFirst = reads(DateForm::MonthDayYear);
    const std::size_t dayFirst = reads(DateForm::DayMonthYear);
    if (std::max(monthFirst, dayFirst) > most) {
        most = std::max(monthFirst, dayFirst);
        if (monthFirst != dayFirst) {
            best = monthFirst > dayFirst ? DateForm::MonthDayYear : DateForm::DayMonthYear;
        } else {
            std::vector<QDate> byMonth, byDay;
            for (const QByteArray& d : dates) {
                qint64 time = 0;
                if (readsOne(DateForm::MonthDayYear, d, time))
                    byMonth.push_back(QDate::fromJulianDay(time / 86400));
                if (readsOne(DateForm::DayMonthYear, d, time))
                    byDay.push_back(QDate::fromJulianDay(time / 86400));
            }
            const int monthRegular = regularity(byMonth);
            const int dayRegular = regularity(byDay);
            // Dates written as the reader's computer writes them, where that does not tell.
            const bool localeForm = std::all_of(dates.begin(), dates.end(), [&](const QByteArray& d) {
                qint64 time = 0;
                bool withTime = false;
                return reader.read(DateForm::Auto, trimmed(d), time, withTime);
            });
            if (byMonth == byDay) {
                best = DateForm::DayMonthYear; // every day is its month's number: either reads it
            } else if (monthRegular != dayRegular) {
                best = monthRegular > dayRegular ? DateForm::MonthDayYear : DateForm::DayMonthYear;
            } else if (localeForm) {
                best = reader.localeOrder();
            } else {
                out.readings = {DateForm::DayMonthYear, DateForm::MonthDayYear};
                if (headerLess && most < dates.size())
                    out.readings.clear();
                return out;
            }
        }
    }
    if (most == 0) {
        // Only where no form above reads any: the locale's short form.
        if (headerLess)
            return out;
        std::size_t local = 0;
        for (const QByteArray& d : dates) {
            qint64 time = 0;
            bool withTime = false;
            local += reader.read(DateForm::Auto, trimmed(d), time, withTime) ? 1 : 0;
        }
        if (local > 0)
            out.form = DateForm::Auto;
        return out;
    }
    if (headerLess && most < dates.size())
        return out;
    out.form = best;
    return out;
}

char decimalMarkOf(const Split& s, const std::vector<Role>& columns, std::size_t from)
{
    if (s.separator == ',')
        return 0;
    // The comma marks the decimals when some price holds one and no price holds a full stop
    // other than before a comma (1.234,50 groups its thousands with it).
    bool comma = false, stopOnly = false;
    for (std::size_t r = from; r < s.rows.size(); ++r)
        for (std::size_t i = 0; i < columns.size() && i < s.rows[r].size(); ++i) {
            if (columns[i] < Role::Open || columns[i] > Role::Close || !numberShaped(s.rows[r][i], false))
                continue;
            const QByteArrayView v = trimmed(s.rows[r][i]);
            const qsizetype lastComma = v.lastIndexOf(',');
            comma = comma || lastComma >= 0;
            stopOnly = stopOnly || v.lastIndexOf('.') > lastComma;
        }
    return comma && !stopOnly ? ',' : 0;
}

// ---------------------------------------------------------------------------------------------

Sample::Sample(const std::vector<QByteArray>& rows, const DateReader& reader)
    : rows_(rows), reader_(reader), header_(headerWords(rows.front()))
{
}

const Split& Sample::split(char sep) const
{
    std::optional<Split>& s = splits_[std::size_t(separatorIndex(sep))];
    if (!s)
        s = splitRows(rows_, sep);
    return *s;
}

const Sample::Even& Sample::even() const
{
    if (even_)
        return *even_;
    Even e;
    for (char sep : kSeparators) {
        const Split& s = split(sep);
        const std::size_t n = s.rows[0].size();
        if (n >= 5 && std::all_of(s.rows.begin(), s.rows.end(), [n](const auto& r) { return r.size() == n; })) {
            e.split = &s;
            break;
        }
    }
    if (!e.split) {
        e.why = QStringLiteral("no header, and its rows do not split into the same number of fields");
    } else {
        e.dates = datesOf(column(*e.split, 0), reader_, true);
        if (!e.dates.form && e.dates.readings.empty())
            e.why = QStringLiteral("no header, and its first field is no date in a form that tells day from month");
    }
    even_ = std::move(e);
    return *even_;
}

namespace {

// The shape a recogniser told: Bars, or Unrecognised for its dates alone when they read both
// day-first and month-first alike (detectShape says so).
Shape told(Shape shape, const Dates& dates)
{
    shape.layout.dates = dates.form.value_or(DateForm::Auto);
    if (!dates.form && !dates.readings.empty()) {
        shape.kind = Shape::Unrecognised;
        shape.dateReadings = dates.readings;
    } else {
        shape.kind = Shape::Bars;
    }
    return shape;
}

// What a header row's words mean beyond Date, Open, High, Low, Close and Volume.
struct HeaderRule {
    bool timeCarriesDate = false; // a Time and no Date: the time holds the date and time
    bool priceIsClose = false;    // a Price and no Close: the price is the close
    bool tickVolume = false;      // VOL is the volume unless all 0, then TICKVOL
};

std::optional<Shape> named(const Sample& sample, const HeaderRule& rule)
{
    const HeaderWords& w = *sample.header();
    int date = w.has(Word::Date) ? w[Word::Date] : rule.timeCarriesDate ? w[Word::Time] : -1;
    const Split& data = sample.split(w.separator);
    // Of two columns named a date, the first whose values are dates.
    for (int at : w.dates) {
        const Dates d = datesOf(column(data, std::size_t(at), 1), sample.reader(), false);
        if (d.form || !d.readings.empty()) {
            date = at;
            break;
        }
    }
    const int close = w.has(Word::Close) ? w[Word::Close] : rule.priceIsClose ? w[Word::Price] : -1;
    if (date < 0 || close < 0)
        return std::nullopt;
    Shape shape;
    shape.fromHeader = true;
    shape.key = QStringLiteral("header:") + QString::fromUtf8(trimmed(sample.rows()[0]));
    Layout& layout = shape.layout;
    layout.separator = w.separator;
    layout.header = HeaderRow::Yes;
    layout.columns.assign(w.fields, Role::Skip);
    auto set = [&](int i, Role r) {
        if (i >= 0)
            layout.columns[std::size_t(i)] = r;
    };
    int volume = w[Word::Volume];
    if (rule.tickVolume && w.has(Word::TickVolume)) {
        const auto vols = column(data, std::size_t(std::max(volume, 0)), 1);
        const bool noVolume = volume < 0 || std::all_of(vols.begin(), vols.end(), [](const QByteArray& v) {
                                  return numberShaped(v, true) && shapeValue(v) == 0;
                              });
        if (noVolume)
            volume = w[Word::TickVolume];
    }
    set(date, Role::Date);
    if (date != w[Word::Time])
        set(w[Word::Time], Role::Time);
    set(w[Word::Open], Role::Open);
    set(w[Word::High], Role::High);
    set(w[Word::Low], Role::Low);
    set(close, Role::Close);
    set(volume, Role::Volume);
    set(w[Word::Symbol], Role::Symbol);
    layout.decimalMark = decimalMarkOf(data, layout.columns, 1);
    return told(shape, datesOf(column(data, std::size_t(date), 1), sample.reader(), false));
}

std::optional<Shape> terminalHeader(const Sample& sample, QString&)
{
    if (!sample.header() || !sample.header()->has(Word::TickVolume))
        return std::nullopt;
    return named(sample, {false, false, true});
}

std::optional<Shape> chartHeader(const Sample& sample, QString&)
{
    if (!sample.header() || sample.header()->has(Word::Date) || !sample.header()->has(Word::Time))
        return std::nullopt;
    return named(sample, {true, true, false});
}

std::optional<Shape> newsHeader(const Sample& sample, QString&)
{
    if (!sample.header() || sample.header()->has(Word::Close) || !sample.header()->has(Word::Price))
        return std::nullopt;
    std::optional<Shape> shape = named(sample, {false, true, false});
    // Their dates are month first: where the dates read both ways alike, that is the order.
    if (shape && !shape->dateReadings.empty()) {
        shape->kind = Shape::Bars;
        shape->layout.dates = DateForm::MonthDayYear;
        shape->dateReadings.clear();
    }
    return shape;
}

std::optional<Shape> namedHeader(const Sample& sample, QString&)
{
    if (!sample.header())
        return std::nullopt;
    return named(sample, {});
}

// Rows without a header: evenly split, a date first. `why` is kept from the first who says.
const Sample::Even* evenRows(const Sample& sample, QString& why)
{
    const Sample::Even& e = sample.even();
    if (!e.why.isEmpty()) {
        if (why.isEmpty())
            why = e.why;
        return nullptr;
    }
    return &e;
}

Shape plainShape(const Split& s)
{
    Shape shape;
    const std::size_t n = s.rows[0].size();
    shape.layout.separator = s.separator;
    shape.layout.header = HeaderRow::No;
    shape.layout.columns.assign(n, Role::Skip);
    shape.layout.columns[0] = Role::Date;
    shape.key = QStringLiteral("fields:%1 %2 %3").arg(n).arg(separatorName(s.separator), fieldPattern(s.rows[0][0]));
    return shape;
}

bool numbersAt(const Split& s, std::size_t at, bool volume)
{
    return std::all_of(s.rows.begin(), s.rows.end(), [&](const auto& r) { return numberShaped(r[at], volume); });
}

// Open, high, low, close and perhaps the volume from field `at` on, to the row's end.
std::optional<Shape> pricesFrom(const Sample::Even& e, std::size_t at, QString& why)
{
    const Split& s = *e.split;
    const std::size_t n = s.rows[0].size();
    const std::size_t count = n - at;
    bool allNumbers = count == 4 || count == 5;
    for (std::size_t i = at; allNumbers && i < n; ++i)
        allNumbers = numbersAt(s, i, i == at + 4);
    if (!allNumbers) {
        if (why.isEmpty())
            why = QStringLiteral("no header, and after its date come %1 fields, not four or five numbers").arg(count);
        return std::nullopt;
    }
    if (!std::all_of(s.rows.begin(), s.rows.end(), [at](const auto& r) { return ohlcOrder(r, at); })) {
        if (why.isEmpty())
            why = QStringLiteral("no header, and its numbers do not read as open, high, low and close in this order");
        return std::nullopt;
    }
    Shape shape = plainShape(s);
    if (at == 2)
        shape.layout.columns[1] = Role::Time;
    for (std::size_t i = 0; i < count; ++i)
        shape.layout.columns[at + i] = Role(int(Role::Open) + int(i));
    shape.layout.decimalMark = decimalMarkOf(s, shape.layout.columns, 0);
    return told(shape, e.dates);
}

std::optional<Shape> klines(const Sample& sample, QString& why)
{
    const Sample::Even* e = evenRows(sample, why);
    if (!e || e->dates.form != DateForm::UnixMilliseconds)
        return std::nullopt;
    const Split& s = *e->split;
    if (s.rows[0].size() != 12 || !numbersAt(s, 1, false) || !numbersAt(s, 2, false) || !numbersAt(s, 3, false)
        || !numbersAt(s, 4, false) || !numbersAt(s, 5, true)
        || datesOf(column(s, 6), sample.reader(), true).form != DateForm::UnixMilliseconds)
        return std::nullopt;
    Shape shape = plainShape(s);
    for (std::size_t i = 1; i <= 5; ++i)
        shape.layout.columns[i] = Role(int(Role::Open) + int(i) - 1);
    return told(shape, e->dates);
}

std::optional<Shape> dateTimePrices(const Sample& sample, QString& why)
{
    const Sample::Even* e = evenRows(sample, why);
    if (!e || !std::all_of(e->split->rows.begin(), e->split->rows.end(), [](const auto& r) { return timeShaped(r[1]); }))
        return std::nullopt;
    return pricesFrom(*e, 2, why);
}

std::optional<Shape> datePrices(const Sample& sample, QString& why)
{
    const Sample::Even* e = evenRows(sample, why);
    if (!e)
        return std::nullopt;
    return pricesFrom(*e, 1, why);
}

} // namespace

const std::vector<Recogniser>& recognisers()
{
    static const std::vector<Recogniser> table = {
        {"terminal header", "trading terminals: <DATE> <TIME> <OPEN> <HIGH> <LOW> <CLOSE> <TICKVOL> <VOL>, tabs",
         terminalHeader},
        {"chart header", "charting sites: time,open,high,low,close with the time in Unix seconds", chartHeader},
        {"news header", "news sites: \"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"", newsHeader},
        {"named header", "brokers and data sites: Date, Open, High, Low, Close, Volume in five languages",
         namedHeader},
        {"klines", "exchanges: open time (Unix ms), open, high, low, close, volume, close time, six more", klines},
        {"date, time, prices", "trading terminals without a header: 2014.12.31,00:00,open,high,low,close,volume",
         dateTimePrices},
        {"date, prices", "futures platforms: 20141231 000000;open;high;low;close;volume, and other header-less rows",
         datePrices},
    };
    return table;
}

} // namespace bars::shape
