#pragma once

#include "models/state/sensors_model.h"

#include <QTest>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

// Reports one connected second-generation stick set to `sensors`, as the
// library's device list does, and runs the event loop until the model has
// taken it in (at most 5 s).
inline void connectOneStickSet(SensorsModel& sensors)
{
    const nlohmann::ordered_json json = {{"0",
                                          {{"name", "Volantix"},
                                           {"uuid", "u-0"},
                                           {"identifier", "port"},
                                           {"battery", 80},
                                           {"placement", false},
                                           {"firmware", "1.2"},
                                           {"hardware", "B"}}}};
    QFuture<void> done = sensors.deviceUpdated({QString::fromStdString(json.dump())}, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
    (void)QTest::qWaitFor([&done] { return done.isFinished(); }, 5000);
}

} // namespace kadenzo::test
