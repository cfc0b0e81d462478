#pragma once

#include "screens/onboarding/onboarding_sheet_widget.h"
#include "widgets/navigation/back_request_handler.h"
#include "widgets/page/onboarding_bottom_widget.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ModelRegistry;
class OnboardingModel;
class OnboardingSheetWidget;

// The common shape of the guide's set-up screens: a sheet with a header
// picture, a body with a centred title and text over a pinned bottom block,
// and an optional back arrow at the top left. The back request runs the
// screen's back action. UI thread.
class OnboardingPage : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    bool handleBackRequest() override;

    OnboardingSheetWidget* sheet() const { return m_sheet; }

    // The body: the title (and the text, when not null) centred from 48
    // below the top (24 in a window at most 375 wide), the block at the bottom.
    static QWidget* titledBody(const QString& title, const QString& text, QWidget* bottom);

protected:
    OnboardingPage(ModelRegistry& models, const QString& className, QWidget* parent = nullptr);

    struct Content
    {
        QWidget* header = nullptr;
        QString title;
        QString text;
        std::optional<OnboardingBottomOptions> bottom;
        QWidget* overlay = nullptr; // under the back arrow
        // The overlay covers only the card above the body's least height
        // instead of the whole card.
        bool overlayAboveBody = false;
        bool backArrow = false;
        bool reverse = false;
        bool tallBody = false;
    };
    void build(Content content);
    // The back arrow's and the back request's action; none by default.
    virtual void back() {}

    ModelRegistry& m_models;
    QPointer<OnboardingModel> m_onboarding;
    QPointer<OnboardingSheetWidget> m_sheet;
};

} // namespace kadenzo
