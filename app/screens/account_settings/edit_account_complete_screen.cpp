/*
 * Shows the result of a finished account change and offers the ways off the page. Title, text and
 * the optional log-in button depend on the EditProfileType. Both buttons first return to the root
 * page; one then opens the login page as a modal, the other selects the first tab.
 */
#include "screens/account_settings/edit_account_complete_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/tab_bar_model.h"
#include "screens/account/login_screen.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/checkmark_animation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

EditAccountCompleteScreen::EditAccountCompleteScreen(ModelRegistry& models, const AccountServices& account,
                                                     EditProfileType type, QWidget* parent)
    : AccountPage(QStringLiteral("EditAccountCompleteScreen"), completeTitle(type), false, parent),
      m_models(models), m_account(account),
      m_done(new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                               AppLocalization::instance().doneTitle()))
{
    auto* body = new StyledLabel(Theme::TextStyle::bodyLarge);
    body->setObjectName(QStringLiteral("completeText"));
    body->setText(completeText(type));
    body->setColor(Theme::darkText);
    body->setAlignment(Qt::AlignHCenter);

    column()->setContentsMargins(16, 0, 16, 16);
    column()->setSpacing(0);
    column()->addSpacing(32);
    column()->addWidget(new CheckmarkAnimationWidget(), 0, Qt::AlignHCenter);
    column()->addSpacing(44);
    column()->addWidget(body);
    column()->addSpacing(44);
    // No title means no button: after a deletion m_logIn keeps its null from the header, and
    // logInButton() passes that on to callers.
    if (const std::optional<QString> title = completeButtonTitle(type))
    {
        m_logIn = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, *title);
        m_logIn->setObjectName(QStringLiteral("completeLogInButton"));
        m_logIn->setOnPressed(
            [this]
            {
                Navigator* navigator = Navigator::of(this);
                if (!navigator)
                {
                    return;
                }
                // Popping first puts the login page directly above the root, so closing it does
                // not lead back to this finished page.
                navigator->popToFirst();
                PushOptions options;
                options.showModal = true;
                navigator->push(new LoginScreen(m_account), options);
            });
        column()->addWidget(m_logIn);
        column()->addSpacing(16);
    }
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_done->setOnPressed(
        [this]
        {
            // Taken out of the page before popToFirst() removes it from the stack, so the lines
            // after the pop need nothing from this.
            ModelRegistry& registry = m_models;
            if (Navigator* navigator = Navigator::of(this))
            {
                navigator->popToFirst();
            }
            // Runs even when no navigator was found; only a missing tab model leaves the tab as it
            // is.
            if (auto* tabs = registry.get<TabBarModel>())
            {
                tabs->changeSelectedTabBar(0);
            }
        });
    column()->addWidget(m_done);
    column()->addStretch();
}

} // namespace kadenzo
