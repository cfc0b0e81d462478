#include <QFontDatabase>
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // The score digits, as the app loads them beside its other fonts.
    QFontDatabase::addApplicationFont(QStringLiteral(KADENZO_SCORE_FONT_DIR "/MScoreBC.otf"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
