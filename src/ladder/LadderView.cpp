#include "ladder/LadderView.h"

#include "ladder/LadderLevels.h"

#include "core/NumberFormat.h"
#include "core/PriceDecimals.h"
#include "toolkit/PlainText.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace ladder {
namespace {

constexpr int kAxisWidth = 64;  // room for the price captions left of the axis
// The plot is split into lanes, one per page and a fifth for the history's legs while the
// ladder takes them, each a tick wide less a small gap.
int laneOf(int page) { return std::clamp(page, 0, kLegLane); }
int laneWidth(const QRect& plot, int lanes) { return std::max(6, (plot.width() - 6) / lanes); }
int laneLeft(const QRect& plot, int page, int lanes) { return plot.left() + 4 + laneOf(page) * laneWidth(plot, lanes); }
constexpr int kRankWidth = 26;
constexpr int kHoverPixels = 3;

// A step of 1, 2 or 5 times a power of ten that gives about `count` captions over a span
// given as a quarter of itself (see LadderView::Axis).
double niceStep(double quarterSpan, int count)
{
    const double quarterRaw = quarterSpan / std::max(1, count);
    const double raw = quarterRaw / 0.25; // infinite only when the step itself is beyond a double
    const double power = std::pow(10.0, std::isfinite(raw) ? std::floor(std::log10(raw))
                                                           : std::floor(std::log10(quarterRaw) + std::log10(4.0)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// The axis is captioned with as many decimals as the levels show: 1.10500 beside the levels of
// a currency pair, 17.50 beside those of a page at the standard two.
int captionDecimals(const std::vector<zones::confluence::NamedLevel>& levels)
{
    const QString point = QLocale().decimalPoint();
    int decimals = 0;
    for (const zones::confluence::NamedLevel& l : levels)
        decimals = std::max(decimals, core::decimals::shownDecimals(l.shown, point));
    return decimals;
}

} // namespace

QColor pageColour(int page, Scheme scheme)
{
    static const QColor screen[] = {QColor(0, 255, 0), QColor(255, 96, 96), QColor(0, 255, 255),
                                    QColor(255, 255, 0), QColor(255, 128, 255)};
    static const QColor paper[] = {QColor(0, 120, 0), QColor(176, 0, 0), QColor(0, 110, 130),
                                   QColor(140, 90, 0), QColor(120, 0, 120)};
    const int k = laneOf(page);
    return scheme == Scheme::Screen ? screen[k] : paper[k];
}

LadderView::LadderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LadderView"));
    setAccessibleName(QStringLiteral("Price ladder"));
    setMouseTracking(true);
    // Qt no longer clears the background before a paint event, so render has to fill its whole
    // rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LadderView::setLevels(std::vector<zones::confluence::NamedLevel> levels,
                           std::vector<zones::confluence::Cluster> clusters)
{
    levels_ = std::move(levels);
    clusters_ = std::move(clusters);
    lanes_ = std::any_of(levels_.begin(), levels_.end(), [](const auto& l) { return l.page >= kLegLane; })
                 ? kLegLane + 1
                 : kLegLane;
    setAccessibleDescription(QStringLiteral("%1 levels, %2 clusters").arg(levels_.size()).arg(clusters_.size()));
    update();
}

double LadderView::Axis::y(double price) const
{
    double f = top == bottom ? 0.5 : (top - price * kScale) / (top - bottom);
    // Levels near the ends of the double range make a scale wider than a double can span:
    // such a level is drawn at the edge it lies beyond, never at a coordinate no pixel has.
    if (!std::isfinite(f))
        f = price > 0 ? 0.0 : price < 0 ? 1.0 : 0.5;
    return plot.top() + std::clamp(f, -1.0, 2.0) * plot.height();
}

LadderView::Axis LadderView::axisFor(const QRect& area) const
{
    Axis axis;
    axis.plot = area.adjusted(kAxisWidth, 12, -kRankWidth, -12);
    if (levels_.empty())
        return axis;
    const auto [low, high] = std::minmax_element(levels_.begin(), levels_.end(),
                                                 [](const auto& a, const auto& b) { return a.value < b.value; });
    const double k = Axis::kScale;
    double span = high->value * k - low->value * k;
    if (span <= 0)
        span = std::max(1.0, std::fabs(low->value) * 0.01) * k;
    axis.top = high->value * k + span * 0.04;
    axis.bottom = low->value * k - span * 0.04;
    return axis;
}

void LadderView::render(QPainter& painter, const QRect& area, Scheme scheme) const
{
    const bool paper = scheme == Scheme::Paper;
    const QColor ground = paper ? Qt::white : Qt::black;
    const QColor ink = paper ? Qt::black : QColor(220, 220, 220);
    painter.save();
    painter.fillRect(area, ground);
    painter.setClipRect(area);
    const Axis axis = axisFor(area);
    const QRect& plot = axis.plot;

    painter.setPen(ink);
    painter.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
    if (levels_.empty()) {
        painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("No levels yet: compute a page"));
        painter.restore();
        return;
    }

    // Price captions at round steps.
    const QFontMetrics metrics = painter.fontMetrics();
    const double step = niceStep(axis.top - axis.bottom, std::max(2, plot.height() / (3 * metrics.height())));
    const QChar point = QLatin1Char('.');
    const int decimals = captionDecimals(levels_);
    const double k = Axis::kScale;
    for (double p = std::ceil(axis.bottom / step / k) * step; std::isfinite(step) && p * k <= axis.top && p + step > p; p += step) {
        const int y = qRound(axis.y(p));
        painter.drawLine(plot.left() - 4, y, plot.left(), y);
        painter.drawText(QRect(area.left(), y - metrics.height() / 2, kAxisWidth - 8, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, core::price(std::fabs(p) < step / 1e6 ? 0 : p, decimals, QStringView(&point, 1)));
    }

    // The clusters, weakest first so that the strongest lies on top.
    const auto band = [&](std::size_t k) {
        const zones::confluence::Cluster& c = clusters_[k];
        return QRect(plot.left() + 1, qRound(axis.y(c.high)) - 3, plot.width() + kRankWidth - 1,
                     qRound(axis.y(c.low)) - qRound(axis.y(c.high)) + 6);
    };
    for (std::size_t k = clusters_.size(); k-- > 0;) {
        QColor shade = paper ? QColor(110, 110, 110) : QColor(80, 110, 255);
        shade.setAlpha(k == 0 ? 150 : k < 3 ? 105 : k < 10 ? 70 : 40);
        painter.fillRect(band(k), shade);
    }
    // Their ranks beside them, strongest first, each where it does not cover a stronger one's.
    std::vector<QRect> ranks;
    painter.setPen(ink);
    for (std::size_t k = 0; k < clusters_.size(); ++k) {
        const QRect b = band(k);
        const QRect r(plot.right() + 1, b.center().y() - metrics.height() / 2, kRankWidth, metrics.height());
        if (std::any_of(ranks.begin(), ranks.end(), [&](const QRect& o) { return o.intersects(r); }))
            continue;
        ranks.push_back(r);
        painter.drawText(r, Qt::AlignCenter, QString::number(k + 1));
    }

    // One lane per page, a tick per level.
    for (const zones::confluence::NamedLevel& l : levels_) {
        const int x = laneLeft(plot, l.page, lanes_);
        const int y = qRound(axis.y(l.value));
        painter.setPen(QPen(pageColour(l.page, scheme), 2));
        painter.drawLine(x, y, x + laneWidth(plot, lanes_) - 5, y);
    }
    painter.restore();
}

QString LadderView::levelsAt(const QPoint& point) const
{
    const Axis axis = axisFor(rect());
    QStringList names;
    for (const zones::confluence::NamedLevel& l : levels_) {
        const int x = laneLeft(axis.plot, l.page, lanes_);
        if (std::abs(qRound(axis.y(l.value)) - point.y()) <= kHoverPixels && point.x() >= x - 2
            && point.x() <= x + laneWidth(axis.plot, lanes_))
            names << l.shown + QLatin1Char(' ') + l.name
                         + (l.label.isEmpty() ? QString() : QStringLiteral(" (") + l.label + QLatin1Char(')'));
    }
    if (names.size() > 16) {
        const qsizetype more = names.size() - 15;
        names = names.mid(0, 15);
        names << QStringLiteral("… and %1 more").arg(more);
    }
    return names.join(QLatin1Char('\n'));
}

void LadderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render(painter, rect(), Scheme::Screen);
}

bool LadderView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = levelsAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolkit::plainTip(text), this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace ladder
