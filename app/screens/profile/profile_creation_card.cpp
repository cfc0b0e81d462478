/*
 * Builds a column of heading, text and two actions, then paints a rounded card behind it. Both
 * actions ask the screen factory for a page and hand it to openModal, which pushes it from this
 * widget. The factory is held by reference and used at each tap, so it must outlive the card.
 * Texts are read once, in the constructor.
 */
#include "screens/profile/profile_creation_card.h"

#include "app_localizations.h"
#include "services/analytics/account_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/styled_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
const QString kAccountLocation = QStringLiteral("SignUpLocation.account");

// Prefers the app context's texts and falls back to English ones when the context has none, so the
// card can be built before localizations are set. The fallback is created on the first call and
// kept for the program's run, which keeps the returned reference valid.
const AppLocalizations& cardTexts()
{
    static const std::unique_ptr<AppLocalizations> english =
        lookupAppLocalizations(QLocale(QLocale::English));
    const AppLocalizations* current = appContext().localizations();
    return current ? *current : *english;
}
} // namespace

ProfileCreationCard::ProfileCreationCard(ScreenFactory& screens, QWidget* parent)
    : QWidget(parent), m_screens(screens)
{
    setObjectName(QStringLiteral("ProfileCreationCard"));
    const AppLocalizations& texts = cardTexts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    auto* heading = new StyledLabel(Theme::TextStyle::headlineSmall);
    heading->setAlignment(Qt::AlignHCenter);
    heading->setText(texts.joinNowTitle());
    column->addWidget(heading);
    auto* description = new StyledLabel(Theme::TextStyle::bodyMedium);
    description->setAlignment(Qt::AlignHCenter);
    description->setText(texts.createAccountDescription());
    column->addWidget(description);
    column->addSpacing(4);
    m_create = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                 texts.createAccountTitle());
    m_create->setObjectName(QStringLiteral("createAccountButton"));
    m_create->setOnPressed([this] { createAccount(); });
    column->addWidget(m_create);
    m_logIn = new PressableText(texts.logInButtonTitle());
    m_logIn->setObjectName(QStringLiteral("logInButton"));
    m_logIn->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_logIn->setColor(Theme::text);
    m_logIn->setMinimumHeight(40);
    m_logIn->setAction([this] { logIn(); });
    column->addWidget(m_logIn);
}

void ProfileCreationCard::createAccount()
{
    openModal(m_screens.createAccountScreen());
}

void ProfileCreationCard::logIn()
{
    // Logged before the page is asked for, so the tap counts even when no page comes back.
    AccountAnalytics::logInTapped(kAccountLocation, appContext().analytics());
    openModal(m_screens.createLoginScreen());
}

void ProfileCreationCard::openModal(QWidget* page)
{
    // A factory that returns null makes the tap do nothing.
    if (!page)
    {
        return;
    }
    PushOptions options;
    options.showModal = true;
    KadenzoNavigator::push(this, page, options);
}

void ProfileCreationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Only the rounded shape is filled, so the parent shows through at the corners.
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(path, Theme::card);
}

} // namespace kadenzo
