/*
 * Stacks a primary button, a text button and a spacer, and lets the owner swap the buttons' titles
 * and actions later. The primary button's handler is installed once and looks up the stored action
 * at press time, while the text button's handler is set or cleared together with its action. Each
 * resize picks the spacer's height anew.
 */
#include "widgets/survey/survey_bottom_block.h"

#include "utils/theme.h"
#include "widgets/kadenzo_button.h"
#include "widgets/pressable_text.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace kadenzo
{

SurveyBottomBlock::SurveyBottomBlock(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("surveyBottomBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_primary = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, {}, this);
    m_primary->setObjectName(QStringLiteral("surveyMainButton"));
    m_primary->setOnPressed(
        [this]
        {
            if (m_primaryAction)
            {
                // Runs a copy, because an action that calls setPrimary replaces m_primaryAction
                // and would otherwise destroy the closure while it executes.
                const std::function<void()> action = m_primaryAction;
                action();
            }
        });
    column->addWidget(m_primary);
    column->addSpacing(10);
    m_text = new PressableText({}, this);
    m_text->setObjectName(QStringLiteral("surveyTextButton"));
    m_text->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_text->setColor(Theme::text);
    m_text->setFixedHeight(QFontMetrics(Theme::font(Theme::TextStyle::titleSmall)).height() + 8);
    column->addWidget(m_text);
    m_bottomSpace = new QWidget(this);
    m_bottomSpace->setFixedHeight(36);
    column->addWidget(m_bottomSpace);
}

void SurveyBottomBlock::setPrimary(const QString& title, bool enabled, std::function<void()> action)
{
    m_primary->setTitle(title);
    m_primary->setButtonEnabled(enabled);
    m_primaryAction = std::move(action);
}

void SurveyBottomBlock::setText(const QString& title, std::function<void()> action)
{
    m_text->setText(title);
    m_textAction = std::move(action);
    if (m_textAction)
    {
        m_text->setAction(
            [this]
            {
                // Copied for the same reason: the action may call setText and replace itself.
                const std::function<void()> action = m_textAction;
                action();
            });
    }
    else
    {
        // Clearing the handler keeps a press from calling an empty std::function, which would
        // throw.
        m_text->setAction({});
    }
}

void SurveyBottomBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* view = window();
    // Measures the whole window, not this block: a width of 376 gives 36, 375 gives 18.
    m_bottomSpace->setFixedHeight(view && view->width() > 375 ? 36 : 18);
}

} // namespace kadenzo
