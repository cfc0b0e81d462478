#pragma once

#include "services/async_helpers.h"

#include <memory>
#include <vector>

namespace kadenzo
{

// A read from the server whose answer is held back: it completes with the
// step that stores what arrived. A caller that replaces local data reads
// every answer first and stores only once all of them are in, so a failed
// read leaves the stored data as it was. UI thread only.
using StoreStep = AsyncStep;
using StagedRead = QFuture<StoreStep>;

// Completes with the store steps of `reads` in their order once all have
// arrived, or fails once all are finished with the first failure in that
// order. Calls back while `owner` lives.
inline QFuture<std::vector<StoreStep>> allRead(const QObject* owner, std::vector<StagedRead> reads)
{
    Completer<std::vector<StoreStep>> completer;
    const std::size_t count = reads.size();
    if (count == 0)
    {
        completer.complete(std::vector<StoreStep>());
        return completer.future();
    }
    auto remaining = std::make_shared<std::size_t>(count);
    auto steps = std::make_shared<std::vector<StoreStep>>(count);
    auto failures = std::make_shared<std::vector<std::exception_ptr>>(count);
    auto settle = [completer, remaining, steps, failures]()
    {
        if (--*remaining > 0)
        {
            return;
        }
        for (const std::exception_ptr& failure : *failures)
        {
            if (failure)
            {
                completer.fail(failure);
                return;
            }
        }
        completer.complete(std::move(*steps));
    };
    for (std::size_t i = 0; i < count; ++i)
    {
        whenFinished(
            owner, reads[i],
            [settle, steps, i](StoreStep step)
            {
                (*steps)[i] = std::move(step);
                settle();
            },
            [settle, failures, i](std::exception_ptr error)
            {
                (*failures)[i] = error;
                settle();
            });
    }
    return completer.future();
}

// Reads, then stores at once: the plain form of a staged read.
inline QFuture<void> storeWhenRead(const QObject* owner, StagedRead read)
{
    Completer<void> completer;
    whenFinished(
        owner, read, [completer](StoreStep store) { forward(store(), completer); },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

} // namespace kadenzo
