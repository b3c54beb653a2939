// Entry point of the desktop tests: the program's windows on the X server named by DISPLAY,
// which must have a window manager running; the C locale; the settings in a temporary folder;
// then GoogleTest.
#include "support/XServer.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    {
        const desktop::XServer x;
        if (!x.connected() || x.windowManager().isEmpty()) {
            std::fprintf(stderr, "The desktop tests need an X server (DISPLAY=%s) with a window "
                                 "manager running; scripts/test starts Xvfb and openbox.\n",
                         qgetenv("DISPLAY").constData());
            return 1;
        }
    }
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QTemporaryDir settings; // never the user's settings
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
