#pragma once

#include <chrono>
#include <thread>

namespace kadenzo::test
{
// Spins, yielding, until `done` holds; false once `timeout` has passed
// without it.
template <typename Condition>
bool waitUntil(Condition done, std::chrono::steady_clock::duration timeout = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return done();
}
} // namespace kadenzo::test
