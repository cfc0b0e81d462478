#pragma once

#include <QFuture>

class QWidget;

namespace kadenzo
{

// Announces a newly detected electronic kit, one screen at a time. UI thread.
class DeviceDetectedPresenter
{
public:
    // On the root navigator (`context`'s navigator when there is none).
    // Completes when the screen has closed, or at once while one is open.
    static QFuture<void> presentScreen(QWidget* context);
    static bool isShown();
};

} // namespace kadenzo
