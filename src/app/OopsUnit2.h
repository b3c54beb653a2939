#pragma once

#include "app/OopsDialog.h"

// Gap prices out of order on the "50%Up" page.
class TOops2 : public app::OopsDialog {
    Q_OBJECT
public:
    explicit TOops2(QWidget* owner = nullptr);
};
