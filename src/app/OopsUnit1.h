#pragma once

#include "app/OopsDialog.h"

// "The High must be Greater Then the Low": shown by the projection pages.
class TOKRightDlg : public app::OopsDialog {
    Q_OBJECT
public:
    explicit TOKRightDlg(QWidget* owner = nullptr);
};
