#pragma once

#include <QObject>

#include <memory>

namespace kadenzo
{

// A per-frame callback with its own monotonic clock: `frame()` comes once
// per display frame while the ticker is started. The app's ticker runs on
// Qt's animation timer (about 60 Hz); tests step a manual one. UI thread.
class FrameTicker : public QObject
{
    Q_OBJECT
public:
    explicit FrameTicker(QObject* parent = nullptr);
    ~FrameTicker() override;

    // Milliseconds since an arbitrary start; never goes back.
    virtual double nowMs() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void frame();
};

// The app's ticker: Qt's animation timer and a steady clock.
std::unique_ptr<FrameTicker> createAnimationFrameTicker();

} // namespace kadenzo
