#include "support/test_app_context.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // The context the app's start would install, for the whole run.
    kadenzo::TestAppContext context;
    // The score digits, as the app loads them beside its other fonts.
    QFontDatabase::addApplicationFont(QStringLiteral(KADENZO_SCORE_FONT_DIR "/MScoreBC.otf"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
