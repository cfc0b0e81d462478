// The main of the page's end-to-end tests: the screen tests' main, offscreen
// also when the test list is read at build time (without the runner's
// environment).
#include <QtGlobal>

int screenTestMain(int argc, char** argv);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return screenTestMain(argc, argv);
}

#define main screenTestMain
#include "support/screen_test_main.cpp"
