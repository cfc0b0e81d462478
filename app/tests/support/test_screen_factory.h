#pragma once

#include "widgets/navigation/screen_factory.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <utility>

namespace kadenzo::test
{

// The screens of a test: each call runs what the test set for it; unset, it
// shows nothing (a null widget, a connection screen that was not shown).
class TestScreenFactory : public ScreenFactory
{
public:
    std::function<QFuture<bool>(QWidget* context, bool fromOnboarding)> connectionScreen;
    std::function<void()> deviceDetected;
    std::function<QWidget*()> connectionButton;
    std::function<QWidget*(std::shared_ptr<PlayAlongSession> session)> playAlongScreen;
    std::function<QWidget*()> volumeSettingsPopup;
    std::function<QWidget*(PlayAlongModel* playAlong)> metronomeSettings;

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
};

} // namespace kadenzo::test
