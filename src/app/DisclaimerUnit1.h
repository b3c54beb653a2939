#pragma once

#include <QDialog>

// The Disclaimer box.
class TDisclaimer : public QDialog {
    Q_OBJECT
public:
    explicit TDisclaimer(QWidget* owner = nullptr);
};
