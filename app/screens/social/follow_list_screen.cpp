/*
 * Shows the friends page in one of two modes and builds its content anew at each change of mode:
 * rebuild() picks the body, wraps it in a fresh scaffold and swaps that into the layout. The
 * search bar is a child outside the layout, so it survives these swaps with its text. Opening goes
 * in two steps, m_searching at once and m_searchFieldVisible when the timer fires, while
 * cancelling clears both together. Typed text goes to the model's search list, not to the body.
 */
#include "screens/social/follow_list_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/follow_model.h"
#include "screens/social/follow_search_bar.h"
#include "screens/social/follow_widget.h"
#include "screens/social/search_followers_widget.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/styles/localization_extension.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

FollowListScreen::FollowListScreen(ModelRegistry& models, ScreenFactory& screens,
                                   std::optional<ProfileUser> user, bool showFollowing, bool startWithSearch,
                                   Clock* clock, QWidget* parent)
    : QWidget(parent), m_model(models.get<FollowModel>()), m_screens(screens), m_user(std::move(user)),
      m_showFollowing(showFollowing), m_clock(clockOrSystem(clock))
{
    setObjectName(QStringLiteral("FollowListScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Another user's page gets no bar, and the null m_searchBar is also what makes enableSearch()
    // do nothing there.
    if (isMe())
    {
        FollowSearchBar::Callbacks callbacks;
        callbacks.search = [this] { enableSearch(); };
        callbacks.cancel = [this] { cancelSearch(); };
        callbacks.textChanged = [this](const QString& text) { searchFor(text); };
        m_searchBar = new FollowSearchBar(std::move(callbacks), this);
    }
    rebuild();
    if (startWithSearch)
    {
        enableSearch();
    }
}

FollowListScreen::~FollowListScreen() = default;

bool FollowListScreen::isMe() const
{
    // A user whose `me` is unset counts as somebody else.
    return !m_user || m_user->me.value_or(false);
}

void FollowListScreen::enableSearch()
{
    // A second call during the wait would start the timer and the animation over.
    if (m_searching || !m_searchBar)
    {
        return;
    }
    m_searching = true;
    // The button widens while the field waits; both arrive together.
    m_searchBar->setSearching(true);
    // Waits as long as the bar's animation runs, since both use kAnimationMs; the handle is kept
    // so that cancelSearch() can let go of it.
    m_reveal = m_clock.singleShot(std::chrono::milliseconds(FollowSearchBar::kAnimationMs),
                                  [this]
                                  {
                                      m_searchFieldVisible = true;
                                      rebuild();
                                  });
}

void FollowListScreen::cancelSearch()
{
    m_reveal.reset();
    m_searching = false;
    m_searchFieldVisible = false;
    if (m_searchBar)
    {
        m_searchBar->setSearching(false);
    }
    rebuild();
}

void FollowListScreen::searchFor(const QString& text)
{
    if (!m_model)
    {
        return;
    }
    ProfileList& list = m_model->searchList();
    // Old results go before the new search starts. An empty text, as after a press on the clear
    // icon, takes the same path.
    list.clear();
    list.setArgument(text);
    // Each keystroke searches; an answer for an older text is dropped by the list.
    whenFinished(
        this, m_model->searchProfiles(), [] {}, [](std::exception_ptr) {});
    // Listeners hear of the cleared list without waiting for the answer.
    m_model->notifyListeners();
}

void FollowListScreen::rebuild()
{
    // While the button is still widening only m_searching is set, and the lists stay.
    const bool searchMode = m_searching && m_searchFieldVisible;
    QWidget* body = nullptr;
    if (!m_model)
    {
        body = new StyledLabel();
    }
    else if (searchMode)
    {
        m_search = new SearchFollowersWidget(*m_model, m_screens);
        body = m_search;
    }
    else
    {
        // When isMe() is false m_user is set, so it can be read here.
        const std::optional<QString> userId = isMe() ? std::nullopt : m_user->id;
        m_follow = new FollowWidget(*m_model, m_screens, userId, m_showFollowing, isMe());
        body = m_follow;
    }
    PageScaffoldOptions options;
    if (!searchMode)
    {
        options.title = AppLocalization::instance().friendsTitle();
    }
    options.implyBackButton = !searchMode;
    auto* scaffold = new PageScaffold(body, options, this);
    if (m_scaffold)
    {
        layout()->replaceWidget(m_scaffold, scaffold);
        delete m_scaffold;
    }
    else
    {
        layout()->addWidget(scaffold);
    }
    m_scaffold = scaffold;
    // The new scaffold is the youngest child and would cover the bar, so the bar is raised again
    // after each swap.
    if (m_searchBar)
    {
        m_searchBar->setFieldVisible(m_searchFieldVisible);
        m_searchBar->setBarWidth(width());
        m_searchBar->raise();
    }
}

void FollowListScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_searchBar)
    {
        m_searchBar->setBarWidth(width());
        m_searchBar->raise();
    }
}

} // namespace kadenzo
