/*
 * Builds a column of primary button, gap, text button and bottom gap, and lets both buttons be
 * given new titles and actions later. The constructor sends its options through the same setters
 * that callers use. Presses go through small handlers that read the stored action at that moment,
 * so replacing the primary action needs no new handler. The bottom gap is worked out at
 * construction and again on each resize of the block.
 */
#include "widgets/page/onboarding_bottom_widget.h"

#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace kadenzo
{

OnboardingBottomWidget::OnboardingBottomWidget(OnboardingBottomOptions options, QWidget* parent)
    : QWidget(parent), m_primary(new KadenzoButton(options.blackStyle ? KadenzoButtonStyle::primaryBlack
                                                                      : KadenzoButtonStyle::primary,
                                                   KadenzoButtonSize::regular, {})),
      m_text(new PressableText()), m_bottomGap(new QWidget()), m_pinned(options.pinned)
{
    setObjectName(QStringLiteral("OnboardingBottomWidget"));
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    m_primary->setOnPressed(
        [this]
        {
            // A copy: the action may set the buttons of the next page.
            if (const std::function<void()> action = m_primaryAction)
            {
                action();
            }
        });
    m_text->setObjectName(QStringLiteral("textButton"));
    m_text->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_text->setColor(Theme::text);
    if (options.textMargin > 0)
    {
        // Line height plus the margin on both sides: a line of 20 with a margin of 4 gives 28.
        m_text->setFixedHeight(QFontMetrics(Theme::font(Theme::TextStyle::titleSmall)).height() +
                               2 * options.textMargin);
    }
    setPrimary(options.primaryTitle, options.primaryEnabled, std::move(options.primaryAction));
    // A missing title becomes an empty text, and the text button still keeps its place in the
    // column.
    setText(options.textTitle.value_or(QString()), std::move(options.textAction));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_primary);
    column->addSpacing(10);
    column->addWidget(m_text);
    column->addWidget(m_bottomGap);
    updateBottomGap();
}

void OnboardingBottomWidget::setPrimary(const QString& title, bool enabled, std::function<void()> action)
{
    m_primary->setTitle(title);
    m_primary->setButtonEnabled(enabled);
    m_primaryAction = std::move(action);
}

void OnboardingBottomWidget::setText(const QString& title, std::function<void()> action)
{
    m_text->setText(title);
    m_textAction = std::move(action);
    if (!m_textAction)
    {
        // The button's own handler is cleared too, instead of leaving one that finds nothing to
        // call.
        m_text->setAction({});
        return;
    }
    m_text->setAction(
        [this]
        {
            // Copied before the call, because the action may call `setText` and so replace the
            // stored function while it is running.
            if (const std::function<void()> action = m_textAction)
            {
                action();
            }
        });
}

void OnboardingBottomWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateBottomGap();
}

void OnboardingBottomWidget::updateBottomGap()
{
    // The app's root is the window the user sees; outside the app, this widget's own.
    const QWidget* view = appContext().root ? appContext().root.data() : window();
    // The limit itself counts as narrow: a width of 375 gives 18, 376 gives 36.
    m_bottomGap->setFixedHeight(view && view->width() > 375 ? 36 : 18);
}

// The returned layer has no parent yet, so the caller has to place or delete it. Its layout makes
// `block` and `above` children of the layer, and they are deleted with it. `block` must not be
// null; `above` may be.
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
    // The stretch takes the spare height, which keeps `above` at the top and the block at the
    // bottom.
    column->addStretch(1);
    column->addWidget(block);
    return layer;
}

} // namespace kadenzo
