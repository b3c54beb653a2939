#pragma once

#include "toolkit/AppTitle.h"

#include <QColor>
#include <QString>

namespace toolkit {

// The maker's settings used by the shell-open commands, fixed at build time.
QString makerHost();
QString makerEmail();
QString makerSiteName();



} // namespace toolkit
