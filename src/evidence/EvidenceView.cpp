/*
 * Draws a test's result as four pictures: a histogram of turn depths, a bar chart by ratio, and
 * two histograms of random trials with the observed figure marked. A result or a note is stored
 * first and a repaint asked for; painting then goes through render, which either writes the note
 * or asks layout for the frames and hands them to the drawing methods. Every horizontal position
 * comes from Plot::x, so bars, bands, lines and captions of one picture share a scale. The drawing
 * methods read the stored result without checking it, so render has to decide first that there is
 * one to draw.
 */
#include "evidence/EvidenceView.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace evidence {
namespace {

namespace ev = zones::evidence;

constexpr int kGap = 14;        // between the pictures
constexpr int kTitle = 30;      // a picture's title above its frame, in two lines at most
constexpr int kCaptions = 16;   // the axis captions below it
constexpr int kRatioCaptions = 28; // the ratios' captions, in two rows where one is too narrow
constexpr int kLeft = 34;       // the counts' captions left of it

// The trials' hit % of a test.
std::vector<double> trialPercents(const ev::Test& test)
{
    // The result keeps the order of the trials; with no turns each trial counts as 0 %, which
    // avoids a division by zero.
    std::vector<double> out;
    out.reserve(test.trialHits.size());
    for (int h : test.trialHits)
        out.push_back(test.turns > 0 ? 100.0 * h / test.turns : 0.0);
    return out;
}

QString percentText(double percent) { return QLocale().toString(percent, 'f', 1) + QStringLiteral(" %"); }

// The span of a trials' picture: every trial and the Fibonacci figure, with a margin.
std::pair<double, double> trialSpan(const ev::Test& test)
{
    // Both ends start at the observed figure, so its line falls inside the picture even when it
    // lies far from the trials. With 30 hits in 100 turns and trials from 20 % to 45 %, the margin
    // is 25 * 0.08 = 2 and the span becomes 18 to 47.
    double low = test.turns > 0 ? 100.0 * test.hits / test.turns : 0, high = low;
    for (double p : trialPercents(test)) {
        low = std::min(low, p);
        high = std::max(high, p);
    }
    // At least one point of margin keeps the span from having no width when all trials hit the
    // same percentage.
    const double margin = std::max(1.0, (high - low) * 0.08);
    return {std::max(0.0, low - margin), std::min(100.0, high + margin)};
}

} // namespace

Colours colours(Scheme scheme)
{
    // The values fill Colours by position, so their order must follow the order of its fields in
    // both schemes; a field added in the middle shifts what comes after it.
    if (scheme == Scheme::Paper)
        return {Qt::white,           Qt::black,          QColor(200, 200, 200), QColor(40, 70, 170),
                QColor(140, 90, 0),  QColor(235, 215, 160), QColor(150, 150, 150), QColor(175, 222, 232),
                QColor(0, 120, 0),   QColor(90, 90, 90)};
    return {Qt::black,          QColor(220, 220, 220), QColor(60, 60, 60),   QColor(80, 110, 255),
            QColor(255, 255, 0), QColor(90, 90, 0),     QColor(150, 150, 150), QColor(0, 90, 110),
            QColor(0, 255, 0),   QColor(200, 200, 200)};
}

int EvidenceView::Plot::x(double value) const
{
    // Maps a value linearly onto the frame: on an axis from 0 to 2.5 in a frame 250 pixels wide,
    // 0.5 lands 50 pixels from the left. Values beyond the axis stick to the nearer edge, and an
    // axis without width puts everything in the middle instead of dividing by zero.
    const double f = high > low ? (value - low) / (high - low) : 0.5;
    return frame.left() + qRound(std::clamp(f, 0.0, 1.0) * frame.width());
}

EvidenceView::EvidenceView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EvidenceView"));
    setAccessibleName(QStringLiteral("Evidence pictures"));
    // Tells Qt not to clear the background before a paint event, which avoids flicker but obliges
    // paintEvent to cover the whole widget; the ground fill in render does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EvidenceView::setResult(const ev::Result& result, const ev::Settings& settings)
{
    // The settings are kept beside the result because the text for a result that isn't done is
    // built from both.
    result_ = result;
    settings_ = settings;
    note_.clear();
    update();
}

void EvidenceView::setNote(const QString& note)
{
    // Dropping the result is what makes render fall back to the note.
    result_.reset();
    note_ = note;
    update();
}

EvidenceView::Layout EvidenceView::layout(const QRect& area) const
{
    // Two columns and two rows of equal cells, each shrunk to leave room for its title and
    // captions. In an area of 760 by 420 a cell is 365 by 197; its frame is 327 wide and 139 high
    // in the top row, 151 in the bottom one.
    Layout l;
    const QRect inner = area.adjusted(8, 6, -8, -6);
    const int w = (inner.width() - kGap) / 2, h = (inner.height() - kGap) / 2;
    // The top row's frames end as high as the ratios' captions need, both alike.
    const auto frame = [&](int column, int row) {
        const QRect cell(inner.left() + column * (w + kGap), inner.top() + row * (h + kGap), w, h);
        return cell.adjusted(kLeft, kTitle, -4, row == 0 ? -kRatioCaptions : -kCaptions);
    };
    l.depths = {frame(0, 0), 0, kDeepest};
    // This axis counts columns, not values: ratio k occupies the stretch from k to k + 1.
    l.ratios = {frame(1, 0), 0, double(ev::kBounceRatios)};
    l.levels.frame = frame(0, 1);
    l.zones.frame = frame(1, 1);
    // Without a result the trials' pictures keep the default span from 0 to 1.
    if (result_) {
        std::tie(l.levels.low, l.levels.high) = trialSpan(result_->level);
        std::tie(l.zones.low, l.zones.high) = trialSpan(result_->zone);
    }
    return l;
}

std::optional<double> EvidenceView::shadedReach() const
{
    if (!result_ || result_->reach.empty())
        return std::nullopt;
    // A copy, because nth_element reorders what it works on. With an even number of turns the
    // upper of the two middle values is taken: for 0.1, 0.2, 0.3, 0.4 the index is 2 and the reach
    // 0.3.
    std::vector<double> r = result_->reach;
    const auto middle = r.begin() + static_cast<std::ptrdiff_t>(r.size() / 2);
    std::nth_element(r.begin(), middle, r.end());
    return *middle;
}

void EvidenceView::drawFrame(QPainter& painter, const Plot& plot, const QString& title, const Colours& c) const
{
    // Sets its own pen, since the callers leave whichever colour they used last.
    painter.setPen(c.ink);
    // Wrapped into the two lines above the frame, the last one cut short with "…" if need be.
    const QRect box(plot.frame.left() - kLeft, plot.frame.top() - kTitle, plot.frame.width() + kLeft, kTitle - 2);
    const QFontMetrics metrics(painter.font());
    QString shown = title;
    // Measured with the same box and wrapping as the drawing below, so that what is found to fit
    // is what gets drawn. Characters go one at a time from the end, with the ellipsis counted in,
    // until the text fits or one character is left.
    if (metrics.boundingRect(box, Qt::TextWordWrap, shown).height() > box.height()) {
        while (shown.size() > 1 && metrics.boundingRect(box, Qt::TextWordWrap, shown + QStringLiteral("…")).height() > box.height())
            shown.chop(1);
        shown = shown.trimmed() + QStringLiteral("…");
    }
    painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, shown);
    painter.drawLine(plot.frame.bottomLeft(), plot.frame.bottomRight());
    painter.drawLine(plot.frame.bottomLeft(), plot.frame.topLeft());
}

// Bars of counts over a plot's axis, with the highest count captioned.
static void drawBars(QPainter& painter, const EvidenceView::Plot& plot, const std::vector<int>& counts, double first,
                     double width, const QColor& colour, const QColor& ink)
{
    // Bars are scaled to the highest count; leaving when that is zero avoids dividing by it and
    // draws neither bars nor captions.
    const int most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (most == 0)
        return;
    const QRect& f = plot.frame;
    for (std::size_t b = 0; b < counts.size(); ++b) {
        if (counts[b] == 0)
            continue;
        // A bar's right edge is computed exactly as the next bar's left edge, so rounding opens no
        // gaps and makes no overlaps between neighbours.
        const int left = plot.x(first + width * double(b)), right = plot.x(first + width * double(b + 1));
        // The tallest bar stops four pixels short of the frame's height. In a frame 139 high, 5
        // out of a highest count of 20 gives 0.25 * 135, rounded to 34 pixels.
        const int top = f.bottom() - qRound(double(counts[b]) / most * (f.height() - 4));
        // A QRect made from two points includes both corners, hence the ones subtracted at the
        // right and at the bottom, where the axis runs. Bars wider than three pixels give up one
        // at the left as a gap; narrower ones keep at least one pixel of width.
        painter.fillRect(QRect(QPoint(left + (right - left > 3 ? 1 : 0), top), QPoint(std::max(left, right - 1), f.bottom() - 1)), colour);
    }
    painter.setPen(ink);
    painter.drawText(QRect(f.left() - kLeft, f.top() + 2, kLeft - 4, 14), Qt::AlignRight | Qt::AlignTop, QString::number(most));
    painter.drawText(QRect(f.left() - kLeft, f.bottom() - 14, kLeft - 4, 14), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("0"));
}

void EvidenceView::drawDepths(QPainter& painter, const Plot& plot, const Colours& c) const
{
    // Needs result_ to be set; render sees to that before calling.
    const QRect& f = plot.frame;
    // The tolerance first, so that the bars and the lines lie over it.
    const std::optional<double> reach = shadedReach();
    for (double ratio : ev::fibonacci().bounce) {
        if (reach) {
            // Plot::x cuts a shade that reaches past either end of the axis off at the frame.
            const int left = plot.x(ratio - *reach), right = plot.x(ratio + *reach);
            painter.fillRect(QRect(QPoint(left, f.top()), QPoint(std::max(left, right), f.bottom() - 1)), c.tolerance);
        }
    }
    // Rounded rather than truncated: 2.5 / 0.05 should give 50 bins, and a quotient a hair below
    // 50 would otherwise lose one.
    std::vector<int> counts(static_cast<std::size_t>(std::lround(kDeepest / kDepthBin)), 0);
    for (double d : result_->depths) {
        // A depth of 0.62 gives 12.4 and so bin 12, from 0.60 to 0.65; a depth of 3.1 gives 62 and
        // is held to the last bin, 49. Clamping comes before the cast because a negative double
        // has no valid unsigned value.
        const auto bin = static_cast<std::size_t>(std::clamp(d / kDepthBin, 0.0, double(counts.size() - 1)));
        ++counts[bin];
    }
    drawBars(painter, plot, counts, 0, kDepthBin, c.depths, c.ink);
    // Drawn after the bars, which would otherwise hide the lines.
    for (double ratio : ev::fibonacci().bounce) {
        painter.setPen(QPen(c.ratio, 1));
        painter.drawLine(plot.x(ratio), f.top(), plot.x(ratio), f.bottom() - 1);
    }
    painter.setPen(c.ink);
    // Captions from 0 to 2.5 in steps of a half, each centred on its value in a box 40 pixels
    // wide. The last one carries a plus because its bin also holds the deeper turns.
    for (double v = 0; v <= kDeepest + 1e-9; v += 0.5)
        painter.drawText(QRect(plot.x(v) - 20, f.bottom() + 2, 40, kCaptions - 2), Qt::AlignHCenter | Qt::AlignTop,
                         v >= kDeepest ? QStringLiteral("%1+").arg(QLocale().toString(v, 'f', 1))
                                       : QLocale().toString(v, 'f', 1));
    const QString title = reach ? QStringLiteral("Depths of %1 turns; ratios ± %2 of the leg (median turn)")
                                      .arg(result_->depths.size())
                                      .arg(QLocale().toString(*reach, 'f', 3))
                                : QStringLiteral("Depths of %1 turns").arg(result_->depths.size());
    drawFrame(painter, plot, title, c);
}

void EvidenceView::drawRatios(QPainter& painter, const Plot& plot, const Colours& c) const
{
    const QRect& f = plot.frame;
    // One scale for bars and dashes, so the two can be compared by height. Starting at 1 keeps the
    // divisor in y above zero when no ratio has a share.
    double most = 1;
    for (int k = 0; k < ev::kBounceRatios; ++k)
        most = std::max({most, result_->nearPercent(k).value_or(0), result_->randomNearPercent(k).value_or(0)});
    // A tenth of headroom: with a highest share of 40 % the axis ends at 44 %.
    most *= 1.1;
    const auto y = [&](double percent) { return f.bottom() - qRound(percent / most * (f.height() - 2)); };
    // The ratios' captions in one size, as large as the narrowest column allows.
    painter.save();
    QFont small = painter.font();
    // The font follows the column's width within 9 to 11 pixels; a column of 24 pixels gives (24 +
    // 6) / 3 = 10.
    small.setPixelSize(std::clamp((f.width() / ev::kBounceRatios + 6) / 3, 9, 11));
    painter.setFont(small);
    // Every other caption a row lower where one row has no room for them all.
    const QFontMetrics metrics(small);
    const int column = plot.x(1) - plot.x(0);
    // The sample text stands for the width of a caption, with two pixels to spare.
    const bool twoRows = metrics.horizontalAdvance(QStringLiteral("1.618")) + 2 > column;
    const int row = metrics.height();
    for (int k = 0; k < ev::kBounceRatios; ++k) {
        // The bar takes the middle 70 % of its column and the dash below 90 %, so the dash sticks
        // out on both sides and stays visible whatever the bar's height.
        const int left = plot.x(k + 0.15), right = plot.x(k + 0.85);
        const double share = result_->nearPercent(k).value_or(0);
        painter.fillRect(QRect(QPoint(left, y(share)), QPoint(right, f.bottom() - 1)), c.ratio);
        // The same ratio's share on the reordered legs: a dash across its bar.
        if (const std::optional<double> random = result_->randomNearPercent(k)) {
            painter.setPen(QPen(c.random, 2));
            painter.drawLine(plot.x(k + 0.05), y(*random), plot.x(k + 0.95), y(*random));
        }
        painter.setPen(c.ink);
        const int lower = twoRows && k % 2 == 1 ? row : 0;
        // The box is two columns wide but centred on this one, which lets a caption reach over its
        // neighbours' space when the rows alternate.
        painter.drawText(QRect(plot.x(k) - column / 2, f.bottom() + 2 + lower, 2 * column, row),
                         Qt::AlignHCenter | Qt::AlignTop, ev::ratioText(ev::fibonacci().bounce[static_cast<std::size_t>(k)]));
    }
    // Brings back the larger font before the title is measured and drawn.
    painter.restore();
    painter.setPen(c.ink);
    // This is the value at the top of the axis, headroom included, not the highest share.
    painter.drawText(QRect(f.left() - kLeft, f.top() + 2, kLeft - 4, 14), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("%1 %").arg(QLocale().toString(most, 'f', most < 10 ? 1 : 0)));
    drawFrame(painter, plot,
              result_->trials > 0 ? QStringLiteral("Turns near each ratio's level; across: legs in random order")
                                  : QStringLiteral("Turns near each ratio's level"),
              c);
}

void EvidenceView::drawTrials(QPainter& painter, const Plot& plot, const ev::Test& test, const QString& title,
                              const Colours& c) const
{
    const QRect& f = plot.frame;
    // Leaving here when there are no figures also keeps the code below, which divides by the
    // number of turns, from running for such a test.
    const std::optional<ev::Figures> figures = ev::figures(test);
    if (!figures) {
        painter.setPen(c.ink);
        painter.drawText(f, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("No turn to test"));
        drawFrame(painter, plot, title, c);
        return;
    }
    // The band behind the bars.
    const int left = plot.x(figures->randomLow), right = plot.x(figures->randomHigh);
    painter.fillRect(QRect(QPoint(left, f.top()), QPoint(std::max(left, right), f.bottom() - 1)), c.band);
    // One bin per count of hits while they fit, else as many hits to a bin as make about 40.
    const double perHit = 100.0 / test.turns;
    const double spanHits = (plot.high - plot.low) / perHit;
    const double binHits = std::max(1.0, std::ceil(spanHits / 40));
    const double width = binHits * perHit;
    // Starts on a whole bin and then half a hit lower, so that possible percentages fall inside
    // bins and not on their edges, where rounding could send them either way. In the same example
    // this is (20 - 0.5) * 0.5 = 9.75: 20 and 21 hits (10.0 and 10.5 %) share the first bin and 22
    // hits open the next.
    const double first = (std::floor(plot.low / perHit / binHits) * binHits - 0.5) * perHit;
    // One bin more than the span needs, as room at the upper end.
    std::vector<int> counts(static_cast<std::size_t>(std::ceil((plot.high - first) / width)) + 1, 0);
    for (int h : test.trialHits) {
        const double p = h * perHit;
        const auto bin = static_cast<std::size_t>(std::clamp((p - first) / width, 0.0, double(counts.size() - 1)));
        ++counts[bin];
    }
    drawBars(painter, plot, counts, first, width, c.trials, c.ink);
    // The mean comes before the observed figure, so the thicker line lies on top where both
    // coincide.
    painter.setPen(QPen(c.random, 1, Qt::DashLine));
    painter.drawLine(plot.x(figures->randomPercent), f.top(), plot.x(figures->randomPercent), f.bottom() - 1);
    painter.setPen(QPen(c.observed, 3));
    painter.drawLine(plot.x(figures->percent), f.top(), plot.x(figures->percent), f.bottom() - 1);
    painter.setPen(c.ink);
    const QString low = percentText(plot.low), high = percentText(plot.high);
    painter.drawText(QRect(f.left(), f.bottom() + 2, f.width(), kCaptions - 2), Qt::AlignLeft | Qt::AlignTop, low);
    painter.drawText(QRect(f.left(), f.bottom() + 2, f.width(), kCaptions - 2), Qt::AlignRight | Qt::AlignTop, high);
    const QString p = QLocale().toString(figures->p, 'f', 3);
    // All values go into a single call of arg, which fills the places in one pass; the percent
    // signs inside the inserted texts are therefore not taken for places.
    drawFrame(painter, plot,
              QStringLiteral("%1: Fibonacci %2, chance %3 (%4–%5), p = %6")
                  .arg(title, percentText(figures->percent), percentText(figures->randomPercent),
                       percentText(figures->randomLow), percentText(figures->randomHigh), p),
              c);
}

void EvidenceView::render(QPainter& painter, const QRect& area, Scheme scheme) const
{
    // Works for the widget and for paper alike: it paints inside the given area and puts the
    // painter back as it was on both ways out.
    const Colours c = colours(scheme);
    painter.save();
    painter.fillRect(area, c.ground);
    painter.setClipRect(area);
    QFont font = painter.font();
    // A size in pixels, because the fixed gaps and caption heights are in the painter's units too;
    // a caller that wants larger pictures scales the painter.
    font.setPixelSize(11);
    painter.setFont(font);
    // A result that isn't done explains itself; the stored note serves when there is no result at
    // all.
    if (!result_ || result_->status != ev::Status::Done) {
        painter.setPen(c.ink);
        painter.drawText(area.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         result_ ? result_->note(settings_) : note_);
        painter.restore();
        return;
    }
    const Layout l = layout(area);
    drawDepths(painter, l.depths, c);
    drawRatios(painter, l.ratios, c);
    drawTrials(painter, l.levels, result_->level, QStringLiteral("Levels"), c);
    drawTrials(painter, l.zones, result_->zone, QStringLiteral("Zones"), c);
    painter.restore();
}

void EvidenceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render(painter, rect(), Scheme::Screen);
}

} // namespace evidence
