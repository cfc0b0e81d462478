// The main of the tests that show the app's screens offscreen: a widget
// application on the app's drawn assets and fonts, in US English. The test
// program is registered with ASSETS (KADENZO_TEST_ASSET_DIR).

#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "utils/styles/app_fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The context the app's start would install, for the whole run.
    kadenzo::TestAppContext context;
    kadenzo::appContext().assetsPath = QStringLiteral(KADENZO_TEST_ASSET_DIR);
    kadenzo::appContext().fontFamily = kadenzo::loadAppFonts(QStringLiteral(KADENZO_TEST_ASSET_DIR "/fonts"));
    kadenzo::appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
