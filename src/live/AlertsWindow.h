#pragma once

#include "alerts/Alert.h"
#include "bars/Bar.h"

#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace live {

class Notifier;

// The Alerts window: every alert the trader set (from a level line of the prices window, a
// zone of the ladder or of a watchlist row), one row each with its symbol, condition, state and
// last firing, kept with the settings (toolkit::settings::alertList) as it changes; and under
// it the firings of this run, latest first. A new bar of a followed file is looked at here
// (alerts::Book): each firing adds its line and raises a desktop notification (live/Notifier.h),
// once per bar. Remove takes the chosen alerts away; On / Off turns them on or off (a "once"
// alert that fired is turned on again). Prices are written at the quoting of the symbol's
// history as last read (alerts::writtenDecimals): an alert at 1.105 on a history quoted with
// five decimals reads 1.10500.
class AlertsWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlertsWindow(QWidget* parent = nullptr);

    void add(const alerts::Alert& alert);
    const std::vector<alerts::Alert>& alerts() const { return book_.alerts(); }
    // The bars of a history from `first` on, looked at (alerts::Book::look). The firings. The
    // symbol's alerts take the history's quoting (`first` may be past the last bar: a history
    // read with nothing new).
    std::vector<alerts::Firing> look(const QString& symbol, const std::vector<bars::Bar>& bars, std::size_t first,
                                     bool withTimes);
    QStringList firings() const;
    Notifier* notifier() const { return notifier_; }
    QTableWidget* table() const { return table_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* switchButton() const { return toggle_; }

    void removeChosen();
    void toggleChosen();

signals:
    void fired(const QString& text);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    void save() const;
    void fill();

    alerts::Book book_;
    Notifier* notifier_ = nullptr;
    QTableWidget* table_ = nullptr;
    QListWidget* fired_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* toggle_ = nullptr;
};

} // namespace live
