#pragma once

// A seeded random walk of daily bars as a bar-history file: Date, Open, High, Low, Close and a
// Volume, prices with two decimals, one bar a calendar day from `first`. The same seed always
// gives the same file.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <algorithm>
#include <random>

namespace cases {

inline QByteArray randomWalkCsv(unsigned seed, int bars, double price, QDate first = QDate(2020, 1, 1))
{
    std::mt19937 rng(seed);
    auto uniform = [&rng] { return double(rng()) / 4294967296.0 - 0.5; };
    QByteArray csv = "Date,Open,High,Low,Close,Volume\n";
    QDate day = first;
    for (int i = 0; i < bars; ++i) {
        const double open = price;
        const double close = std::max(1.0, open * (1 + 0.06 * uniform()));
        const double high = std::max(open, close) * (1 + 0.01 * (uniform() + 0.5));
        const double low = std::min(open, close) * (1 - 0.01 * (uniform() + 0.5));
        csv += QStringLiteral("%1,%2,%3,%4,%5,1000\n")
                   .arg(day.toString(Qt::ISODate))
                   .arg(open, 0, 'f', 2)
                   .arg(high, 0, 'f', 2)
                   .arg(low, 0, 'f', 2)
                   .arg(close, 0, 'f', 2)
                   .toUtf8();
        price = close;
        day = day.addDays(1);
    }
    return csv;
}

} // namespace cases
