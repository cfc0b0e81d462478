// The engine: loading the app module and its plug-in registrars.
#include "glintel/binary_messenger.h"
#include "glintel/engine.h"

#include <gtest/gtest.h>

using namespace glintel;

TEST(Engine, MissingAppModuleFailsToRun)
{
    Project project(QStringLiteral("no-such-folder"));
    Engine engine(project);
    // The failure shows in the return value, and the reason must be left in errorString.
    EXPECT_FALSE(engine.run());
    EXPECT_FALSE(engine.errorString().isEmpty());
}

TEST(Engine, RegistrarsKeepTheOrderOfTheirNames)
{
    Engine engine(Project(QStringLiteral("data")));
    PluginRegistrar* a = engine.getRegistrarForPlugin(QStringLiteral("A"));
    engine.getRegistrarForPlugin(QStringLiteral("B"));
    // Asking for A a second time must give the same registrar, and the list below shows that it
    // adds no second entry.
    EXPECT_EQ(engine.getRegistrarForPlugin(QStringLiteral("A")), a);
    EXPECT_EQ(engine.registeredPluginNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // A registrar hands out the engine's own messenger.
    EXPECT_EQ(a->messenger(), engine.messenger());
}
