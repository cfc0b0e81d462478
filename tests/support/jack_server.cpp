/*
 * Names the JACK server the tests use and probes it with a short-lived client.
 */
#include "jack_server.h"

#include <jack/jack.h>

#include <cstdlib>

namespace kadenzo::test
{
std::string jackServerName()
{
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    // A variable that is set but empty counts as unset.
    return name != nullptr && *name != '\0' ? std::string(name) : std::string("default");
}

bool jackServerIsRunning()
{
    jack_status_t status{};
    // Without JackNoStartServer the library could start a server itself, and the probe would
    // report that one as running.
    jack_client_t* client = jack_client_open("kadenzo_test_probe", JackNoStartServer, &status);
    if (client == nullptr)
    {
        return false;
    }
    jack_client_close(client);
    return true;
}

std::string missingJackServerMessage()
{
    return "the JACK server \"" + jackServerName() +
           "\" is not running; tools/run-tests.sh starts it (jackd -n " + jackServerName() +
           " -d dummy -r 44100 -p 128)";
}
} // namespace kadenzo::test
