/*
 * Builds the two-button block that ends a guide page and can wrap it in a layer that keeps it at
 * the bottom. The options are used up in the constructor; of them only the pinned flag is stored,
 * which pinnedLayer() reads to choose the side margins.
 */
#include "screens/onboarding/onboarding_bottom_widget.h"

#include "utils/app_context.h"
#include "utils/theme.h"
#include "widgets/kadenzo_button.h"
#include "widgets/pressable_text.h"

#include <QVBoxLayout>

namespace kadenzo
{

OnboardingBottomWidget::OnboardingBottomWidget(OnboardingBottomOptions options, QWidget* parent)
    : QWidget(parent), m_primary(new KadenzoButton(options.blackStyle ? KadenzoButtonStyle::primaryBlack
                                                                      : KadenzoButtonStyle::primary,
                                                   KadenzoButtonSize::regular, options.primaryTitle)),
      m_text(new PressableText(options.textTitle.value_or(QString()))), m_pinned(options.pinned)
{
    setObjectName(QStringLiteral("OnboardingBottomWidget"));
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    m_primary->setButtonEnabled(options.primaryEnabled);
    // options is the constructor's own copy, so its callbacks can be moved out without touching
    // the caller's.
    m_primary->setOnPressed(std::move(options.primaryAction));
    m_text->setObjectName(QStringLiteral("textButton"));
    m_text->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_text->setColor(Theme::text);
    if (options.textAction)
    {
        m_text->setAction(std::move(options.textAction));
    }
    // With no root window a width of 1000 is assumed, which leads to the 36 gap.
    const int windowWidth = appContext().root ? appContext().root->width() : 1000;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, windowWidth > 375 ? 36 : 18);
    column->setSpacing(0);
    column->addWidget(m_primary);
    column->addSpacing(10);
    column->addWidget(m_text);
}

// The layer is returned without a parent, so the caller has to place or delete it; its layout
// makes both widgets its children. block must not be null, above may be.
QWidget* OnboardingBottomWidget::pinnedLayer(OnboardingBottomWidget* block, QWidget* above)
{
    auto* layer = new QWidget();
    auto* column = new QVBoxLayout(layer);
    column->setContentsMargins(block->pinned() ? 20 : 0, 0, block->pinned() ? 20 : 0, 0);
    column->setSpacing(0);
    if (above)
    {
        column->addWidget(above);
    }
    column->addStretch(1);
    column->addWidget(block);
    return layer;
}

} // namespace kadenzo
