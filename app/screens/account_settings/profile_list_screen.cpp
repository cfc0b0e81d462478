/*
 * Shows one list of profiles from the follow model, with a progress indicator or an empty text in
 * its place when there is nothing to list. The constructor builds all three views into a stack and
 * starts a fresh load; after that each change signal of the model leads to rebuild(), which picks
 * the view. Rows are made on demand by makeRow() from m_shown, the copy of the profiles last
 * displayed. Scrolling to the end asks the model's list for more.
 */
#include "screens/account_settings/profile_list_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/follow_model.h"
#include "screens/social/follow_item_widget.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/page/lazy_row_column.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcProfileList, "kadenzo.profiles")

// The height of an entry until the first one is made.
constexpr int kEstimatedEntryHeight = 40;
} // namespace

ProfileListScreen::ProfileListScreen(ModelRegistry& models, ScreenFactory& screens, ProfileListType type,
                                     QWidget* parent)
    : QWidget(parent), m_screens(screens), m_type(type), m_follow(models.get<FollowModel>())
{
    setObjectName(QStringLiteral("ProfileListScreen"));
    auto* body = new QWidget();
    m_stack = new QStackedLayout(body);

    m_progress = new QWidget();
    auto* progressLayout = new QVBoxLayout(m_progress);
    progressLayout->addWidget(new KadenzoProgressIndicator(32), 0, Qt::AlignCenter);
    m_stack->addWidget(m_progress);

    m_list = new QWidget();
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(16, 16, 16, 16);
    listLayout->setSpacing(0);
    // makeRow() reads m_shown and m_follow, so rebuild() has to fill the first before it gives the
    // column a count.
    m_rows = new LazyRowColumn([this](qsizetype index, QWidget* parent) { return makeRow(index, parent); },
                               kEstimatedEntryHeight, 8);
    m_rows->setObjectName(QStringLiteral("profileListRows"));
    listLayout->addWidget(m_rows);
    listLayout->addStretch();
    m_scroll = transparentScrollArea(m_list);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ProfileListScreen::scrolled);
    m_stack->addWidget(m_scroll);

    m_emptyBox = new QWidget();
    auto* emptyLayout = new QVBoxLayout(m_emptyBox);
    emptyLayout->setContentsMargins(32, 16, 32, 16);
    auto* empty = new StyledLabel(Theme::TextStyle::bodyLarge);
    empty->setObjectName(QStringLiteral("profileListEmpty"));
    empty->setText(emptyText(type));
    empty->setAlignment(Qt::AlignHCenter);
    emptyLayout->addStretch();
    emptyLayout->addWidget(empty);
    emptyLayout->addStretch();
    m_stack->addWidget(m_emptyBox);
    m_emptyLabel = empty;

    PageScaffoldOptions options;
    options.title = title(type);
    m_scaffold = new PageScaffold(body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    qCInfo(lcProfileList).noquote() << "ProfileListScreen opened for" << title(type);
    if (m_follow)
    {
        // Drops what an earlier visit left in the shared model, so the page starts from a new
        // first page.
        m_follow->list(type).clear();
        m_follow->loadProfiles(type);
        connect(m_follow, &FollowModel::changed, this, &ProfileListScreen::rebuild);
    }
    // Needed although the signal is connected: changes made by the two calls above came before the
    // connection, and without a follow model no signal ever arrives.
    rebuild();
}

void ProfileListScreen::rebuild()
{
    // Reset first, so emptyLabel() is non-null only after one of the two branches that show the
    // empty text.
    m_empty = nullptr;
    if (!m_follow)
    {
        m_empty = m_emptyLabel;
        m_stack->setCurrentWidget(m_emptyBox);
        return;
    }
    ProfileList& list = m_follow->list(m_type);
    // Only a load with nothing listed yet shows the progress view. While a later page loads, the
    // list is not empty and its rows stay in view.
    if (list.isLoading() && list.profiles().isEmpty())
    {
        m_stack->setCurrentWidget(m_progress);
        return;
    }
    if (list.profiles().isEmpty())
    {
        m_shown.clear();
        m_rows->setCount(0);
        m_entries = 0;
        m_empty = m_emptyLabel;
        m_stack->setCurrentWidget(m_emptyBox);
        return;
    }
    // The size test comes first because std::equal walks the whole of m_shown and would read past
    // the end of a shorter new list.
    const QList<ProfileRef>& profiles = list.profiles();
    // Rows made stay while the profiles before and at them are the same
    // (a page added after them); otherwise the rows in view are made again.
    const bool kept =
        profiles.size() >= m_shown.size() && std::equal(m_shown.cbegin(), m_shown.cend(), profiles.cbegin());
    // Replaced before the column is touched, since rows it makes from now on look up their profile
    // here.
    m_shown = profiles;
    // Going from A, B to A, B, C keeps the rows. Going to B, C (first entry differs) or to A alone
    // (shorter) drops them.
    if (!kept)
    {
        m_rows->dropRows();
    }
    m_rows->setCount(m_shown.size());
    m_entries = int(m_shown.size());
    m_stack->setCurrentWidget(m_scroll);
}

// The index must lie below m_shown.size(), the count that rebuild() gives to the column.
QWidget* ProfileListScreen::makeRow(qsizetype index, QWidget* parent) const
{
    // The rows are made only while the follow model lists the profiles.
    return new FollowItemWidget(m_shown[index], false, *m_follow, m_screens, parent);
}

// The maximum is the value at the very end: rows 1000 high in a view of 600 give 400, and only
// reaching that asks for more. The result is discarded because the page updates through
// FollowModel::changed.
void ProfileListScreen::scrolled(int value)
{
    if (m_follow && value >= m_scroll->verticalScrollBar()->maximum())
    {
        static_cast<void>(m_follow->list(m_type).fetchData(m_follow));
    }
}

// Static, like title(), so the wording can be had without creating a page. In both, blocked
// profiles take the return after the switch.
QString ProfileListScreen::emptyText(ProfileListType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case ProfileListType::sentFollowRequests:
        return texts.noFollowRequestsSentDescription();
    case ProfileListType::mutedUsers:
        return texts.noMutedProfilesDescription();
    case ProfileListType::blockedUsers:
        break;
    }
    return texts.noBlockedProfilesDescription();
}

QString ProfileListScreen::title(ProfileListType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case ProfileListType::sentFollowRequests:
        return texts.followRequestsSentTitle();
    case ProfileListType::mutedUsers:
        return texts.mutedProfilesTitle();
    case ProfileListType::blockedUsers:
        break;
    }
    return texts.blockedProfilesTitle();
}

} // namespace kadenzo
