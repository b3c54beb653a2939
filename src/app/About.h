#pragma once

#include <QDialog>

// The About box: the product, its version and the maker's links.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);
};
