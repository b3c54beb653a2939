/*
 * Holds a price history, finds its swing points and lets the user pick a move between two of them.
 * New data or a new threshold goes through findSwings, which replaces the points, forgets a
 * half-made pair and hands both to the view. Clicks come back from the view as point indexes;
 * clickPoint pairs them, and choose marks the pair, writes the note and calls the choice handler.
 * The view points into this object's history_ and points_, so a change to either has to be
 * followed by setData.
 */
#include "chart/ChartWindow.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace chart {

using core::swings::Kind;

ChartWindow::ChartWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PriceChartWindow"));
    setWindowTitle(QStringLiteral("Prices"));
    resize(760, 460);

    auto* controls = new QHBoxLayout;
    auto* thresholdCaption = new QLabel(QStringLiteral("Swing of at least"), this);
    threshold_ = new QDoubleSpinBox(this);
    threshold_->setObjectName(QStringLiteral("SwingThreshold"));
    threshold_->setRange(0.1, 99);
    threshold_->setDecimals(1);
    threshold_->setSingleStep(0.5);
    threshold_->setSuffix(QStringLiteral(" %"));
    threshold_->setValue(5);
    // Without this, typing 12.5 would search for swings at the passing values too; now
    // valueChanged waits until the entry is finished.
    threshold_->setKeyboardTracking(false);
    thresholdCaption->setBuddy(threshold_);
    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("ChartStyle"));
    style_->addItems({QStringLiteral("OHLC bars"), QStringLiteral("Close line")});
    latest_ = new QPushButton(QStringLiteral("Latest swing"), this);
    latest_->setObjectName(QStringLiteral("LatestSwing"));
    controls->addWidget(thresholdCaption);
    controls->addWidget(threshold_);
    controls->addSpacing(12);
    controls->addWidget(style_);
    controls->addStretch(1);
    controls->addWidget(latest_);

    view_ = new ChartView(this);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("ChartNote"));
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(view_, 1);
    layout->addWidget(note_);

    // Connected only after setValue(5) and after the view and note exist, because findSwings uses
    // both.
    connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this] { findSwings(); });
    connect(style_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index follows the order of the items added above, so the two must be changed
        // together.
        view_->setStyle(index == 0 ? ChartView::Style::Bars : ChartView::Style::CloseLine);
    });
    connect(latest_, &QPushButton::clicked, this, [this] { chooseLatestSwing(); });
    view_->setPointHandler([this](std::size_t index) { clickPoint(index); });
}

void ChartWindow::setHistory(core::bars::History history)
{
    history_ = std::move(history);
    setWindowTitle(history_.symbol.isEmpty() ? QStringLiteral("Prices")
                                             : QStringLiteral("Prices: %1").arg(history_.symbol));
    findSwings();
}

// The box's valueChanged signal starts the search, so setting the value it already has does
// nothing. The box also limits the value to 0.1 to 99 and rounds it to one decimal: 0.0512 becomes
// 5.1 %.
void ChartWindow::setThreshold(double threshold) { threshold_->setValue(threshold * 100); }

double ChartWindow::threshold() const { return threshold_->value() / 100; }

void ChartWindow::setLevelsSource(std::function<std::vector<Level>()> source)
{
    view_->setLevelsSource(std::move(source));
    view_->update();
}

void ChartWindow::findSwings()
{
    // points_ is overwritten in place, so the first click, an index into the old points, must go
    // as well. setData then clears the view's marks and shows the whole history again.
    points_ = core::swings::findSwings(history_.bars, threshold());
    firstClick_.reset();
    view_->setData(&history_, &points_);
    describe();
}

void ChartWindow::describe()
{
    const QLocale locale;
    if (history_.bars.empty()) {
        note_->clear();
        return;
    }
    note_->setText(QStringLiteral("%1: %2 bars, %3 to %4; %5 swing points of %6 %. Click a low and then a high, or a high and then a low.")
                       .arg(history_.symbol)
                       .arg(history_.bars.size())
                       .arg(locale.toString(history_.bars.front().date(), QLocale::ShortFormat),
                            locale.toString(history_.bars.back().date(), QLocale::ShortFormat))
                       .arg(points_.size())
                       .arg(locale.toString(threshold_->value(), 'g', 3)));
}

QString ChartWindow::note() const { return note_->text(); }

bool ChartWindow::chooseLatestSwing()
{
    // A move needs two points. The note says so here, and the view and any earlier marks stay as
    // they are.
    if (points_.size() < 2) {
        note_->setText(QStringLiteral("No move of %1 % in these bars: a smaller swing threshold may find one.")
                           .arg(QLocale().toString(threshold_->value(), 'g', 3)));
        return false;
    }
    choose(points_.size() - 2, points_.size() - 1);
    return true;
}

void ChartWindow::clickPoint(std::size_t index)
{
    if (index >= points_.size())
        return;
    // A second click on the same kind, or on the same point, does not complete a pair but becomes
    // the new first click.
    if (!firstClick_ || points_[*firstClick_].kind == points_[index].kind) {
        firstClick_ = index;
        view_->setMarked(index, std::nullopt);
        note_->setText(points_[index].kind == Kind::Low ? QStringLiteral("Now click a high.")
                                                        : QStringLiteral("Now click a low."));
        return;
    }
    const std::size_t first = *firstClick_;
    // Cleared before choosing, so the next click starts a new pair.
    firstClick_.reset();
    // Points are in order of time, so the smaller index is the earlier one: clicking point 7 and
    // then point 4 chooses the move from 4 to 7.
    choose(std::min(first, index), std::max(first, index));
}

void ChartWindow::choose(std::size_t from, std::size_t to)
{
    // Both indexes must be valid and from the earlier one; the callers see to that, and nothing is
    // checked here.
    view_->setMarked(from, to);
    SwingChoice choice;
    choice.swing = {points_[from], points_[to]};
    choice.fromDate = history_.bars[points_[from].bar].date();
    choice.toDate = history_.bars[points_[to].bar].date();
    choice.symbol = history_.symbol;
    const QLocale locale;
    note_->setText(QStringLiteral("%1 from %2 on %3 to %4 on %5.")
                       .arg(choice.swing.up() ? QStringLiteral("Up") : QStringLiteral("Down"))
                       .arg(locale.toString(choice.swing.from.price, 'f', 2),
                            locale.toString(choice.fromDate, QLocale::ShortFormat),
                            locale.toString(choice.swing.to.price, 'f', 2),
                            locale.toString(choice.toDate, QLocale::ShortFormat)));
    if (onChoice_)
        onChoice_(choice);
    // Asked for after the handler, so levels that depend on the choice are read again when the
    // view paints.
    view_->update();
}

} // namespace chart
