// For reference beside the empty window: the same window showing one line of text in the
// window's design font, so that the font system is set up and a text is shaped and drawn.
// What this costs over the empty window, any window that shows text pays.
#include "Exposed.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Helixor 3 Fibonacci Calculator"));
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(14);
    font.setBold(true);
    window.setFont(font);
    window.resize(436, 380);
    window.show();
    const bool shown = bench::waitExposed(&window);
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    QApplication::exec();
    return shown ? 0 : 1;
}
