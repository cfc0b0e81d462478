// The main of the tests that show the app's screens offscreen: a widget
// application on the app's drawn assets and fonts, in US English. The test
// program is registered with ASSETS (KADENZO_TEST_ASSET_DIR). Built with
// KADENZO_TEST_ON_DISPLAY (a program registered with USES_DISPLAY), the
// screens go on the runner's private X server (KADENZO_TEST_DISPLAY,
// tools/test-env.sh) through xcb instead; without that display it fails.

#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "utils/styles/app_fonts.h"

#include <QApplication>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#ifdef KADENZO_TEST_ON_DISPLAY
    const QByteArray display = qgetenv("KADENZO_TEST_DISPLAY");
    if (display.isEmpty())
    {
        std::fprintf(stderr, "no KADENZO_TEST_DISPLAY: run under tools/test-env.sh\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display);
#endif
    QApplication application(argc, argv);
    // The context the app's start would install, for the whole run.
    kadenzo::TestAppContext context;
    kadenzo::appContext().assetsPath = QStringLiteral(KADENZO_TEST_ASSET_DIR);
    kadenzo::appContext().fontFamily = kadenzo::loadAppFonts(QStringLiteral(KADENZO_TEST_ASSET_DIR "/fonts"));
    kadenzo::appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
