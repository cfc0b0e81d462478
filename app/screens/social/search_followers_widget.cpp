/*
 * Shows the people search as one scrolling column whose list has two sources: the search results
 * when the model holds a query, the suggestions otherwise. The follow model is the shared state,
 * and hasQuery() picks the source for showing, paging and refreshing alike. Each change signal of
 * the model leads to follow(), which hands the heading and the profiles to the section widget. The
 * end of the scroll leads to fetchMore(), the pull gesture to refresh().
 */
#include "screens/social/search_followers_widget.h"

#include "models/state/follow_model.h"
#include "screens/social/follow_headings.h"
#include "screens/social/follow_section_widget.h"
#include "screens/social/social_scroll_area.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/localization_utils.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/feedback/kadenzo_refresh_indicator.h"
#include "widgets/page/styled_label.h"

#include <QUrl>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// Starts nothing itself: it attaches empty handlers to a running future, so a failed request is
// dropped without a message.
void quietly(QObject* owner, QFuture<void> future)
{
    whenFinished(
        owner, std::move(future), [] {}, [](std::exception_ptr) {});
}
} // namespace

SearchFollowersWidget::SearchFollowersWidget(FollowModel& model, ScreenFactory& screens, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("searchFollowers"));
    const AppLocalizations& texts = AppLocalization::instance();
    auto* heading = new StyledLabel(Theme::TextStyle::titleLarge, this);
    heading->setObjectName(QStringLiteral("connectAndInviteHeading"));
    heading->setText(texts.connectAndInviteTitle());
    heading->setColor(Theme::darkText);

    m_scroll = new SocialScrollArea([this] { fetchMore(); });
    auto* description = new StyledLabel(Theme::TextStyle::bodyMedium);
    description->setObjectName(QStringLiteral("connectAndInviteDescription"));
    description->setText(texts.connectAndInviteDescription());
    description->setColor(Theme::text);
    m_invite =
        new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::small, texts.inviteTitle());
    m_invite->setObjectName(QStringLiteral("inviteButton"));
    m_invite->setOnPressed(
        []
        {
            // Keeps the part of the locale name before the underscore: "de_DE" gives "de".
            const QString language = appContext().locale().name().section(QLatin1Char('_'), 0, 0);
            FeedbackHelper::openOrShowAddress(
                QUrl(LocalizationUtils::getWebsiteBaseUrl(LocalizationUtils::websiteBaseUrl(), language)));
        });
    m_results = new FollowSectionWidget(m_model, screens, false);
    m_results->setObjectName(QStringLiteral("searchList"));
    auto* inviteRow = new QHBoxLayout();
    inviteRow->setContentsMargins(16, 0, 16, 8);
    inviteRow->addWidget(m_invite);
    auto* descriptionRow = new QHBoxLayout();
    descriptionRow->setContentsMargins(16, 0, 16, 12);
    descriptionRow->addWidget(description);
    m_scroll->column()->addLayout(descriptionRow);
    m_scroll->column()->addLayout(inviteRow);
    m_scroll->column()->addWidget(m_results);
    m_scroll->column()->addStretch(1);
    m_refresh = new KadenzoRefreshIndicator(
        m_scroll, [this] { return refresh(); }, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* headingRow = new QHBoxLayout();
    headingRow->setContentsMargins(16, 16, 16, 8);
    headingRow->addWidget(heading);
    layout->addLayout(headingRow);
    layout->addWidget(m_refresh, 1);

    // Connected before the search starts, so a change made during that call already reaches
    // follow(). The direct call to follow() below fills the list from what the model holds now,
    // without waiting for a signal.
    connect(&m_model, &StateModel::changed, this, &SearchFollowersWidget::follow);
    quietly(this, m_model.searchProfiles());
    follow();
}

// A missing search text and an empty one both count as no query.
bool SearchFollowersWidget::hasQuery() const
{
    const std::optional<QString>& text = m_model.searchList().argument();
    return text && !text->isEmpty();
}

// The returned future completes on success and on failure alike, so whoever waits for it, here the
// refresh indicator, is not left waiting by a failed request. Without a query it is already
// complete when returned.
QFuture<void> SearchFollowersWidget::refresh()
{
    Completer<void> settled;
    if (!hasQuery())
    {
        settled.complete();
        return settled.future();
    }
    // Both handlers hold their own copy of the completer, since the request can finish after this
    // method has returned.
    whenFinished(
        this, m_model.searchList().refreshProfiles(&m_model), [settled] { settled.complete(); },
        [settled](std::exception_ptr) { settled.complete(); });
    // Shows the list as it stands right after the request was started, before its answer.
    follow();
    return settled.future();
}

void SearchFollowersWidget::fetchMore()
{
    if (hasQuery())
    {
        // The same call as in the constructor. The query check keeps the end of the suggestions
        // from starting a search.
        quietly(this, m_model.searchProfiles());
    }
}

void SearchFollowersWidget::follow()
{
    if (hasQuery())
    {
        m_results->show(FollowHeadings::searchResult(m_model.searchList()), m_model.searchList().profiles());
        return;
    }
    // Suggestions can be absent. The heading receives the optional itself, while the list falls
    // back to an empty one.
    m_results->show(FollowHeadings::suggestions(m_model.suggestions()),
                    m_model.suggestions().value_or(QList<ProfileRef>()));
}

} // namespace kadenzo
