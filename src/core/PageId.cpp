/*
 * Turns a page into its caption through one switch; Risk breaks out to the final return, so a
 * value outside the enum also gets the Risk caption.
 */
#include "core/PageId.h"

namespace core {

QString tabCaption(PageId page)
{
    switch (page) {
    case PageId::UpTrend: return QStringLiteral("UpTrend");
    case PageId::DownTrend: return QStringLiteral("DownTrend");
    case PageId::GapUp: return QStringLiteral("50%Up");
    case PageId::GapDown: return QStringLiteral("50%Down");
    case PageId::Dates: return QStringLiteral("Dates");
    case PageId::Scalp: return QStringLiteral("Scalp");
    case PageId::Risk: break;
    }
    return QStringLiteral(" Risk");
}

} // namespace core
