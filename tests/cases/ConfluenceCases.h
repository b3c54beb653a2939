#pragma once

// Swings typed on the price pages and the tolerance of the ladder: the cases that drive both
// the Price Ladder window and helixor-calc confluence, which must list the same clusters.
#include <QString>
#include <QStringList>
#include <vector>

namespace cases {

struct Swing {
    const char* word;   // helixor-calc's page word: uptrend, downtrend, gap-up, gap-down
    QStringList prices; // as the page's boxes are typed, in their order
};

struct ConfluenceCase {
    const char* what;
    std::vector<Swing> swings; // a page's second swing goes to its second set
    const char* tolerance;
};

inline const std::vector<ConfluenceCase>& confluenceCases()
{
    static const std::vector<ConfluenceCase> list{
        {"one UpTrend move", {{"uptrend", {"10", "20"}}}, "0.25%"},
        {"UpTrend and DownTrend", {{"uptrend", {"10", "20"}}, {"downtrend", {"30", "25"}}}, "0.25%"},
        {"three pages, an absolute tolerance",
         {{"uptrend", {"10", "20"}}, {"downtrend", {"30", "25"}}, {"gap-up", {"5", "8", "10"}}},
         "0.05"},
        {"four pages and a second gap set",
         {{"uptrend", {"12.5", "19.75"}},
          {"downtrend", {"24", "16"}},
          {"gap-up", {"10", "15", "17"}},
          {"gap-down", {"30", "20", "18"}},
          {"gap-up", {"12", "14", "16.5"}}},
         "0.5%"},
        {"no tolerance: equal prices only", {{"uptrend", {"10", "20"}}, {"gap-up", {"10", "15", "17"}}}, "0"},
    };
    return list;
}

} // namespace cases
