/*
 * Keeps the two tabs' lists in step with the model: start(), refresh() and fetchMore() ask it for
 * data, and follow() copies its present state into the sections and the spinner. follow() runs on
 * every change the model signals and also right after a request is sent, so loading shows without
 * waiting for an answer. m_selectedIndex, 0 for following and 1 for followers, decides what is
 * asked for and shown; currentList() looks the list up each time, so no pointer outlives a change
 * of tab.
 */
#include "screens/social/follow_widget.h"

#include "models/state/follow_model.h"
#include "screens/social/follow_headings.h"
#include "screens/social/follow_section_widget.h"
#include "screens/social/social_scroll_area.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_refresh_indicator.h"
#include "widgets/inputs/kadenzo_segmented_control.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr qsizetype kFirstRequests = 5;

void quietly(QObject* owner, QFuture<void> future)
{
    // A failed page ends its loading; the list shows what it has.
    whenFinished(
        owner, std::move(future), [] {}, [](std::exception_ptr) {});
}
} // namespace

FollowWidget::FollowWidget(FollowModel& model, ScreenFactory& screens, std::optional<QString> userId,
                           bool showFollowing, bool isMe, QWidget* parent)
    : QWidget(parent), m_model(model), m_userId(std::move(userId)), m_isMe(isMe),
      m_selectedIndex(showFollowing ? 0 : 1)
{
    setObjectName(QStringLiteral("followWidget"));
    const AppLocalizations& texts = AppLocalization::instance();
    m_tabs = new KadenzoSegmentedControl(
        {ControlItem(texts.followingButton()), ControlItem(texts.followersTitle())}, m_selectedIndex,
        [this](int index) { selectTab(index); }, this);
    m_tabs->setObjectName(QStringLiteral("followTabs"));

    m_scroll = new SocialScrollArea([this] { fetchMore(); });
    m_requests = new FollowSectionWidget(m_model, screens, true);
    m_requests->setContentsMargins(0, 0, 0, 16);
    m_requests->setObjectName(QStringLiteral("followRequests"));
    m_list = new FollowSectionWidget(m_model, screens, false);
    m_list->setObjectName(QStringLiteral("followList"));
    m_spinner = new KadenzoProgressIndicator(24);
    m_spinner->setObjectName(QStringLiteral("followSpinner"));
    m_scroll->column()->addWidget(m_requests);
    m_scroll->column()->addSpacing(0);
    m_scroll->column()->addWidget(m_list);
    m_scroll->column()->addWidget(m_spinner, 0, Qt::AlignHCenter);
    // The stretch takes the spare height, so a short list stays at the top.
    m_scroll->column()->addStretch(1);
    m_refresh = new KadenzoRefreshIndicator(
        m_scroll, [this] { return refresh(); }, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(8);
    auto* tabsRow = new QHBoxLayout();
    tabsRow->setContentsMargins(16, 0, 16, 0);
    tabsRow->addWidget(m_tabs);
    layout->addLayout(tabsRow);
    layout->addWidget(m_refresh, 1);

    // Connected once the widgets that follow() uses exist, and before start(), so that no change
    // caused by the first request is missed.
    connect(&m_model, &StateModel::changed, this, &FollowWidget::follow);
    start();
}

void FollowWidget::selectTab(int index)
{
    // Choosing the shown tab again does not reload it; that is left to refresh().
    if (index == m_selectedIndex)
    {
        return;
    }
    m_selectedIndex = index;
    m_tabs->setSelectedIndex(index);
    start();
}

std::shared_ptr<ProfileList> FollowWidget::currentList() const
{
    return m_model.getList(m_selectedIndex == 0, m_userId);
}

// The returned future completes when the shown list's reload ends, whether it succeeded or failed,
// so whoever waits for it is not left hanging by an error.
QFuture<void> FollowWidget::refresh()
{
    Completer<void> settled;
    QList<QFuture<void>> pending;
    if (const std::shared_ptr<ProfileList> list = currentList())
    {
        pending.append(list->refreshProfiles(&m_model));
    }
    if (m_selectedIndex == 1)
    {
        // The requests load alongside; the returned future does not wait for them.
        quietly(this, m_model.followRequests().refreshProfiles(&m_model));
    }
    follow();
    // With no list there is nothing to wait for, so the future is completed at once.
    if (pending.isEmpty())
    {
        settled.complete();
        return settled.future();
    }
    whenFinished(
        this, pending.first(), [settled] { settled.complete(); },
        [settled](std::exception_ptr) { settled.complete(); });
    return settled.future();
}

void FollowWidget::fetchMore()
{
    if (const std::shared_ptr<ProfileList> list = currentList())
    {
        quietly(this, list->fetchData(&m_model));
        // Brings the spinner up to date now that the next page has been asked for.
        follow();
    }
}

void FollowWidget::start()
{
    // The request goes first, so that follow() finds the list it starts and its loading state.
    quietly(this, m_model.startRequest(m_selectedIndex == 0, m_userId));
    follow();
}

void FollowWidget::follow()
{
    const bool following = m_selectedIndex == 0;
    const std::shared_ptr<ProfileList> list = currentList();
    // Without requests the whole section is hidden, heading included.
    const bool showRequests = !following && m_isMe && !m_model.followRequests().profiles().isEmpty();
    if (showRequests)
    {
        ProfileList& requests = m_model.followRequests();
        const QList<ProfileRef>& all = requests.profiles();
        // Five requests show in full with no "See All"; with six, the first five show and the
        // button appears.
        const bool folded = !m_showAllRequests && all.size() > kFirstRequests;
        m_requests->show(FollowHeadings::requests(requests), folded ? all.first(kFirstRequests) : all,
                         folded ? std::function<void()>(
                                      [this]
                                      {
                                          // Nothing sets this back, so the requests stay unfolded
                                          // through refreshes and changes of tab for as long as
                                          // this widget lives.
                                          m_showAllRequests = true;
                                          follow();
                                      })
                                : std::function<void()>());
    }
    // Equal values mean that the section's state is the opposite of the wanted one; otherwise it
    // is left alone.
    if (m_requests->isHidden() == showRequests)
    {
        m_requests->setVisible(showRequests);
    }
    // A null list still gets its heading, over no rows.
    m_list->show(FollowHeadings::list(following, list.get()), list ? list->profiles() : QList<ProfileRef>());
    const bool loading = list && list->isLoading();
    if (m_spinner->isHidden() == loading)
    {
        m_spinner->setVisible(loading);
    }
}

} // namespace kadenzo
