// Mode › Decimals: how many decimals the price levels are written with. Currency pairs are
// quoted to four or five decimals (three for yen pairs), coins and penny stocks to six or
// eight; the standard two stay until the trader chooses otherwise.
#include "app/HelixorUnit1.h"

#include "chart/ChartView.h"
#include "chart/ChartWindow.h"
#include "ladder/LadderWindow.h"
#include "toolkit/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

namespace decimals = core::decimals;

QString settingText(const decimals::Choice& choice)
{
    return choice.count ? QString::number(*choice.count) : QStringLiteral("auto");
}

// The submenu's items: a count each, then "As the prices".
struct DecimalsItem {
    const char* name;
    const char* caption;
    decimals::Choice choice;
};

std::vector<DecimalsItem> decimalsItems()
{
    static const char* const names[] = {"Decimals0", "Decimals1", "Decimals2", "Decimals3", "Decimals4",
                                        "Decimals5", "Decimals6", "Decimals7", "Decimals8"};
    static const char* const captions[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    std::vector<DecimalsItem> items;
    for (int n = 0; n <= decimals::kMost; ++n)
        items.push_back({names[n], captions[n], decimals::Choice::fixed(n)});
    items.push_back({"DecimalsAsPrices", "As the prices", decimals::Choice::asPrices()});
    return items;
}

} // namespace

void TCalcForm::buildDecimalsMenu(QMenu* mode)
{
    mode->addSeparator();
    QMenu* menu = mode->addMenu(QStringLiteral("Decimals"));
    // Named apart from its items: "Decimals1" is the item for one decimal.
    menu->setObjectName(QStringLiteral("DecimalsMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("DecimalsMenu"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (const DecimalsItem& item : decimalsItems()) {
        if (item.choice.asThePrices())
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QLatin1String(item.name));
        action->setParent(this);
        action->setCheckable(true);
        group->addAction(action);
        decimalsItems_.emplace_back(item.choice, action);
        menuItems_.push_back(action);
        connect(action, &QAction::triggered, this, [this, choice = item.choice] { setDecimals(choice, true); });
    }
    // The trader's last choice, or the standard two.
    const auto remembered = decimals::parseChoice(toolkit::settings::priceDecimals.read());
    decimals_ = remembered ? *remembered : decimals::Choice();
    for (const auto& [choice, action] : decimalsItems_)
        action->setChecked(choice == decimals_);
}

int TCalcForm::priceDecimals(int typedDecimals, std::optional<int> filledFromQuoting) const
{
    // A page filled from a history keeps its quoting when another history is opened.
    return decimals::resolve(decimals_, filledFromQuoting ? filledFromQuoting : historyDecimals_, typedDecimals);
}

void TCalcForm::setDecimals(const decimals::Choice& choice, bool remember)
{
    if (remember)
        toolkit::settings::priceDecimals.write(settingText(choice));
    for (const auto& [item, action] : decimalsItems_)
        action->setChecked(item == choice);
    if (choice == decimals_)
        return;
    decimals_ = choice;
    rewritePrices();
}

void TCalcForm::rewritePrices()
{
    // The levels on the pages, and what shows them again: the ladder's list and the chart.
    for (toolkit::Page* page : pages())
        if (page)
            page->rewritePrices();
    if (ladder_)
        ladder_->refresh();
    followOnChart();
}

void TCalcForm::followOnChart()
{
    // The chart's axis, readout and swing note at the count the pages use for its history;
    // its level captions are asked for again as it draws.
    if (chart_)
        chart_->setPriceDecimals(priceDecimals(historyDecimals_.value_or(decimals::kStandard)));
}

void TCalcForm::followHistoryDecimals(const std::vector<bars::Bar>& bars)
{
    historyDecimals_ = bars::historyDecimals(bars);
    if (*historyDecimals_ > decimals::kStandard && !decimals_.asThePrices())
        setDecimals(decimals::Choice::asPrices());
    else if (decimals_.asThePrices())
        rewritePrices();
    else
        followOnChart();
}
