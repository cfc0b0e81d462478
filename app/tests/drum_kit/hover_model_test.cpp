// The stick hover: a pad is applied only when it stays reported 150 ms.
#include "models/state/hover_model.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

TEST(HoverModelTest, OnlyAPadThatStaysReportedIsApplied)
{
    // Declared before the model, which holds its address, so the clock is destroyed after it.
    ManualClock clock;
    HoverModel hover(&clock);
    QList<int> applied;
    // Records the pad at every change signal; -1 would show a signal sent while A1 has no applied
    // pad.
    QObject::connect(&hover, &StateModel::changed,
                     [&]() { applied.append(hover.hoveredPads().value(QStringLiteral("A1"), -1)); });

    hover.handleHoverStateChanged(QStringLiteral("A1"), 0, 11); // A
    clock.advance(100);
    hover.handleHoverStateChanged(QStringLiteral("A1"), 0, 12); // B
    clock.advance(100);
    hover.handleHoverStateChanged(QStringLiteral("A1"), 0, 11); // A
    // The last report came at 200 ms, so the wait ends at 350. At 349 nothing may be applied,
    // although pad 11 was first reported 349 ms ago.
    clock.advance(149);
    EXPECT_TRUE(applied.isEmpty());
    clock.advance(1);

    EXPECT_EQ(applied, QList<int>{11});
    // The replaced reports must leave no timer behind.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(HoverModelTest, DevicesThatWentAwayLoseTheirPad)
{
    ManualClock clock;
    HoverModel hover(&clock);
    hover.handleHoverStateChanged(QStringLiteral("A1"), 0, 1);
    hover.handleHoverStateChanged(QStringLiteral("B2"), 0, 2);
    clock.advance(150);

    hover.updateDevices({QStringLiteral("B2")});

    EXPECT_EQ(hover.hoveredPads(), (QHash<QString, int>{{QStringLiteral("B2"), 2}}));
    // Only the applied pad of A1 is dropped; the pending table still holds both devices.
    EXPECT_EQ(hover.pendingHoveredPads().size(), 2);
}

} // namespace
} // namespace kadenzo::test
