// What a widget finds in its context beyond its own tree: the model registry
// when no scope is above it, and the time per turn that the lazy lists share.
#include "models/provider/model_registry.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/context/row_turn_budget.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{
namespace
{

struct Marker
{
};

// Outside every scope a widget finds the installed context's registry; a
// context without one answers with an empty registry of its own, so nothing
// outlives the context or passes from one context to the next.
TEST(ModelScope, AWidgetOutsideEveryScopeFindsTheInstalledContextsRegistry)
{
    QWidget widget;
    ModelRegistry* programs = appContext().models;
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(&ModelScope::modelsFor(&widget), programs);

    ModelRegistry* firstEmpty = nullptr;
    {
        AppContext bare;
        installAppContext(&bare);
        ModelRegistry& found = ModelScope::modelsFor(&widget);
        EXPECT_EQ(&found, &bare.modelsOrEmpty());
        EXPECT_NE(&found, programs);
        EXPECT_TRUE(found.registeredTypes().empty());
        EXPECT_EQ(found.get<Marker>(), nullptr);
        firstEmpty = &found;

        AppContext other;
        installAppContext(&other);
        EXPECT_NE(&ModelScope::modelsFor(&widget), firstEmpty);
        uninstallAppContext(&other);
        uninstallAppContext(&bare);
    }
    EXPECT_EQ(&ModelScope::modelsFor(&widget), programs);
}

// Rows after the first of a turn are made while the turn's time lasts; the
// turn ends when the loop next runs its timers, not with the posted events
// before them, and the next row opens a new one.
TEST(RowTurnBudget, TheFirstRowOfATurnIsMadeAndTheOthersWhileItsTimeLasts)
{
    RowTurnBudget turn;
    EXPECT_TRUE(turn.mayMakeRow());
    turn.spend(RowTurnBudget::kBudgetNs - 1);
    EXPECT_TRUE(turn.mayMakeRow());
    turn.spend(1);
    EXPECT_FALSE(turn.mayMakeRow());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(turn.mayMakeRow());
    EXPECT_TRUE(QTest::qWaitFor([&turn] { return turn.mayMakeRow(); }));
    turn.spend(RowTurnBudget::kBudgetNs - 1);
    EXPECT_TRUE(turn.mayMakeRow());
}

} // namespace
} // namespace kadenzo::test
