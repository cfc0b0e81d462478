// Quitting while the library works ends the process cleanly: a child
// program (quit_child.cpp) starts the work on the library and quits in the
// middle of it; it must end with exit code 0, not by a signal, and with no
// thread of the library left when the process's statics go.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace
{
struct QuitCase
{
    const char* activity;
    const char* library;
};

// The child's wait status, or -1 when it could not be started.
int runChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

std::string describe(int status)
{
    if (status == -1)
        return "not started";
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status)) + " (3: threads left, 4: set-up failed)";
}
} // namespace

TEST(Quit, DuringAKitLoadASongAndAFirmwareTransferExitsWithCodeZero)
{
    const QuitCase cases[] = {
        {"kit", KADENZO_LIBRARY_PATH},
        {"song", KADENZO_LIBRARY_PATH},
        {"firmware", KADENZO_VIRTUAL_DEVICES_LIBRARY_PATH},
    };
    for (const auto& c : cases)
    {
        const int status = runChild({KADENZO_QUIT_CHILD_PATH, c.library, c.activity, KADENZO_TEST_SONGS_DIR});
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.activity << ": " << describe(status);
    }
}
