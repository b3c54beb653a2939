#pragma once

#include <QLabel>

namespace toolkit {

// A picture on a page: a title, a logo, a red rule. It says nothing a reader or a printout's
// recolouring would take for a caption.
class Picture : public QLabel {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent) : QLabel(parent) {}
};

} // namespace toolkit
