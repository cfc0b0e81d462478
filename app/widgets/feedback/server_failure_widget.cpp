/*
 * Stacks a message label over a retry button and runs the page's callback when the button is
 * pressed. setFailure() turns an error into the label's text and does not show or hide the widget.
 */
#include "widgets/feedback/server_failure_widget.h"

#include "app_localizations.h"
#include "services/api/api_error.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

// The label and the button start without a parent; adding them to the layout makes this widget
// their owner. The button's text is read once, here.
ServerFailureWidget::ServerFailureWidget(std::function<void()> retry, QWidget* parent)
    : QWidget(parent), m_onRetry(std::move(retry)), m_message(new StyledLabel(Theme::TextStyle::bodyLarge)),
      m_retry(new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::small,
                                localizations(this).retryButton()))
{
    setObjectName(QStringLiteral("serverFailure"));
    m_message->setObjectName(QStringLiteral("serverFailureMessage"));
    m_message->setAlignment(Qt::AlignHCenter);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setOnPressed(
        [this]
        {
            if (m_onRetry)
            {
                m_onRetry();
            }
        });
    auto* layout = new QVBoxLayout(this);
    // Tight: the chapter's level panel gives it the room of its hint.
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(6);
    layout->addWidget(m_message);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
}

void ServerFailureWidget::setFailure(std::exception_ptr error)
{
    // The text is resolved now and the error is not stored here, so a later change of language
    // needs a new call.
    m_message->setText(ApiError::userMessage(error, appContext().texts()));
}

QString ServerFailureWidget::message() const
{
    return m_message->text();
}

} // namespace kadenzo
