// File > Print: the window in paper colours on one page.
#include "app/HelixorUnit1.h"

void TCalcForm::Print1Click() {}
