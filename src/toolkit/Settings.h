#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

class QMainWindow;
class QWidget;

// What the trader sets and expects to find again after a restart (a swing threshold, a chart
// style, the last folder, a window's place), kept in the platform's place for a user's
// settings: a file under ~/.config named after the program (the registry on Windows). Every
// setting the program keeps is listed once at the end of this file, with its type, its
// default and the values it may take; a stored value out of range or of another type reads as
// the default, so a settings file edited by hand or left by another version never puts a
// window in a state it cannot show.
//
// The file is read and written only while it is a plain file (or absent). A named pipe would
// keep the program from ever showing a window, a link to a device would turn the device into
// a text file, and a file of many megabytes would freeze every window that reads a setting:
// then the file is never opened, the program runs on its defaults, kept in memory until it
// ends, and says so once on standard error and in the main window's status bar.
//
// Tests point QSettings::setPath at a temporary folder before the first setting is read.
namespace toolkit::settings {

// A settings file beyond this is no file the program wrote (a real one is a few kilobytes).
constexpr qint64 kLargestFile = 1024 * 1024;

// Whether the settings are kept in their file, and if not, why.
struct Access {
    bool kept = true;
    QString path;   // the settings file, as QSettings names it
    QString reason; // why it is not used: "is a named pipe", "is 99 MB, too large", …
};
// The settings file examined (once; again after reexamine()) and, while it is used, again
// before each read or write. Once refused, the settings stay in memory until the program ends.
const Access& access();
// The sentence a user is told when settings are not kept; empty when they are.
QString notice();
// Adds a line to the window's status bar saying the settings are not kept, if they are not
// (toolkit/WindowPlace.cpp).
void showNotice(QMainWindow& window);
// As at a new start of the program: the file is examined again before the next setting, the
// values kept in memory are dropped, and a refusal is told again. For tests.
void reexamine();
// Every setting removed: the next run starts as the first.
void clearAll();

// A number within [least, most].
struct Number {
    QString key;
    double fallback;
    double least;
    double most;
    std::optional<double> stored() const; // none when absent, of another type or out of range
    double read() const { return stored().value_or(fallback); }
    void write(double value) const;
};

// A whole number within [least, most].
struct Count {
    QString key;
    int fallback;
    int least;
    int most;
    std::optional<int> stored() const;
    int read() const { return stored().value_or(fallback); }
    void write(int value) const;
};

// On or off: "true" or "false" in the file.
struct Switch {
    QString key;
    bool fallback;
    bool read() const;
    void write(bool on) const;
};

// One of a fixed list of words; an empty list takes any text (a folder, or a text whose form
// its reader checks, as a tolerance typed "0.25%").
struct Text {
    QString key;
    QString fallback;
    QStringList choices;
    std::optional<QString> stored() const;
    QString read() const { return stored().value_or(fallback); }
    void write(const QString& text) const;
};

// Paths, latest first: empty entries dropped, at most `most` of them.
struct PathList {
    QString key;
    int most;
    QStringList read() const;
    void write(const QStringList& paths) const;
};

// Texts in the order written, each read by its reader (an alert's line): empty ones dropped,
// at most `most` of them.
struct TextList {
    QString key;
    int most;
    QStringList read() const;
    void write(const QStringList& lines) const;
};

// A window's place and size, remembered under `group` when the window hides, and put back only
// when the whole remembered frame still lies on one screen's available area (no part under a
// task bar or beyond a screen that has since gone). restore() returns whether it did.
// The frame is the window's outer rectangle, its title bar and border included.
struct Place {
    QString group;
    void write(const QRect& geometry, const QRect& frame) const;
    // The remembered geometry, if it is whole and its frame lies on one of `screens`.
    std::optional<QRect> read(const std::vector<QRect>& screens) const;
    // The same for a window, on the screens it can be shown on (toolkit/WindowPlace.cpp: only
    // what links the window toolkit can call these).
    void save(const QWidget& window) const;
    bool restore(QWidget& window) const;
};

// Entries of words each, under a group, by name (an import layout by the hash of its file's
// shape). Entries not a list of words are passed over; their reader checks each word.
struct Table {
    QString group;
    QStringList names() const;
    QStringList read(const QString& name) const;
    void write(const QString& name, const QStringList& words) const;
    void remove(const QString& name) const;
};

// ---- Every setting the program keeps --------------------------------------------------------
// The key strings are those of earlier versions, so a user's settings file keeps working.

// Open Prices and its chart.
inline const Text pricesFolder{QStringLiteral("Prices/folder"), QString(), {}};
inline const PathList recentPrices{QStringLiteral("Prices/recent"), 8};
// "0" … "8" decimals, or "auto" for as the prices; the standard two otherwise.
inline const Text priceDecimals{QStringLiteral("Prices/Decimals"), QStringLiteral("2"),
                                {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                 QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                 QStringLiteral("auto")}};
inline const Number chartThreshold{QStringLiteral("Prices/threshold"), 5, 0.1, 99}; // percent
// The swing threshold's unit in the prices window, and its multiple of the ATR when that is
// the unit (bars/Swings.h): the percent and the multiple are each kept, so that switching
// units finds each again.
inline const Text chartThresholdUnit{QStringLiteral("Prices/thresholdUnit"), QStringLiteral("percent"),
                                     {QStringLiteral("percent"), QStringLiteral("atr")}};
inline const Number chartAtrThreshold{QStringLiteral("Prices/atrThreshold"), 3, 0.1, 99}; // ATR multiples
// The timeframe the prices window shows (bars/Timeframe.h's names); "own": the file's bars.
// A timeframe the next file does not offer shows that file in its own.
inline const Text chartTimeframe{QStringLiteral("Prices/timeframe"), QStringLiteral("own"),
                                 {QStringLiteral("own"), QStringLiteral("5m"), QStringLiteral("15m"),
                                  QStringLiteral("1h"), QStringLiteral("4h"), QStringLiteral("D"),
                                  QStringLiteral("W"), QStringLiteral("M")}};
inline const Text chartStyle{QStringLiteral("Prices/style"), QStringLiteral("candles"),
                             {QStringLiteral("candles"), QStringLiteral("bars"), QStringLiteral("line")}};
inline const Switch chartLogScale{QStringLiteral("Prices/logScale"), false};
inline const Place chartPlace{QStringLiteral("Prices/window")};
// The import preview's layouts kept by the shape of the file they were chosen for.
inline const Table importLayouts{QStringLiteral("Prices/layouts")};

// The price ladder.
inline const Text ladderToleranceKind{QStringLiteral("Price Ladder/toleranceKind"), QStringLiteral("percent"),
                                      {QStringLiteral("percent"), QStringLiteral("absolute")}};
inline const Number ladderTolerance{QStringLiteral("Price Ladder/tolerance"), 0.25, 0, 1e9};
inline const Switch ladderTakesLegs{QStringLiteral("Price Ladder/legs"), true}; // the history's legs taken in
// The timeframes whose legs the ladder takes of the history on screen ("D,W", as the watchlist
// keeps its own); empty: the legs of the bars the prices window shows.
inline const Text ladderTimeframes{QStringLiteral("Price Ladder/timeframes"), QString(), {}};
inline const Place ladderPlace{QStringLiteral("Price Ladder/window")};

// The watchlist.
inline const PathList watchlistPaths{QStringLiteral("Watchlist/paths"), std::numeric_limits<int>::max()};
inline const Number watchlistThreshold{QStringLiteral("Watchlist/threshold"), 5, 0.1, 99}; // percent
inline const Count watchlistLegs{QStringLiteral("Watchlist/legs"), 3, 1, 100};
// As typed, "0.25%"; its reader takes it only when it reads as a tolerance.
inline const Text watchlistTolerance{QStringLiteral("Watchlist/tolerance"), QStringLiteral("0.25%"), {}};
inline const Switch watchlistRecursive{QStringLiteral("Watchlist/recursive"), false};
// The timeframes the watchlist takes its legs from, as helixor-calc's --timeframes writes them
// ("D,W"); empty: each file's own. A list that bars::parseTimeframes does not read is empty.
inline const Text watchlistTimeframes{QStringLiteral("Watchlist/timeframes"), QString(), {}};
inline const Switch watchlistWithinOn{QStringLiteral("Watchlist/withinOn"), false};
inline const Number watchlistWithin{QStringLiteral("Watchlist/within"), 1, 0, 100}; // percent
inline const Text watchlistFolder{QStringLiteral("Watchlist/folder"), QString(), {}};
inline const Place watchlistPlace{QStringLiteral("Watchlist/window")};

// Alerts: one line each as alerts::storedText writes it, with its state; helixor-calc watch
// reads them too.
inline const TextList alertList{QStringLiteral("Alerts/list"), 1000};
inline const Place alertsPlace{QStringLiteral("Alerts/window")};
// The evidence window: its trials and seed (a seed past a whole number's range is not one its
// box takes), and its place.
inline const Count evidenceTrials{QStringLiteral("Evidence/trials"), 1000, 1, 100000};
inline const Count evidenceSeed{QStringLiteral("Evidence/seed"), 1, 0, std::numeric_limits<int>::max()};
inline const Place evidencePlace{QStringLiteral("Evidence/window")};

} // namespace toolkit::settings
