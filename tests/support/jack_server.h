// The test runner's private JACK server (tools/run-tests.sh starts it with
// the dummy driver, 44.1 kHz, 128 frames, under the name that the build gives
// the tests in JACK_DEFAULT_SERVER). Tests that play into it check for it
// first and fail, naming it, when it is not running. Any thread.
#pragma once

#include <string>

namespace kadenzo::test
{
// The server the tests talk to: JACK_DEFAULT_SERVER, or "default".
std::string jackServerName();

// True when a client can connect to that server (none is started).
bool jackServerIsRunning();

// "the JACK server "<name>" is not running; ..." for a failing assertion.
std::string missingJackServerMessage();
} // namespace kadenzo::test
