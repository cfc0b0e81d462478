#pragma once

#include <QFuture>

#include <memory>

class QWidget;

namespace kadenzo
{

class ScreenFactory;

// Announces a newly detected electronic kit, one screen at a time: the
// shell's screen factory holds the one presenter. UI thread.
class DeviceDetectedPresenter
{
public:
    DeviceDetectedPresenter();

    // On the root navigator (`context`'s navigator when there is none).
    // Completes when the screen has closed, or at once while one is open.
    // The screen leads on through the guide's pages made with `screens`.
    QFuture<void> presentScreen(QWidget* context, ScreenFactory& screens);
    bool isShown() const { return *m_open; }

private:
    // Whether its screen is open; shared with the screen's callbacks, which
    // may outlive the presenter.
    std::shared_ptr<bool> m_open;
};

} // namespace kadenzo
