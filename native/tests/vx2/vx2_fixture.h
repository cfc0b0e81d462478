#pragma once

#include "devices/v2_handler.h"
#include "manual_scheduler.h"
#include "recording_v2_listener.h"
#include "scripted_vx2_set.h"

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{
// One scripted set behind a V2Handler on a hand-moved clock.
class Vx2Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler = std::make_unique<V2Handler>(nullptr, set, scheduler);
        handler->addListener(&listener);
        set.attach(*handler);
    }

    // Hello, answer, device information: the set is confirmed.
    void connect()
    {
        handler->sendHello();
        scheduler.settle();
    }

    ManualScheduler scheduler;
    ScriptedVx2Set set{scheduler};
    RecordingV2Listener listener;
    std::unique_ptr<V2Handler> handler;
};
} // namespace kadenzo::test
