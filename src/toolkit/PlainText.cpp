#include "toolkit/PlainText.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace toolkit {

QLabel* plainLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString plainTip(const QString& text)
{
    // Qt::mightBeRichText is the very test QToolTip makes: what it passes is shown plain
    // already, and stays exactly as it was.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

QString plainMenuText(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

void plainWarning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace toolkit
