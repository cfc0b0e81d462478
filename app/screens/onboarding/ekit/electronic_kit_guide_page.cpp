/*
 * Turns a record of texts, picture and actions into a finished onboarding page, and gives derived
 * pages their moves to the next one. The constructor builds nothing; a derived constructor fills
 * the record and then calls buildGuidePage(). Until that call there is no help button, which
 * resizeEvent() allows for.
 */
#include "screens/onboarding/ekit/electronic_kit_guide_page.h"

#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_picture.h"
#include "widgets/navigation/navigator.h"

namespace kadenzo
{

ElectronicKitGuidePage::ElectronicKitGuidePage(ModelRegistry& models, ScreenFactory& screens,
                                               const QString& className, QWidget* parent)
    : OnboardingPage(models, className, parent), m_screens(screens)
{
}

void ElectronicKitGuidePage::buildGuidePage(Fields fields)
{
    Content content;
    content.header = new OnboardingPicture(fields.picture, OnboardingPicture::Fit::cover);
    content.title = fields.title;
    content.text = fields.description;
    OnboardingBottomOptions bottom;
    bottom.primaryTitle = fields.primary.title;
    bottom.primaryAction = std::move(fields.primary.action);
    // A page without a second button leaves the text button's options at their defaults.
    if (fields.second)
    {
        bottom.textTitle = fields.second->title;
        bottom.textAction = std::move(fields.second->action);
    }
    content.bottom = bottom;
    content.backArrow = true;
    build(std::move(content));
    // Created after the sheet so that it lies above it. The position uses the width of the moment,
    // and resizeEvent() corrects it later.
    m_help = new OnboardingHelpButton(fields.help, this);
    m_help->move(width() - m_help->width(), 0);
    m_help->raise();
}

void ElectronicKitGuidePage::back()
{
    // Outside a navigator there is nothing to pop, and the request is ignored.
    if (Navigator* navigator = Navigator::of(this))
    {
        navigator->pop();
    }
}

void ElectronicKitGuidePage::resizeEvent(QResizeEvent* event)
{
    OnboardingPage::resizeEvent(event);
    if (m_help)
    {
        m_help->move(width() - m_help->width(), 0);
        m_help->raise();
    }
}

void ElectronicKitGuidePage::pushNext(QWidget* next)
{
    OnboardingFlow::pushOver(this, next);
}

void ElectronicKitGuidePage::replaceBy(QWidget* next)
{
    OnboardingFlow::replaceWith(this, next);
}

} // namespace kadenzo
