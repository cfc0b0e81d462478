#pragma once

#include "widgets/navigation/screen_factory.h"
#include "widgets/page/placeholder_screen.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <utility>

namespace kadenzo::test
{

// The screens of a test: each call runs what the test set for it; unset, it
// shows nothing (a null widget, a connection screen that was not shown), and
// a tab shows a stand-in page named after its screen.
class TestScreenFactory : public ScreenFactory
{
public:
    std::function<QFuture<bool>(QWidget* context, bool fromOnboarding)> connectionScreen;
    std::function<void()> deviceDetected;
    std::function<QWidget*()> connectionButton;
    std::function<QWidget*(std::shared_ptr<PlayAlongSession> session)> playAlongScreen;
    std::function<QWidget*()> volumeSettingsPopup;
    std::function<QWidget*(PlayAlongModel* playAlong)> metronomeSettings;
    using TabScreen = std::function<QWidget*(ModelRegistry& models, QWidget* parent)>;
    TabScreen drumKitGridScreen;
    TabScreen coursesScreen;
    TabScreen activityScreen;
    TabScreen ownProfileScreen;

    QFuture<bool> showConnectionScreen(QWidget* context, bool fromOnboarding) override
    {
        return connectionScreen ? connectionScreen(context, fromOnboarding) : QtFuture::makeReadyFuture(false);
    }
    void presentDeviceDetected() override
    {
        if (deviceDetected)
        {
            deviceDetected();
        }
    }
    QWidget* createConnectionButton() override { return connectionButton ? connectionButton() : nullptr; }
    QWidget* createPlayAlongScreen(std::shared_ptr<PlayAlongSession> session) override
    {
        return playAlongScreen ? playAlongScreen(std::move(session)) : nullptr;
    }
    QWidget* createVolumeSettingsPopup() override { return volumeSettingsPopup ? volumeSettingsPopup() : nullptr; }
    QWidget* createMetronomeSettings(PlayAlongModel* playAlong) override
    {
        return metronomeSettings ? metronomeSettings(playAlong) : nullptr;
    }
    QWidget* createDrumKitGridScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(drumKitGridScreen, QStringLiteral("DrumKitGridScreen"), models, parent);
    }
    QWidget* createCoursesScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(coursesScreen, QStringLiteral("CoursesScreen"), models, parent);
    }
    QWidget* createActivityScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(activityScreen, QStringLiteral("ActivityScreen"), models, parent);
    }
    QWidget* createOwnProfileScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(ownProfileScreen, QStringLiteral("ProfileScreen"), models, parent);
    }

private:
    static QWidget* tab(const TabScreen& make, const QString& name, ModelRegistry& models, QWidget* parent)
    {
        return make ? make(models, parent) : new PlaceholderScreen(name, parent);
    }
};

} // namespace kadenzo::test
