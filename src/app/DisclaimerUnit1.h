#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The Disclaimer box: the risk warning and the full disclaimer text, which can be scrolled and
// selected but not changed, and which Tab never lands on. Always on top, centred over the main
// window, shown modally; OK, ENTER, the space bar or the close button close it.
class TDisclaimer : public QDialog {
    Q_OBJECT
public:
    explicit TDisclaimer(QWidget* owner = nullptr);

    QPushButton* okButton() const { return ok_; }
    QPlainTextEdit* text() const { return memo_; }

    // The disclaimer, paragraph by paragraph.
    static QString disclaimerText();

    // The maker's logo: the web site's home page, as in the About box.
    void Image2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* ok_ = nullptr;
};
