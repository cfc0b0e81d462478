// Runs a benchmark that plays into the test runner's JACK server and fails
// when the benchmark's process ended with JACK clients still open.
//
//   kadenzo_bench_jack_exit_check <benchmark> [arguments...]
//
// The runner's server runs synchronously: a client that goes with its
// process rather than closing stays in the graph, and the server waits ten
// seconds for its answer before it drops it, a stall that the next audio
// test pays for. A client that closes is out of the server's graph by the
// time its process has ended; one that did not close still has its ports
// there then (the server is still waiting for it). Exits with the
// benchmark's own status otherwise.
#include <jack/jack.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

extern char** environ;

namespace
{
std::set<std::string> portsOf(jack_client_t* client)
{
    std::set<std::string> result;
    if (const char** ports = jack_get_ports(client, nullptr, nullptr, 0))
    {
        for (const char** p = ports; *p != nullptr; ++p)
            result.insert(*p);
        jack_free(ports);
    }
    return result;
}

int run(char** argv)
{
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
    {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <benchmark> [arguments...]\n", argv[0]);
        return 2;
    }
    // Never activated: it reads the server's port list and takes no part in
    // its cycles.
    jack_status_t status;
    jack_client_t* client = jack_client_open("kadenzo_exit_check", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf(stderr, "no JACK server\n");
        return 1;
    }
    const auto before = portsOf(client);
    const int result = run(argv + 1);
    std::string left;
    for (const auto& port : portsOf(client))
        if (before.count(port) == 0)
            left += " " + port;
    jack_client_close(client);
    if (!left.empty())
        std::fprintf(stderr, "%s ended with its JACK clients open; still in the server's graph:%s\n", argv[1],
                     left.c_str());
    if (result != 0)
        return result < 0 ? 1 : result;
    return left.empty() ? 0 : 1;
}
