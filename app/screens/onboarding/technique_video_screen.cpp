/*
 * Builds one step of the guide from a Setup: it opens the video, puts it in the header or over the
 * card, and hands the texts and button actions to the base page through build(). The constructor
 * stamps the creation time and secondsShown() measures from it; both read clock(), so the two ends
 * of the measurement agree.
 */
#include "screens/onboarding/technique_video_screen.h"

#include "models/state/onboarding_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_video_view.h"
#include "services/clock/clock.h"
#include "utils/styles/localization_extension.h"

#include <QPainter>

namespace kadenzo
{

namespace
{
// The card's top under the video: one plain fill, the card's own white.
class PlainFill : public QWidget
{
public:
    PlainFill() { setObjectName(QStringLiteral("plainHeader")); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};
} // namespace

TechniqueVideoScreen::TechniqueVideoScreen(ModelRegistry& models, const QString& className, QWidget* parent)
    : OnboardingPage(models, className, parent)
{
    // Taken in the body, after the base class is constructed, because clock() looks at the base's
    // m_onboarding.
    m_created = clock().now();
}

Clock& TechniqueVideoScreen::clock() const
{
    // Without an onboarding model the system clock serves instead, so callers get a clock either
    // way.
    return m_onboarding ? m_onboarding->clock() : systemClock();
}

int TechniqueVideoScreen::secondsShown() const
{
    return OnboardingFlow::wholeSeconds(m_created, clock().now());
}

void TechniqueVideoScreen::setUp(const Setup& setup)
{
    m_video = new OnboardingVideoView(setup.videoAboveBody ? OnboardingVideoView::Fit::cover
                                                           : OnboardingVideoView::Fit::contain);
    m_video->open(setup.address);
    Content content;
    content.title = setup.title;
    content.text = setup.text;
    content.backArrow = setup.backArrow;
    if (setup.videoAboveBody)
    {
        content.header = new PlainFill();
        content.overlay = m_video;
        content.overlayAboveBody = true;
    }
    else
    {
        content.header = m_video;
    }
    OnboardingBottomOptions bottom;
    bottom.primaryTitle = AppLocalization::instance().continueButton();
    // The virtual call is made on the press, long after construction, and so reaches the
    // subclass's proceed().
    bottom.primaryAction = [this] { proceed(); };
    bottom.textTitle = setup.textTitle;
    bottom.textAction = setup.textAction;
    content.bottom = bottom;
    build(content);
}

} // namespace kadenzo
