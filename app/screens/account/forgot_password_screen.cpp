/*
 * Runs the password reset as three steps inside one page: address, new password, then the mailed
 * code. Each step reports back through a callback, and showStep() swaps in the widget for the next
 * one and moves the indicator along. The verification id from the first step is kept in m_vid and
 * serves both later steps. After the code is accepted, the completion page is pushed on top and
 * given this page to close.
 */
#include "screens/account/forgot_password_screen.h"

#include "screens/account/forgot_password_complete_screen.h"
#include "screens/account/forgot_password_email_screen.h"
#include "screens/account/forgot_password_reset_screen.h"
#include "utils/styles/localization_extension.h"
#include "widgets/account/account_services.h"
#include "widgets/account/forgot_password_step_widget.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

ForgotPasswordScreen::ForgotPasswordScreen(const AccountServices& account, const QString& email,
                                           QWidget* parent)
    : AccountPage(QStringLiteral("ForgotPasswordScreen"), AppLocalization::instance().forgotPasswordTitle(),
                  true, parent),
      m_account(account), m_email(email), m_indicator(new ForgotPasswordStepWidget())
{
    column()->setContentsMargins(0, 0, 0, 0);
    column()->setSpacing(0);
    column()->addWidget(m_indicator);
    showStep(ForgotPasswordStep::enterEmail);
}

void ForgotPasswordScreen::vidReceived(const QString& vid)
{
    // An answer counts only while its own step is showing. A second id that arrives during the
    // new-password step neither overwrites m_vid nor rebuilds the step and loses what was typed.
    if (m_step != ForgotPasswordStep::enterEmail)
    {
        return;
    }
    // Stored before showStep(), which reads m_vid while it builds the next step.
    m_vid = vid;
    showStep(ForgotPasswordStep::resetPassword);
}

void ForgotPasswordScreen::passwordChanged()
{
    if (m_step != ForgotPasswordStep::resetPassword)
    {
        return;
    }
    showStep(ForgotPasswordStep::verifyEmail);
}

// Called once the code is accepted. The step does not change here; this page stays open beneath
// the completion page, which closes both.
void ForgotPasswordScreen::verifiedEmail()
{
    if (!isOpen())
    {
        return;
    }
    PushOptions options;
    options.showModal = true;
    options.refusesBack = true;
    KadenzoNavigator::push(this, new ForgotPasswordCompleteScreen(this), options);
}

// The one place that changes m_step, so the step, the indicator and the visible widget move
// together. The new step is fully built before the old one is taken out.
void ForgotPasswordScreen::showStep(ForgotPasswordStep step)
{
    m_step = step;
    m_indicator->setStep(step);
    QWidget* next = nullptr;
    switch (step)
    {
    case ForgotPasswordStep::enterEmail:
        next = new ForgotPasswordEmailScreen(m_account.security, m_email,
                                             [this](const QString& vid) { vidReceived(vid); });
        break;
    case ForgotPasswordStep::resetPassword:
        next = new ForgotPasswordResetScreen(m_account.security, m_vid.value_or(QString()),
                                             [this] { passwordChanged(); });
        break;
    case ForgotPasswordStep::verifyEmail:
    {
        VerifyAccountWidget::Options options;
        options.vid = m_vid.value_or(QString());
        options.type = VerifyAccountType::forgotPassword;
        // The success callback is stored in the widget's options and may run after this page is
        // gone; the QPointer makes it do nothing then.
        QPointer<ForgotPasswordScreen> self(this);
        options.onSuccess = [self]
        {
            if (self)
            {
                self->verifiedEmail();
            }
            // The callback has to return a future. Pushing the completion page leaves nothing to
            // wait for, so it is already finished.
            return QtFuture::makeReadyFuture();
        };
        next = new VerifyAccountWidget(m_account, std::move(options));
        break;
    }
    }
    // The step's frame: 16 pixels each side.
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("stepContent"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(next);
    // The first call comes from the constructor, when there is no earlier frame to remove.
    if (m_frame)
    {
        // removeWidget() only takes the frame out of the layout; it stays a child of the page. It
        // therefore has to be hidden too, or it would remain visible until the deferred deletion.
        column()->removeWidget(m_frame);
        // The old step may be inside one of its own callbacks.
        m_frame->hide();
        m_frame->deleteLater();
    }
    m_content = next;
    m_frame = frame;
    column()->addWidget(frame, 1);
}

} // namespace kadenzo
