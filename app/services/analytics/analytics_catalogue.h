#pragma once

#include "services/analytics/analytics_event.h"

#include <QVariant>

#include <array>
#include <cstddef>
#include <initializer_list>

namespace kadenzo
{

class AnalyticsController;

// One row of the catalogue: the event set and method that send an event,
// its fixed name and its parameter keys in order.
struct AnalyticsEventRow
{
    static constexpr int kMaxKeys = 5;

    AnalyticsEvent event;
    const char* set;
    const char* method;
    const char* name;
    std::array<const char*, kMaxKeys> keys;
    int keyCount;
    // Bit i set: key i is left out when its value is none (any other key
    // is always sent, a none value as "").
    unsigned onlyWhenGiven;
};

// The usage events of the app as one table, and the sending of one of them.
// UI thread only.
class AnalyticsCatalogue
{
public:
    static constexpr std::size_t kEventCount = std::size_t(AnalyticsEvent::count);

    static const std::array<AnalyticsEventRow, kEventCount>& rows();
    static const AnalyticsEventRow& row(AnalyticsEvent event);

    // The kit's name that events report when they carry none.
    static QString standardKitName();

    // Sends `event` with `values` in the order of its keys (as many values
    // as keys). An event without keys is sent without parameters.
    static void log(AnalyticsController& controller, AnalyticsEvent event,
                    std::initializer_list<QVariant> values = {});
};

} // namespace kadenzo
