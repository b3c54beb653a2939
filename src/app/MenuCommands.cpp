// The menu commands of the main window, Print aside.
#include "app/HelixorUnit1.h"

#include <QApplication>

void TCalcForm::PrintSetup1Click() {}

void TCalcForm::FileExitExecute() { close(); }

void TCalcForm::StayOnTop1Click() {}
void TCalcForm::Expand1Click() {}
void TCalcForm::AllModesOnClick() {}
void TCalcForm::InstructionsClick() {}
void TCalcForm::OnLineExamples1Click() {}
void TCalcForm::Disclaimer1Click() {}
void TCalcForm::About1Click() {}
void TCalcForm::BrackwatercomClick() {}
