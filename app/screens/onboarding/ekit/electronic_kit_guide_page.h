#pragma once

#include "screens/onboarding/onboarding_help_button.h"
#include "screens/onboarding/onboarding_page.h"

#include <functional>
#include <optional>

namespace kadenzo
{

class ScreenFactory;

// The frame every page of the electronic-kit connection guide shares: the
// onboarding sheet with the page's picture on top, the centred title and
// description over the pinned button block (the primary button and, where
// the page has one, a text button), the back arrow at the top left, which
// pops the page, and the help button with the page's source at the top
// right. Moves between the guide's pages are modal cross-dissolves. UI thread.
class ElectronicKitGuidePage : public OnboardingPage
{
    Q_OBJECT
public:
    struct Button
    {
        QString title;
        std::function<void()> action;
    };
    struct Fields
    {
        ElectronicKitHelpSource help = ElectronicKitHelpSource::cable1;
        QString picture;
        QString title;
        QString description;
        Button primary;
        std::optional<Button> second;
    };

    OnboardingHelpButton* helpButton() const { return m_help; }

protected:
    ElectronicKitGuidePage(ModelRegistry& models, ScreenFactory& screens, const QString& className,
                           QWidget* parent = nullptr);

    // Builds the page; called once by each page's constructor.
    void buildGuidePage(Fields fields);
    void back() override;
    void resizeEvent(QResizeEvent* event) override;

    // Pushes `next` over this page, or replaces this page by it.
    void pushNext(QWidget* next);
    void replaceBy(QWidget* next);

    // Opens the pages that follow and the connection screen.
    ScreenFactory& m_screens;

private:
    OnboardingHelpButton* m_help = nullptr;
};

} // namespace kadenzo
