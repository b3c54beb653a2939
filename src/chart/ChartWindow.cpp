/*
 * Runs the prices window: controls, drawing tools, the chart and a note line under it. A history
 * enters through setHistory, is resampled to the chosen timeframe into shown_ and searched for
 * swings into points_; the view keeps pointers to both, so setData or followData must tell it once
 * they are rebuilt. Two clicked points, the latest swing or a selected drawing become a
 * SwingChoice handed to onChoice_. Indices such as firstClick_ count into points_, so a new search
 * drops them or finds them again. sourceFile_ has to be filled before setHistory, as loadDrawings
 * uses it up. While filling_ is set, the threshold, unit and timeframe handlers do nothing.
 */
#include "chart/ChartWindow.h"

#include "chart/DrawingsFile.h"
#include "chart/DrawingsList.h"
#include "toolkit/FileMenu.h"
#include "toolkit/PlainText.h"
#include "toolkit/Saver.h"
#include "toolkit/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QToolBar>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace chart {
namespace {

using bars::swings::Kind;

// The trader's settings of the prices window.

// The styles in the order of the style box, with the names the settings keep them by.
struct StyleName {
    ChartView::Style style;
    const char* caption;
    // Written to the settings and compared on the next start; a saved name that matches no entry
    // leaves the style box on its first one.
    const char* setting;
};
// The style box is filled in this order and its index is used directly as an index here, so the
// two must stay in step.
const StyleName kStyles[] = {{ChartView::Style::Candles, "Candles", "candles"},
                             {ChartView::Style::Bars, "OHLC bars", "bars"},
                             {ChartView::Style::CloseLine, "Close line", "line"}};


// A tool's small picture, drawn here in a colour of the palette so that it shows on a dark
// or a light tool bar: price lines stepped like a retracement's levels, an extension's leg and
// its targets beyond, a time ratio's upright lines between two pivots, a sequence's upright
// lines ever further apart.
QPixmap toolPicture(drawings::Tool tool, const QColor& ink, qreal ratio)
{
    // The picture has side × ratio real pixels but is painted in units of 0 to 16, because the
    // device pixel ratio is set before the painter opens: at a ratio of 1.5 it is 24 pixels wide
    // and the coordinates below still hold.
    constexpr int side = 16;
    QPixmap picture(QSize(side, side) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.4));
    switch (tool) {
    case drawings::Tool::Retracement:
        // The added 0.5 centres a line on a pixel row at a ratio of 1; on a whole coordinate the
        // stroke would smear evenly over two rows.
        for (int y : {2, 6, 9, 14})
            p.drawLine(QPointF(3, y + 0.5), QPointF(15, y + 0.5));
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.drawLine(QPointF(1, 14.5), QPointF(14, 2.5));
        break;
    case drawings::Tool::Extension:
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.drawPolyline(QPolygonF({QPointF(1, 14), QPointF(6, 8), QPointF(9, 12)}));
        p.setPen(QPen(ink, 1.4));
        for (int y : {2, 5})
            p.drawLine(QPointF(8, y + 0.5), QPointF(15, y + 0.5));
        break;
    case drawings::Tool::TimeRatios:
        for (int x : {2, 14})
            p.drawLine(QPointF(x + 0.5, 1), QPointF(x + 0.5, 15));
        p.setPen(QPen(ink, 1.2, Qt::DashLine));
        for (int x : {7, 10})
            p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, 15));
        break;
    case drawings::Tool::TimeSequence:
        p.drawLine(QPointF(1.5, 1), QPointF(1.5, 15));
        p.setPen(QPen(ink, 1.2, Qt::DashLine));
        for (int x : {3, 5, 8, 13})
            p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, 15));
        break;
    }
    return picture;
}

} // namespace

// Qt::Window makes this a window of its own even when it has a parent. The widgets are made first,
// then the settings are read into them, and the handlers that save come last.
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
    threshold_->setValue(toolkit::settings::chartThreshold.fallback);
    // A typed value counts once it is finished (Enter or leaving the box), so typing 15 does not
    // first search the swings at 1 %.
    threshold_->setKeyboardTracking(false);
    thresholdCaption->setBuddy(threshold_);
    // The threshold's unit beside it: a percentage of price, or multiples of the ATR (a
    // swing as large as the symbol's own volatility makes it).
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("SwingUnit"));
    unit_->setAccessibleName(QStringLiteral("Swing threshold unit"));
    unit_->addItem(QStringLiteral("%"));
    unit_->addItem(QStringLiteral("ATR"));
    timeframe_ = new QComboBox(this);
    timeframe_->setObjectName(QStringLiteral("ChartTimeframe"));
    timeframe_->setAccessibleName(QStringLiteral("Timeframe"));
    timeframe_->setToolTip(QStringLiteral("The file's bars, or coarser bars built from them"));
    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("ChartStyle"));
    style_->setAccessibleName(QStringLiteral("Chart style"));
    for (const StyleName& s : kStyles)
        style_->addItem(QLatin1String(s.caption));
    log_ = new QCheckBox(QStringLiteral("&Log scale"), this);
    log_->setObjectName(QStringLiteral("LogScale"));
    latest_ = new QPushButton(QStringLiteral("Latest swing"), this);
    latest_->setObjectName(QStringLiteral("LatestSwing"));
    controls->addWidget(thresholdCaption);
    controls->addWidget(threshold_);
    controls->addWidget(unit_);
    controls->addSpacing(12);
    controls->addWidget(timeframe_);
    controls->addSpacing(12);
    controls->addWidget(style_);
    controls->addSpacing(12);
    controls->addWidget(log_);
    controls->addStretch(1);
    controls->addWidget(latest_);

    // The drawing tools, each with its key while the chart has the focus, and the list.
    // One tool at most is picked: a group whose checked button shows (styleTools()).
    tools_ = new QToolBar(this);
    // The member stays for styleTools(), which colours the bar again when the palette changes.
    QToolBar* tools = tools_;
    tools->setObjectName(QStringLiteral("DrawingTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setIconSize(QSize(16, 16));
    auto* group = new QActionGroup(this);
    // ExclusiveOptional lets a click on the picked tool put it down again; the handler below then
    // gets on = false and clears the view's tool.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const drawings::ToolInfo& t : drawings::tools()) {
        QAction* action = tools->addAction(QLatin1String(t.caption));
        // The caption without its spaces, plus "Tool": "Time ratios" would give "TimeratiosTool".
        action->setObjectName(QString::fromLatin1(t.caption).remove(QLatin1Char(' ')) + QStringLiteral("Tool"));
        action->setCheckable(true);
        group->addAction(action);
        action->setToolTip(QStringLiteral("%1 (%2): %3 point%4 on the chart")
                               .arg(QLatin1String(t.caption), QChar::fromLatin1(t.key))
                               .arg(t.points)
                               .arg(t.points == 1 ? QString() : QStringLiteral("s")));
        // Connected to triggered, not toggled: syncTools() sets the check marks with setChecked,
        // which emits no triggered, so the view's answer does not come back here as a new pick.
        // The focus goes to the chart so that its keys, Escape among them, work at once.
        connect(action, &QAction::triggered, this, [this, tool = t.tool](bool on) {
            view_->setTool(on ? std::optional(tool) : std::nullopt);
            view_->setFocus(Qt::OtherFocusReason);
        });
        // Kept in the order of drawings::tools(); styleTools, toolAction and syncTools pair the
        // two lists by index.
        toolActions_.push_back(action);
    }
    styleTools();
    tools->addSeparator();
    QAction* list = tools->addAction(QStringLiteral("Drawings…"));
    list->setObjectName(QStringLiteral("DrawingsListAction"));
    connect(list, &QAction::triggered, this, [this] { showDrawingsList(); });

    view_ = new ChartView(this);
    // The board belongs to the window and the view edits it through this pointer; the handler
    // below hears of the edits and writes them to the file.
    view_->setDrawings(&board_);
    view_->setToolHandler([this] { syncTools(); });
    view_->setDrawingsHandler([this](bool step) { drawingsChanged(step); });
    note_ = toolkit::plainLabel(this); // it names the history's symbol
    note_->setObjectName(QStringLiteral("ChartNote"));
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // However long a note, it never widens the window: the window's size is the trader's.
    note_->setSizePolicy(QSizePolicy::Ignored, note_->sizePolicy().verticalPolicy());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(tools);
    layout->addWidget(view_, 1);
    layout->addWidget(note_);

    // Its own File menu while it is the active window.
    layout->setMenuBar(toolkit::fileMenuBar(this, QStringLiteral("Chart"), {
        {"&Save As…", "SaveAction", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); }},
        {"&Print", "PrintAction", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); }},
        {"&Evidence…", "EvidenceAction", QKeySequence(), [this] {
             // Looked up when the entry is chosen, so a handler set after the window was built is
             // still found.
             if (onEvidence_)
                 onEvidence_();
         }},
    }));

    // Before the connections below: filling the boxes from the settings then neither searches for
    // swings nor writes the settings back half read.
    restoreSettings();
    // The value goes to the field of the unit now chosen. Percentage and ATR multiple are
    // remembered apart, so switching units back and forth brings each one back.
    connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (filling_)
            return;
        (unit_->currentIndex() == 1 ? atr_ : percent_) = value;
        findSwings();
        saveSettings();
    });
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_)
            return;
        // Puts the new unit's own remembered value in the box before the search; the number shown
        // for the old unit is not converted.
        applyUnit();
        findSwings();
        saveSettings();
    });
    connect(timeframe_, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_)
            return;
        showTimeframe();
        saveSettings();
    });
    connect(style_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An emptied combo box reports index -1; the clamp turns it into the first style instead
        // of reading before the table.
        view_->setStyle(kStyles[std::clamp(index, 0, int(std::size(kStyles)) - 1)].style);
        saveSettings();
    });
    connect(log_, &QCheckBox::toggled, this, [this](bool on) {
        view_->setLogScale(on);
        saveSettings();
    });
    connect(latest_, &QPushButton::clicked, this, [this] { chooseLatestSwing(); });
    view_->setPointHandler([this](std::size_t index) { clickPoint(index); });
}

// Once this destructor has run, a hide would reach QWidget's hideEvent and not the one below, so a
// window still open has its place saved here.
ChartWindow::~ChartWindow()
{
    if (isVisible()) // the program ends with the window open
        toolkit::settings::chartPlace.save(*this);
}

// Relies on being called before the boxes are connected, which is why it passes the style and the
// log scale to the view itself.
void ChartWindow::restoreSettings()
{
    percent_ = toolkit::settings::chartThreshold.read();
    atr_ = toolkit::settings::chartAtrThreshold.read();
    // Index 1 is ATR, index 0 the percentage; a stored word other than "atr" falls back to the
    // percentage.
    unit_->setCurrentIndex(toolkit::settings::chartThresholdUnit.read() == QLatin1String("atr") ? 1 : 0);
    applyUnit();
    const QString style = toolkit::settings::chartStyle.read();
    for (std::size_t i = 0; i < std::size(kStyles); ++i)
        if (style == QLatin1String(kStyles[i].setting))
            style_->setCurrentIndex(int(i));
    // If no stored name matched, the box is still on its first entry, so the index is valid here.
    view_->setStyle(kStyles[std::size_t(style_->currentIndex())].style);
    log_->setChecked(toolkit::settings::chartLogScale.read());
    view_->setLogScale(log_->isChecked());
}

// Writes all the choices together, whichever one changed. The timeframe is left alone while its
// box is empty, before a first history: the index is then -1 and "own" would replace the
// remembered one.
void ChartWindow::saveSettings() const
{
    toolkit::settings::chartThreshold.write(percent_);
    toolkit::settings::chartAtrThreshold.write(atr_);
    toolkit::settings::chartThresholdUnit.write(unit_->currentIndex() == 1 ? QStringLiteral("atr")
                                                                          : QStringLiteral("percent"));
    // The file's own is kept as "own", so that the next file opens in its own too.
    if (timeframe_->count() > 0)
        toolkit::settings::chartTimeframe.write(timeframe_->currentIndex() <= 0 ? QStringLiteral("own")
                                                                                 : timeframe().name());
    // The max turns an index of -1 into 0, so that the table is not read out of range.
    toolkit::settings::chartStyle.write(QLatin1String(kStyles[std::size_t(std::max(0, style_->currentIndex()))].setting));
    toolkit::settings::chartLogScale.write(log_->isChecked());
}

bool ChartWindow::restoreGeometryFromSettings() { return toolkit::settings::chartPlace.restore(*this); }

// A minimised window's place is not saved, so the settings keep the one from before it was
// minimised. One hidden in another way is saved here, ahead of the base class's handling.
void ChartWindow::hideEvent(QHideEvent* event)
{
    if (!isMinimized())
        toolkit::settings::chartPlace.save(*this);
    QWidget::hideEvent(event);
}

// Called at construction, once the actions exist, and again on each palette change, since both the
// style sheet and the pictures carry fixed colours taken from the palette.
void ChartWindow::styleTools()
{
    // A picked tool stands out in the palette's selection colours, on a dark palette as on a
    // light one; the others keep the style's own look.
    const QPalette pal = palette();
    const QColor mark = pal.color(QPalette::Highlight);
    const QColor markText = pal.color(QPalette::HighlightedText);
    // Only colours: a border or padding of its own would change the button's size as it is
    // picked, and the tool bar would shift.
    tools_->setStyleSheet(QStringLiteral("QToolButton:checked { background: %1; color: %2; }")
                              .arg(mark.name(), markText.name()));
    const qreal ratio = devicePixelRatioF();
    const auto& all = drawings::tools();
    for (std::size_t i = 0; i < all.size() && i < toolActions_.size(); ++i) {
        // Two pictures for each tool: in the button text's colour while it is up, and in the
        // highlighted text's colour while it is checked, where the background is the highlight.
        QIcon icon;
        icon.addPixmap(toolPicture(all[i].tool, pal.color(QPalette::ButtonText), ratio), QIcon::Normal, QIcon::Off);
        icon.addPixmap(toolPicture(all[i].tool, markText, ratio), QIcon::Normal, QIcon::On);
        toolActions_[i]->setIcon(icon);
    }
}

void ChartWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        styleTools();
    QWidget::changeEvent(event);
}

// A spontaneous show comes from the window system, as when a minimised window is brought back; the
// focus then stays where the trader had it.
void ChartWindow::showEvent(QShowEvent* event)
{
    // Opened, the chart has the keys (arrows, Home, + and -), not the threshold box, where a
    // "+" would be typed into the percentage.
    if (!event->spontaneous())
        view_->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

// Takes one of two paths. A history that goes on from the one held keeps timeframe, drawings and,
// where it still stands, the choice; any other fills the timeframe box anew, searches from scratch
// and loads its drawings.
void ChartWindow::setHistory(bars::History history)
{
    // Decided before history_ is overwritten, as it compares the old with the new. A history with
    // a source file counts as newly opened even if its bars go on, because its drawings must be
    // read.
    const bool follows = sourceFile_.isEmpty() && bars::goesOn(history_, history);
    // In shown bars, not the file's: with weekly bars built from daily ones this is the number of
    // weeks. It has to be read before shown_ is rebuilt.
    const std::size_t shownBefore = shown_.bars.size();
    history_ = std::move(history);
    setWindowTitle(history_.symbol.isEmpty() ? QStringLiteral("Prices")
                                             : QStringLiteral("Prices: %1").arg(history_.symbol));
    if (follows) {
        // The same timeframe, built again from the bars that go on.
        const int i = timeframe_->currentIndex();
        // offered_ is not worked out again on this path, so the box and its index still fit it.
        // Coarser bars are rebuilt whole, since new bars may fall into the last coarse one.
        shown_ = i > 0 && std::size_t(i) < offered_.size() ? bars::resample(history_, offered_[std::size_t(i)]) : history_;
        followSwings(shownBefore);
        return;
    }
    // The box offers the file's timeframes, the remembered one chosen where the file offers it.
    offered_ = bars::offeredTimeframes(history_);
    const QString wanted = toolkit::settings::chartTimeframe.read();
    // Clearing and filling a combo box changes its index several times; without this each change
    // would resample, search and save. It also means that a file which lacks the remembered
    // timeframe does not overwrite it merely by being opened.
    filling_ = true;
    timeframe_->clear();
    int chosen = 0;
    for (std::size_t i = 0; i < offered_.size(); ++i) {
        timeframe_->addItem(offered_[i].name());
        // Entry 0 is the file's own timeframe and the default, so only coarser ones are compared;
        // a stored "own" leaves chosen at 0.
        if (i > 0 && offered_[i].name() == wanted)
            chosen = int(i);
    }
    timeframe_->setCurrentIndex(chosen);
    filling_ = false;
    showTimeframe();
    loadDrawings();
}

// Searches the longer history and carries over what the trader had picked. Points are matched by
// what they are, not by index, since new bars can move, add or drop points. The old points and
// picks are set aside first, because points_ is about to be replaced.
void ChartWindow::followSwings(std::size_t shownBefore)
{
    const std::vector<bars::swings::Point> before = std::move(points_);
    const std::optional<std::size_t> firstClick = firstClick_;
    const std::optional<SwingChoice> chosen = chosen_;
    const bool choiceNoted = noted_.has_value();
    const auto markedLegs = view_->markedLegs();
    points_ = bars::swings::findSwings(shown_.bars, swingThreshold());
    view_->followData(&shown_, &points_, shownBefore);
    // A point found before that is still one, at the same bar, of the same kind and price.
    const auto again = [this](const bars::swings::Point& p) -> std::optional<std::size_t> {
        // The binary search needs points_ in ascending order of bar. The price is compared
        // exactly: if the last high stood at bar 98 and bar 100 goes higher, the high has moved,
        // nothing is found and a choice resting on it is dropped.
        const auto it = std::lower_bound(points_.begin(), points_.end(), p.bar,
                                         [](const bars::swings::Point& q, std::size_t bar) { return q.bar < bar; });
        if (it == points_.end() || it->bar != p.bar || it->kind != p.kind || it->price != p.price)
            return std::nullopt;
        return std::size_t(it - points_.begin());
    };
    // Turns an index into the old points into one into the new points; an empty or out-of-range
    // index gives nothing.
    const auto kept = [&](std::optional<std::size_t> index) -> std::optional<std::size_t> {
        return index && *index < before.size() ? again(before[*index]) : std::nullopt;
    };
    firstClick_ = kept(firstClick);
    chosen_.reset();
    std::optional<std::size_t> from, to;
    // A choice survives only if both of its ends do; one end alone would describe a different
    // move.
    if (chosen && !chosen->drawn) {
        from = again(chosen->swing.from);
        to = again(chosen->swing.to);
        if (from && to)
            chosen_ = chosen;
    }
    if (chosen_)
        view_->setMarked(from, to);
    else
        view_->setMarked(firstClick_, std::nullopt);
    // The highlighted legs are likewise set again only when both end points are still there.
    if (markedLegs) {
        const auto a = kept(markedLegs->first), b = kept(markedLegs->second);
        if (a && b)
            view_->setMarkedLegs(std::pair(*a, *b));
    }
    // The choice's sentence returns if it was showing. Otherwise the description is renewed for
    // the new bars, unless the note is asking for a second click or explaining a picked tool,
    // which must stay readable.
    if (chosen_ && choiceNoted) {
        noted_ = chosen_;
        note_->setText(choiceNote(*chosen_));
    } else if (!firstClick_ && !view_->tool()) {
        describe();
    }
}

// An empty handler is passed on as empty, because the view shows its menu only when it has one;
// wrapped in the lambda it would look set and throw when called. The symbol is read when the
// request comes, so it is that of the history then shown.
void ChartWindow::setAlertHandler(std::function<void(const QString& symbol, const AlertRequest&)> handler)
{
    if (!handler) {
        view_->setAlertHandler({});
        return;
    }
    view_->setAlertHandler([this, handler = std::move(handler)](const AlertRequest& request) {
        handler(history_.symbol, request);
    });
}

// Replaces the board with the drawings kept for this symbol and source. Without a source the path
// is empty: the board starts blank and drawingsChanged writes nothing.
void ChartWindow::loadDrawings()
{
    drawingsPath_ = sourceFile_.isEmpty() ? QString()
                                          : drawings::drawingsFile(drawings::drawingsFolder(), history_.symbol, sourceFile_);
    sourceFile_.clear(); // the next history says where it comes from again
    drawings::Read read = drawingsPath_.isEmpty() ? drawings::Read{} : drawings::readDrawings(drawingsPath_);
    // While this is set, drawingsChanged leaves the file untouched, though the drawings can still
    // be edited on the chart.
    drawingsLocked_ = read.locked;
    board_.reset(std::move(read.drawings));
    view_->setDrawings(&board_);
    view_->setTool(std::nullopt);
    refreshList();
    // A damaged file is told in a box of its own, once per file while the program runs: one
    // that could not be kept aside is found damaged again each time its history opens.
    static QSet<QString> told;
    if (!read.damage.isEmpty() && !told.contains(drawingsPath_)) {
        told.insert(drawingsPath_);
        toolkit::plainWarning(this, QStringLiteral("Drawings"), read.damage);
    }
}

// The action of a tool, or null when the tool is not in drawings::tools().
QAction* ChartWindow::toolAction(drawings::Tool tool) const
{
    const auto& all = drawings::tools();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].tool == tool)
            return toolActions_[i];
    return nullptr;
}

// Runs whenever the view reports its tool, whether picked on the bar, by a key or cancelled, so
// the view's tool is what counts and the buttons follow it.
void ChartWindow::syncTools()
{
    const auto& all = drawings::tools();
    for (std::size_t i = 0; i < all.size(); ++i)
        toolActions_[i]->setChecked(view_->tool() == all[i].tool);
    // Put down with the instruction still in the note: the note tells of the history again.
    if (!view_->tool() && instructing_)
        describe();
    // Remembers that the note holds an instruction. A later call with still no tool then leaves
    // alone whatever has been written there since.
    instructing_ = bool(view_->tool());
    if (view_->tool()) {
        noted_.reset();
        const drawings::ToolInfo& t = drawings::info(*view_->tool());
        note_->setText(QStringLiteral("%1: click %2 on the chart; a point snaps to a bar's High or Low, with Ctrl to any of its prices. Escape cancels.")
                           .arg(QLatin1String(t.caption),
                                t.points == 1 ? QStringLiteral("the pivot")
                                              : QStringLiteral("%1 points").arg(t.points)));
    }
}

// Called for finished changes (step true) and also while a drawing is dragged or the selection
// changes. The file is written only on a step; the note and the handlers follow every call, so the
// pages move along with the mouse.
void ChartWindow::drawingsChanged(bool step)
{
    if (step && !drawingsPath_.isEmpty() && !drawingsLocked_) {
        const QString failure = drawings::writeDrawings(drawingsPath_, board_.all());
        if (!failure.isEmpty())
            toolkit::plainWarning(this, QStringLiteral("Prices"), failure);
    }
    refreshList();
    // The selected drawing is the pages' move.
    const std::optional<std::size_t> selected = view_->selected();
    // The selection is an index and may point past the end after drawings were removed.
    if (!selected || *selected >= board_.size())
        return;
    const drawings::Drawing& d = board_[*selected];
    // A sequence has a single point and so no move; it is passed on as a pivot date. Dividing by
    // 86400 gives the Julian day: 2452429 × 86400 + 43200 is noon of day 2452429, 3 June 2002, and
    // the half day is cut off.
    if (d.tool == drawings::Tool::TimeSequence && d.anchors.size() == 1) {
        const PivotChoice pivot{QDate::fromJulianDay(d.anchors[0].time / 86400), history_.symbol};
        noted_.reset();
        note_->setText(QStringLiteral("%1: pivot on %2.")
                           .arg(QLatin1String(drawings::info(d.tool).caption),
                                QLocale().toString(pivot.date, QLocale::ShortFormat)));
        if (onPivot_)
            onPivot_(pivot);
        return;
    }
    if (d.anchors.size() < 2)
        return;
    // An anchor whose time finds no bar among those shown gets bar 0; time and price still come
    // from the anchor itself, and the dates below are taken from its time.
    const auto point = [this](const drawings::Anchor& a, Kind kind) {
        const std::size_t bar = ChartGeometry::barOfTime(shown_.bars, a.time).value_or(0);
        return bars::swings::Point{bar, a.time, kind, a.price, true};
    };
    const bool up = drawings::rises(d);
    SwingChoice choice;
    // The first two anchors make the move, further ones are left out. The kinds follow the
    // direction: a rising drawing runs from a Low to a High, a falling one from a High to a Low.
    choice.swing = {point(d.anchors[0], up ? Kind::Low : Kind::High), point(d.anchors[1], up ? Kind::High : Kind::Low)};
    choice.fromDate = QDate::fromJulianDay(d.anchors[0].time / 86400);
    choice.toDate = QDate::fromJulianDay(d.anchors[1].time / 86400);
    choice.symbol = history_.symbol;
    choice.drawn = true;
    if (d.anchors[0].price == d.anchors[1].price)
        return; // no move: the pages would refuse it
    note_->setText(QLatin1String(drawings::info(d.tool).caption) + QStringLiteral(": ") + choiceNote(choice));
    noted_.reset();
    if (onChoice_)
        onChoice_(choice);
}

// The way for edits made from the list. The whole change ends in one commit, so hiding three
// drawings at once is one commit, not three. If commit returns false, nothing is repainted or
// written.
void ChartWindow::editDrawings(const std::function<void()>& change)
{
    change();
    if (board_.commit()) {
        view_->update();
        drawingsChanged(true);
    }
}

// Does nothing until the list has first been opened.
void ChartWindow::refreshList()
{
    if (list_)
        list_->show(board_.all(), view_->selected(), view_->priceDecimals());
}

// The list is made at the first call and reused afterwards. Its rows are indices into the board,
// checked against the board's size before an edit.
DrawingsList* ChartWindow::showDrawingsList()
{
    if (!list_) {
        DrawingsList::Handlers h;
        h.setVisible = [this](const std::vector<std::size_t>& rows, bool on) {
            editDrawings([&] {
                for (std::size_t r : rows)
                    if (r < board_.size())
                        board_.edit(r).visible = on;
            });
        };
        h.remove = [this](const std::vector<std::size_t>& rows) {
            // Keeps the drawings whose index is not among the rows, instead of erasing one by one,
            // which would shift the later indices. The selection is cleared because its index may
            // now mean another drawing.
            editDrawings([&] {
                std::vector<drawings::Drawing> kept;
                for (std::size_t i = 0; i < board_.size(); ++i)
                    if (std::find(rows.begin(), rows.end(), i) == rows.end())
                        kept.push_back(board_[i]);
                board_.replace(std::move(kept));
                view_->setSelected(std::nullopt);
            });
        };
        h.setColour = [this](std::size_t row, const QColor& colour) {
            editDrawings([&] {
                if (row < board_.size())
                    board_.edit(row).colour = colour;
            });
        };
        h.setExtendLeft = [this](std::size_t row, bool on) {
            editDrawings([&] {
                if (row < board_.size())
                    board_.edit(row).extendLeft = on;
            });
        };
        h.select = [this](std::size_t row) { view_->setSelected(row); };
        list_ = new DrawingsList(this, std::move(h));
    }
    refreshList();
    list_->show();
    list_->raise();
    return list_;
}

// Before a history is set the box is empty and its index is -1; the history's own timeframe is the
// answer then.
bars::Timeframe ChartWindow::timeframe() const
{
    const int i = timeframe_->currentIndex();
    return i >= 0 && std::size_t(i) < offered_.size() ? offered_[std::size_t(i)] : bars::ownTimeframe(history_);
}

// Returns false and changes nothing if the history does not offer the timeframe. Choosing the one
// already shown returns true without a new search, as the box signals only a change.
bool ChartWindow::setTimeframe(bars::Timeframe timeframe)
{
    const auto at = std::find(offered_.begin(), offered_.end(), timeframe);
    if (at == offered_.end())
        return false;
    timeframe_->setCurrentIndex(int(at - offered_.begin())); // shows it and keeps it
    return true;
}

// Builds the bars from history_ each time, not from shown_, so going from monthly back to weekly
// loses nothing. The handler comes last and finds the new bars and swings in place.
void ChartWindow::showTimeframe()
{
    const int i = timeframe_->currentIndex();
    shown_ = i > 0 ? bars::resample(history_, offered_[std::size_t(i)]) : history_;
    findSwings();
    if (onTimeframe_)
        onTimeframe_();
}

// Shows the chosen unit's value and suffix. filling_ keeps setValue from reaching the handler,
// which would search and save a second time.
void ChartWindow::applyUnit()
{
    const bool atr = unit_->currentIndex() == 1;
    filling_ = true;
    threshold_->setSuffix(atr ? QStringLiteral(" ATR") : QStringLiteral(" %"));
    threshold_->setValue(atr ? atr_ : percent_);
    filling_ = false;
}

// Takes the percentage as a fraction, 0.05 for 5 %, while the box and percent_ hold 5; an ATR
// multiple is taken as it is.
void ChartWindow::setThreshold(bars::swings::Threshold threshold)
{
    if (threshold.byAtr())
        atr_ = threshold.value;
    else
        percent_ = threshold.value * 100;
    // Held only around the unit's change, whose handler would otherwise search and save as well;
    // applyUnit sets and clears the flag itself.
    filling_ = true;
    unit_->setCurrentIndex(threshold.byAtr() ? 1 : 0);
    filling_ = false;
    applyUnit();
    // As the box holds it, at its one decimal.
    (threshold.byAtr() ? atr_ : percent_) = threshold_->value();
    // Searched after the value was read back from the box: 0.0537 becomes 5.37, the box holds 5.4,
    // and the swings are those of 5.4 %, the same figure the note shows.
    findSwings();
    saveSettings();
}

// The percentage as a fraction, also while the box is set to ATR; swingThreshold() is the one in
// force.
double ChartWindow::threshold() const { return percent_ / 100; }

bars::swings::Threshold ChartWindow::swingThreshold() const
{
    return unit_->currentIndex() == 1 ? bars::swings::Threshold::atr(atr_) : bars::swings::Threshold(percent_ / 100);
}

// Three significant digits without trailing zeros: 5.0 is written "5" and 12.5 stays "12.5".
QString ChartWindow::thresholdWords() const
{
    const QLocale locale;
    return unit_->currentIndex() == 1 ? QStringLiteral("%1 ATR").arg(locale.toString(atr_, 'g', 3))
                                      : QStringLiteral("%1 %").arg(locale.toString(percent_, 'g', 3));
}

// Goes through the box, whose handler sets the view and saves, so box, view and settings agree.
void ChartWindow::setStyle(ChartView::Style style)
{
    for (std::size_t i = 0; i < std::size(kStyles); ++i)
        if (kStyles[i].style == style)
            style_->setCurrentIndex(int(i));
}

void ChartWindow::setLogScale(bool on) { log_->setChecked(on); }

void ChartWindow::setLevelsSource(std::function<std::vector<Level>()> source)
{
    view_->setLevelsSource(std::move(source));
    view_->update();
}

void ChartWindow::setBandsSource(std::function<std::vector<Band>()> source)
{
    view_->setBandsSource(std::move(source));
    view_->update();
}

// A search from scratch. The first click and the choice are dropped because they belong to the old
// points, and setData comes after points_ is filled so that the view reads the new ones.
void ChartWindow::findSwings()
{
    points_ = bars::swings::findSwings(shown_.bars, swingThreshold());
    firstClick_.reset();
    chosen_.reset();
    view_->setData(&shown_, &points_);
    describe();
}

// Writes the standing description of the history. noted_ is emptied so that a change of decimals
// does not bring an old choice back into the note.
void ChartWindow::describe()
{
    noted_.reset();
    const QLocale locale;
    // Checked first, since front() and back() below need at least one bar.
    if (history_.bars.empty()) {
        note_->clear();
        return;
    }
    const auto counted = [](std::size_t n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    const QString bars = timeframe_->currentIndex() > 0
        ? counted(shown_.bars.size(), "bar", "bars") + QStringLiteral(" of ") + timeframe().name()
        : counted(shown_.bars.size(), "bar", "bars");
    // The closing date is that of the file's last bar, not of the coarser bar that holds it.
    note_->setText(QStringLiteral("%1: %2, %3 to %4; %5 of %6. Click a low and then a high, or a high and then a low.")
                       .arg(history_.symbol, bars)
                       .arg(locale.toString(shown_.bars.front().date(), QLocale::ShortFormat),
                            locale.toString(history_.bars.back().date(), QLocale::ShortFormat))
                       .arg(counted(points_.size(), "swing point", "swing points"))
                       .arg(thresholdWords())
                   + (readAs_.isEmpty() ? QString() : QStringLiteral(" (File %1.)").arg(readAs_)));
}

QString ChartWindow::note() const { return note_->text(); }

// The price step passed on is one unit of the last decimal, 0.01 for two decimals, so that the
// step itself asks for no further digits.
QString ChartWindow::choiceNote(const SwingChoice& choice) const
{
    const QLocale locale;
    const int decimals = view_->priceDecimals();
    return QStringLiteral("%1 from %2 on %3 to %4 on %5.")
        .arg(choice.swing.up() ? QStringLiteral("Up") : QStringLiteral("Down"))
        .arg(axisPrice(choice.swing.from.price, std::pow(10.0, -decimals), decimals, locale),
             locale.toString(choice.fromDate, QLocale::ShortFormat),
             axisPrice(choice.swing.to.price, std::pow(10.0, -decimals), decimals, locale),
             locale.toString(choice.toDate, QLocale::ShortFormat));
}

// A note that tells of a choice is written again with the new decimals; other notes are left as
// they are.
void ChartWindow::setPriceDecimals(int decimals)
{
    view_->setPriceDecimals(decimals);
    view_->setDrawingDecimals(decimals);
    refreshList();
    if (noted_)
        note_->setText(choiceNote(*noted_));
}

// Takes the last two points: of five, those at 3 and 4. With fewer than two there is no move, and
// the note says so.
bool ChartWindow::chooseLatestSwing()
{
    if (points_.size() < 2) {
        noted_.reset();
        note_->setText(QStringLiteral("No move of %1 in these bars: a smaller swing threshold may find one.")
                           .arg(thresholdWords()));
        return false;
    }
    choose(points_.size() - 2, points_.size() - 1);
    return true;
}

// The first click is remembered and the second must be of the other kind. Another point of the
// same kind replaces the first, so a wrong low is corrected by clicking the right one.
void ChartWindow::clickPoint(std::size_t index)
{
    if (index >= points_.size())
        return;
    if (!firstClick_ || points_[*firstClick_].kind == points_[index].kind) {
        firstClick_ = index;
        view_->setMarked(index, std::nullopt);
        noted_.reset();
        note_->setText(points_[index].kind == Kind::Low ? QStringLiteral("Now click a high.")
                                                        : QStringLiteral("Now click a low."));
        return;
    }
    const std::size_t first = *firstClick_;
    firstClick_.reset();
    // Ordered by index and so by time, whichever was clicked first: a high at 7 and then a low at
    // 4 give the move up from 4 to 7.
    choose(std::min(first, index), std::max(first, index));
}

// Both arguments must be valid indices into points_, from before to; the two callers see to that.
// The note and the remembered choice are set before the handler runs, so it finds the window up to
// date.
void ChartWindow::choose(std::size_t from, std::size_t to)
{
    view_->setMarked(from, to);
    SwingChoice choice;
    choice.swing = {points_[from], points_[to]};
    choice.fromDate = shown_.bars[points_[from].bar].date();
    choice.toDate = shown_.bars[points_[to].bar].date();
    choice.symbol = history_.symbol;
    note_->setText(choiceNote(choice));
    noted_ = choice;
    chosen_ = choice;
    if (onChoice_)
        onChoice_(choice);
    // After the handler, because the chart's levels and bands come from outside sources that may
    // answer differently for the new choice.
    view_->update();
}

QString ChartWindow::heading() const
{
    const QLocale locale;
    QString text = history_.symbol.isEmpty() ? QStringLiteral("Prices") : history_.symbol;
    const ChartView& view = *view_;
    if (view.firstBar() < view.lastBar()) {
        const auto when = [&](std::size_t bar) {
            const bars::Bar& b = shown_.bars[bar];
            QString date = locale.toString(b.date(), QLocale::ShortFormat);
            // Seconds of the day as a clock time: 34200 gives 09:30. Histories without times show
            // the date alone.
            if (shown_.withTimes)
                date += QLatin1Char(' ') + locale.toString(QTime(0, 0).addSecs(b.secondsOfDay()), QStringLiteral("HH:mm"));
            return date;
        };
        // lastBar() is one past the last bar in view, hence the -1; the check above keeps it from
        // wrapping on an empty view.
        text += QStringLiteral(", %1 to %2").arg(when(view.firstBar()), when(view.lastBar() - 1));
    }
    text += QStringLiteral(" — swings of %1").arg(thresholdWords());
    if (timeframe_->currentIndex() > 0)
        text += QStringLiteral(", %1 bars").arg(timeframe().name());
    text += QStringLiteral(" — %1").arg(style_->currentText());
    if (log_->isChecked())
        text += QStringLiteral(", log scale");
    return text;
}

void ChartWindow::renderSheet(QPainter& painter, const QRect& device) const
{
    // A heading, then the chart as it is in view, in paper colours. Drawn in units of a
    // 96 dpi screen, so that captions and strokes keep their size on any printer.
    painter.fillRect(device, Qt::white);
    // At 300 dpi k is 3.125, so a sheet 3000 dots wide becomes 960 units; below 96 dpi nothing is
    // shrunk.
    const double k = std::max(1.0, painter.device()->logicalDpiX() / 96.0);
    painter.save();
    // Moved before scaling, because the sheet's corner is given in device dots.
    painter.translate(device.topLeft());
    painter.scale(k, k);
    const QSizeF area(device.width() / k, device.height() / k);
    painter.setFont(view_->chartFont());
    const double line = QFontMetricsF(view_->chartFont()).height();
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, area.width(), line * 1.5), Qt::AlignLeft | Qt::AlignTop, heading());
    painter.translate(0, line * 1.5);
    // The heading takes one and a half lines at the top, so the chart gets that much less height
    // and still ends at the sheet's lower edge.
    view_->render(painter, QSizeF(area.width(), area.height() - line * 1.5), Scheme::Paper, false);
    painter.restore();
}

// Both functions capture the window and draw when they are called, so the picture must not outlive
// the window and shows the view as it is at that moment.
toolkit::PaperPicture ChartWindow::picture() const
{
    toolkit::PaperPicture picture;
    picture.drawOnPaper = [this](QPainter& painter, const QRect& area) { renderSheet(painter, area); };
    picture.onScreen = [this] {
        // The chart as on screen, without the crosshair the mouse left on its way to the menu.
        const qreal ratio = view_->devicePixelRatioF();
        // As many real pixels as the view has on its screen: at a ratio of 2, a view of 700 by 300
        // gives an image of 1400 by 600, painted in the view's own units.
        QImage image(view_->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        view_->render(painter, QSizeF(view_->size()), Scheme::Screen, false);
        return image;
    };
    picture.orientation = QPageLayout::Landscape;
    return picture;
}

QString ChartWindow::printTo(QPrinter& printer) const
{
    return toolkit::printPicture(printer, picture());
}

QString ChartWindow::saveTo(const QString& path) const
{
    return toolkit::savePicture(path, picture());
}

void ChartWindow::print()
{
    toolkit::printWithDialog(this, picture(), QStringLiteral("Print the chart"), QStringLiteral("Prices"));
}

// Suggests the symbol as the file name, or "prices" when the history has none.
void ChartWindow::save()
{
    toolkit::saveAsPicture(this, picture(), QStringLiteral("Save the chart"), QStringLiteral("Prices"),
                           (history_.symbol.isEmpty() ? QStringLiteral("prices") : history_.symbol) + QStringLiteral(".png"));
}

} // namespace chart
