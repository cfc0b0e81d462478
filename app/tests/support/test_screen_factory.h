#pragma once

#include "widgets/navigation/screen_factory.h"

#include <QFuture>

#include <functional>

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
};

} // namespace kadenzo::test
