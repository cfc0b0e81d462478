/*
 * Assembles a guide page's sheet from the Content its subclass describes. build() turns the
 * optional bottom options into a block, has titledBody() place it under the title and text, puts
 * any overlay and back arrow in one layer, and hands it all to a new OnboardingSheetWidget. The
 * arrow and handleBackRequest() both end in the virtual back(), so a subclass overrides one method
 * for the two.
 */
#include "screens/onboarding/onboarding_page.h"

#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "utils/context/app_context.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// Holds one view over the card above the body's least height.
class AboveBodyLayer : public QWidget
{
public:
    AboveBodyLayer(QWidget* view, bool tallBody) : m_view(view), m_tallBody(tallBody)
    {
        view->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int windowWidth = appContext().root ? appContext().root->width() : width();
        const int bodyHeight = OnboardingSheetWidget::bodyMinimum(m_tallBody, windowWidth);
        // If bodyMinimum() gives 300, a layer 800 high leaves the view 500; a layer lower than the
        // body leaves it 0 rather than a negative height.
        m_view->setGeometry(0, 0, width(), std::max(0, height() - bodyHeight));
    }

private:
    QWidget* m_view;
    bool m_tallBody;
};
} // namespace

OnboardingPage::OnboardingPage(ModelRegistry& models, const QString& className, QWidget* parent)
    : QWidget(parent), m_models(models), m_onboarding(models.get<OnboardingModel>())
{
    setObjectName(className);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The request counts as handled even when back() is the empty default.
bool OnboardingPage::handleBackRequest()
{
    back();
    return true;
}

QWidget* OnboardingPage::titledBody(const QString& title, const QString& text, QWidget* bottom)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const bool narrowWindow = appContext().root && appContext().root->width() <= 375;
    column->setContentsMargins(24, narrowWindow ? 24 : 48, 24, 0);
    column->setSpacing(12);
    auto* titleLabel = new StyledLabel(Theme::TextStyle::headlineSmall);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setText(title);
    titleLabel->setColor(Theme::darkText);
    titleLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(titleLabel);
    // The test is isNull(), not isEmpty(), so an empty but non-null string still gets its label.
    if (!text.isNull())
    {
        auto* textLabel = new StyledLabel(Theme::TextStyle::bodyLarge);
        textLabel->setObjectName(QStringLiteral("text"));
        textLabel->setText(text);
        textLabel->setAlignment(Qt::AlignHCenter);
        column->addWidget(textLabel);
    }
    column->addStretch(1);
    if (bottom)
    {
        column->addWidget(bottom);
    }
    return body;
}

void OnboardingPage::build(Content content)
{
    // Lets build() run again: the old sheet goes together with its children. On the first call the
    // QPointer is null and delete does nothing.
    delete m_sheet;
    OnboardingSheetOptions options;
    options.header = content.header;
    options.reverse = content.reverse;
    options.tallBody = content.tallBody;
    OnboardingBottomWidget* bottom = nullptr;
    if (content.bottom)
    {
        // content was passed by value, so forcing pinned here leaves the caller's options
        // unchanged.
        content.bottom->pinned = true;
        bottom = new OnboardingBottomWidget(*content.bottom);
    }
    options.body = titledBody(content.title, content.text, bottom);
    if (content.backArrow || content.overlay)
    {
        QWidget* overlay = nullptr;
        if (content.overlay && content.overlayAboveBody)
        {
            overlay = new AboveBodyLayer(content.overlay, content.tallBody);
        }
        else
        {
            overlay = new QWidget();
        }
        if (content.overlay && !content.overlayAboveBody)
        {
            auto* fill = new QVBoxLayout(overlay);
            fill->setContentsMargins(0, 0, 0, 0);
            fill->addWidget(content.overlay);
        }
        if (content.backArrow)
        {
            // The arrow stays out of the layout, so its fixed 48 by 48 place holds while the
            // overlay stretches. back() is looked up at the press, so it reaches the subclass's
            // override even if build() ran in a constructor.
            auto* arrow = new TopBarIconButton(
                TopBarIconButton::Icon::back, [this] { back(); }, overlay);
            arrow->setObjectName(QStringLiteral("backButton"));
            arrow->setGeometry(8, 8, 48, 48);
            arrow->raise();
        }
        options.overlay = overlay;
    }
    m_sheet = new OnboardingSheetWidget(options, this);
    layout()->addWidget(m_sheet);
}

} // namespace kadenzo
