#include "app/DisclaimerUnit1.h"

TDisclaimer::TDisclaimer(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TDisclaimer"));
    setWindowTitle(QStringLiteral("Disclaimer"));
}
