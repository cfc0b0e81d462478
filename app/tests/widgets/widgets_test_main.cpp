#include "support/test_app_context.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The context the app's start would install, for the whole run.
    kadenzo::TestAppContext context;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
