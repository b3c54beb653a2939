#pragma once

#include "app/OopsDialog.h"

// Gap prices out of order on the "50%Down" page.
class TOops3 : public app::OopsDialog {
    Q_OBJECT
public:
    explicit TOops3(QWidget* owner = nullptr);
};
