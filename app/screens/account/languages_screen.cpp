/*
 * Shows the language picker and carries a choice through to freshly loaded data. A picked name
 * goes to chooseLanguage, which maps it back to a code, stores the locale, passes the code to the
 * API client and then starts a reload. setLoading brackets that work and calls rebuild, which
 * refills the texts, the picker and the progress widgets; a language change event calls it too.
 * The order matters: the model and the client get the new language before the reload starts.
 */
#include "screens/account/languages_screen.h"

#include "models/enums/language_type.h"
#include "models/state/language_model.h"
#include "models/state/user_model.h"
#include "services/analytics/account_analytics.h"
#include "services/api/api_client.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "widgets/account/account_services.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcLanguages, "kadenzo.settings.language")

QStringList languageNames()
{
    QStringList names;
    for (const QString& code : LanguageContent::codes())
    {
        // The names come out in the order of the codes, worded in the app's current language, so
        // the list has to be built again after a change of language. chooseLanguage finds a code
        // by making the same displayName call; a name made differently here would match nothing.
        names.append(LanguageContent::displayName(QLocale(code), appContext().texts()));
    }
    return names;
}
} // namespace

LanguagesScreen::LanguagesScreen(LanguageModel& language, const AccountServices& account, QWidget* parent)
    : QWidget(parent), m_language(&language), m_account(account),
      m_description(new StyledLabel(Theme::TextStyle::bodyMedium)),
      m_picker(new KadenzoPicker({}, {}, [this](const QString& name) { chooseLanguage(name); })),
      m_spinner(new KadenzoProgressIndicator(36)),
      m_loadingText(new StyledLabel(Theme::TextStyle::bodyMedium))
{
    setObjectName(QStringLiteral("LanguagesScreen"));
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    m_description->setObjectName(QStringLiteral("languagesDescription"));
    m_description->setColor(Theme::text);
    m_picker->setObjectName(QStringLiteral("languagePicker"));
    m_spinner->setObjectName(QStringLiteral("languageProgress"));
    m_loadingText->setObjectName(QStringLiteral("loadingLanguage"));
    m_loadingText->setColor(Theme::text);
    m_loadingText->setAlignment(Qt::AlignHCenter);
    m_spinner->hide();
    m_loadingText->hide();
    column->addWidget(m_description);
    column->addWidget(m_picker);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_loadingText);
    column->addStretch();

    PageScaffoldOptions options;
    options.title = AppLocalization::instance().languagesTitle();
    m_scaffold = new PageScaffold(body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // Needs the scaffold and the widgets above to exist, because rebuild uses them without
    // checking for null.
    rebuild();
}

QString LanguagesScreen::shownName() const
{
    // A model that has gone counts as no stored choice, and the name then follows from the
    // system's UI languages.
    const std::optional<QLocale> chosen = m_language ? m_language->locale() : std::nullopt;
    return LanguageContent::displayName(resolveAppLocale(chosen, QLocale::system().uiLanguages()),
                                        appContext().texts());
}

void LanguagesScreen::chooseLanguage(const QString& name)
{
    if (!m_language || m_loading)
    {
        return;
    }
    // Only a stored choice counts as current. With none stored, picking the language already shown
    // still goes on and gets stored.
    const std::optional<QLocale>& current = m_language->locale();
    if (current && LanguageContent::displayName(*current, appContext().texts()) == name)
    {
        return;
    }
    std::optional<QLocale> chosen;
    for (const QString& code : LanguageContent::codes())
    {
        if (LanguageContent::displayName(QLocale(code), appContext().texts()) == name)
        {
            chosen = QLocale(code);
            break;
        }
    }
    if (!chosen)
    {
        qCWarning(lcLanguages) << "no language is called" << name;
        return;
    }
    // Copied before updateLocale, since the model gives the new code afterwards and the analytics
    // event needs both.
    const std::optional<QString> previous = m_language->languageCode();
    // Loading starts before the model changes, so a rebuild caused by the new language already
    // shows progress, and a second choice is turned away.
    setLoading(true);
    m_language->updateLocale(chosen);
    const std::optional<QString> code = m_language->languageCode();
    if (!code)
    {
        setLoading(false);
        return;
    }
    AccountAnalytics::updateLanguageTapped(previous, *code, appContext().analytics());
    if (ApiClient* api = AccountPages::api(m_account))
    {
        api->setLanguage(*code);
    }

    SecurityApiService* security = m_account.security;
    if (!security)
    {
        qCWarning(lcLanguages) << "no account service to reload the data with";
        setLoading(false);
        return;
    }
    const AccountModels models = AccountPages::models(m_account);
    const UserModel* user = AccountPages::userModel(m_account);
    // A missing user model counts as not verified and leads to the signed-out reload, which is
    // given just the course model.
    const bool verified = user && user->hasVerifiedUser();
    QFuture<void> reload =
        verified ? security->fetchUserData(models, false) : security->fetchAllDataSignedOut(models.courses);
    whenFinished(
        this, reload, [this] { setLoading(false); },
        [this](std::exception_ptr)
        {
            // The reload's own handling has run; this page only stops waiting.
            qCInfo(lcLanguages) << "the data in the new language could not be loaded";
            setLoading(false);
        });
}

void LanguagesScreen::setLoading(bool loading)
{
    // A repeated call must stop here: a second true would find the back control already hidden and
    // record m_backWasShown as false, and the final false would then leave it hidden.
    if (m_loading == loading)
    {
        return;
    }
    m_loading = loading;
    if (QWidget* back = m_scaffold->leadingControl())
    {
        if (loading)
        {
            // isHidden tells whether the control itself was hidden, whereas isVisible would also
            // be false while the page is not yet on screen.
            m_backWasShown = !back->isHidden();
            back->hide();
        }
        else
        {
            back->setVisible(m_backWasShown);
        }
    }
    rebuild();
}

void LanguagesScreen::rebuild()
{
    const AppLocalizations& texts = AppLocalization::instance();
    if (m_scaffold->titleLabel())
    {
        m_scaffold->titleLabel()->setText(texts.languagesTitle());
    }
    m_description->setText(texts.languagesDescription());
    m_picker->setItems(languageNames(), shownName());
    m_spinner->setVisible(m_loading);
    m_loadingText->setVisible(m_loading);
    m_loadingText->setText(texts.loadingLanguage(shownName()));
}

void LanguagesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
    {
        rebuild();
    }
}

} // namespace kadenzo
