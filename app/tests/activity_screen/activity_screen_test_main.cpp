#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "utils/styles/app_fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    // The statistics' days are Berlin's, across its clock changes.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    QApplication application(argc, argv);
    // The context the app's start would install, for the whole run.
    kadenzo::TestAppContext context;
    kadenzo::appContext().assetsPath = QStringLiteral(KADENZO_TEST_ASSET_DIR);
    kadenzo::appContext().fontFamily = kadenzo::loadAppFonts(QStringLiteral(KADENZO_TEST_ASSET_DIR "/fonts"));
    kadenzo::appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
