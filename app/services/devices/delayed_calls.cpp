/*
 * Runs delayed actions on a Clock by holding one entry, with its timer, for each call. Spent
 * entries stay listed until the next after() sweeps them out, so pendingCount() has to skip them.
 */
#include "services/devices/delayed_calls.h"

#include "services/clock/clock.h"

#include <algorithm>

namespace kadenzo
{

DelayedCalls::~DelayedCalls() = default;

void DelayedCalls::after(std::chrono::milliseconds delay, std::function<void()> action)
{
    dropFired();
    auto entry = std::make_shared<Entry>();
    std::weak_ptr<Entry> weak = entry;
    entry->timer = m_clock.singleShot(delay,
                                      [weak, action = std::move(action)]
                                      {
                                          // The entry is marked only after the action returns, so
                                          // an after() made inside it does not sweep away the
                                          // running timer. The pointer is weak because the action
                                          // may have called cancelAll().
                                          action();
                                          if (auto done = weak.lock())
                                          {
                                              done->fired = true;
                                          }
                                      });
    m_entries.push_back(std::move(entry));
}

void DelayedCalls::cancelAll()
{
    m_entries.clear();
}

int DelayedCalls::pendingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->fired; }));
}

void DelayedCalls::dropFired()
{
    m_entries.remove_if([](const std::shared_ptr<Entry>& e) { return e->fired; });
}

} // namespace kadenzo
