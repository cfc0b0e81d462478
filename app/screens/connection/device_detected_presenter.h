#pragma once

#include <QFuture>

class QWidget;

namespace kadenzo
{

class ScreenFactory;

// Announces a newly detected electronic kit, one screen at a time. UI thread.
class DeviceDetectedPresenter
{
public:
    // On the root navigator (`context`'s navigator when there is none).
    // Completes when the screen has closed, or at once while one is open.
    // The screen leads on through the guide's pages made with `screens`.
    static QFuture<void> presentScreen(QWidget* context, ScreenFactory& screens);
    static bool isShown();
};

} // namespace kadenzo
