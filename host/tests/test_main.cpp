#include "host_main.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The runner's private X server when it has one (tools/test-env.sh): the
    // program's windows are mapped, exposed, focused and fed input as on a
    // desktop. Without it, offscreen.
    const QByteArray display = qgetenv("KADENZO_TEST_DISPLAY");
    if (!display.isEmpty())
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
    }
    else
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    kadenzo::host::ApplyApplicationAttributes();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
