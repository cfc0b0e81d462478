#pragma once

#include "screens/onboarding/onboarding_page.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace kadenzo
{

class Clock;
class OnboardingVideoView;

// A playing-technique step of the guide for second-generation sticks: a
// looping instruction video, a centred title and text, Continue at the
// bottom and a back arrow. The continue event carries the whole seconds
// since the screen was created (on the guide's clock). The back arrow and
// the back request run the screen's back action; a step may go without the
// arrow and with a second button instead. UI thread.
class TechniqueVideoScreen : public OnboardingPage
{
    Q_OBJECT
public:
    OnboardingVideoView* video() const { return m_video; }
    QDateTime created() const { return m_created; }

protected:
    struct Setup
    {
        QString address;             // the video
        bool videoAboveBody = false; // over the card above the body, else in the header
        QString title;
        QString text;
        bool backArrow = true;
        // The bottom block's text button; none: an empty text.
        std::optional<QString> textTitle;
        std::function<void()> textAction;
    };
    TechniqueVideoScreen(ModelRegistry& models, const QString& className, QWidget* parent = nullptr);
    void setUp(const Setup& setup);

    // Whole seconds since the screen was created.
    int secondsShown() const;
    virtual void proceed() = 0;
    // The guide's clock.
    Clock& clock() const;

private:
    QDateTime m_created;
    OnboardingVideoView* m_video = nullptr;
};

} // namespace kadenzo
