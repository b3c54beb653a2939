#pragma once

#include <QString>
#include <array>

namespace core {

// The window's seven calculator pages, in the order of their tabs.
enum class PageId { UpTrend, DownTrend, GapUp, GapDown, Dates, Scalp, Risk };
constexpr int kPageCount = 7;
constexpr std::array<PageId, kPageCount> kPageIds{PageId::UpTrend, PageId::DownTrend,
                                                  PageId::GapUp,   PageId::GapDown,
                                                  PageId::Dates,   PageId::Scalp,
                                                  PageId::Risk};

// A page's tab caption, and the page's name wherever a level or a message names it:
// "UpTrend", "DownTrend", "50%Up", "50%Down", "Dates", "Scalp", " Risk" (the Risk tab's caption
// starts with a space, as the design spells it).
QString tabCaption(PageId page);

} // namespace core
