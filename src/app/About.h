#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the product, its version and the maker's three links (web site, e-mail,
// licence terms). Always on top, centred over the main window, shown modally; OK, ENTER, the
// space bar or the close button close it, a click anywhere else does not.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    QPushButton* okButton() const { return ok_; }

    // The links, each one request to the desktop shell whose outcome is ignored.
    void Image1Click();     // the maker's logo: the web site's home page
    void Label5Click();     // the e-mail address: a new message to the maker
    void LblLicenseClick(); // "License": the licence terms among the program's files

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* ok_ = nullptr;
};
