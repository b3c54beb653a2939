/*
 * Supplies the maker's host, mail address and site name; a build may define each macro beforehand,
 * as a quoted literal for QStringLiteral, else the default stands.
 */
#include "toolkit/AppInfo.h"

namespace toolkit {

#ifndef HELIXOR_MAKER_HOST
#define HELIXOR_MAKER_HOST "www.helixor-calc.example"
#endif
#ifndef HELIXOR_MAKER_EMAIL
#define HELIXOR_MAKER_EMAIL "comments@helixor-calc.example"
#endif
#ifndef HELIXOR_MAKER_SITE_NAME
#define HELIXOR_MAKER_SITE_NAME "Helixor-Calc.example"
#endif

QString makerHost() { return QStringLiteral(HELIXOR_MAKER_HOST); }
QString makerEmail() { return QStringLiteral(HELIXOR_MAKER_EMAIL); }
QString makerSiteName() { return QStringLiteral(HELIXOR_MAKER_SITE_NAME); }

} // namespace toolkit
