/*
 * Joins a header, a failure notice and a refreshable list into one page around a shared model. The
 * header's callbacks hand a new type or date to the model, and follow() brings the model's values
 * back to the header. Load errors take another path: the futures' errors are dropped here, and
 * showLoadFailure() reads the one the model keeps. An invitation can be set later between the
 * notice and the list.
 */
#include "screens/activity/activity_widget.h"

#include "app_localizations.h"
#include "models/state/activity_model.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/text/app_locale.h"
#include "widgets/activity/activity_header_widget.h"
#include "widgets/activity/activity_list_widget.h"
#include "widgets/feedback/kadenzo_refresh_indicator.h"
#include "widgets/feedback/server_failure_widget.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/tutorial/info_bubble.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The statistics' bubble arrow stands 4 left of the info button.
constexpr double kBubbleArrowShift = 4.0;
// The guest's invitation stands this far from the page's sides and header.
constexpr int kInvitationMargin = 16;

// A load's failure leaves the list as it was; the model tells the page.
void ignoreFailure(const QObject* owner, QFuture<void> load)
{
    // Both handlers are empty because nothing here waits for the load: the model's signals update
    // the page.
    whenFinished(
        owner, std::move(load), [] {}, [](std::exception_ptr) {});
}
} // namespace

ActivityWidget::ActivityWidget(ActivityModel& model, CourseModel* courses, ScreenFactory& screens,
                               CourseContent* content, std::function<bool()> canLoad, Clock& clock,
                               QWidget* parent)
    : QWidget(parent), m_model(model), m_canLoad(std::move(canLoad))
{
    setObjectName(QStringLiteral("activityWidget"));
    ActivityHeaderWidget::Callbacks callbacks;
    callbacks.typeChanged = [this](ActivityType type)
    { ignoreFailure(this, m_model.typeChanged(type, [this] { follow(); })); };
    callbacks.dateChanged = [this](const QDateTime& date)
    { ignoreFailure(this, m_model.dateChanged(date, [this] { follow(); })); };
    // The language is passed as a function, so each call reads the locale of that moment, not the
    // one at construction.
    m_header = new ActivityHeaderWidget(
        m_model.type(), m_model.date(), std::move(callbacks), clock,
        [] { return languageCodeOf(appContext().locale()); }, this);

    ActivityListWidget::Actions actions;
    actions.openTooltip = [](QWidget* anchor, const QString& title, const QString& text)
    { openInfoBubble(anchor, title, text, kBubbleArrowShift, QStringLiteral("activityTooltip")); };
    actions.courseContent = content;
    // The page reads the glossary itself.
    actions.coursePage = [&screens](const Course& course, const QList<Tooltip>&) -> QWidget*
    { return screens.createCourseDetailScreen(course, -1, QString()); };
    m_list = new ActivityListWidget(m_model, courses, std::move(actions), clock);
    m_refresh = new KadenzoRefreshIndicator(
        m_list, [this] { return refresh(); }, this);
    // The retry goes through refresh(), so `canLoad` can hold it back just as it does a pull.
    m_failure = new ServerFailureWidget([this] { ignoreFailure(this, refresh()); }, this);
    m_failure->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_failure);
    // The stretch of 1 gives the list the spare height; the header and the notice keep their own.
    layout->addWidget(m_refresh, 1);
    m_layout = layout;
    connect(&m_model, &StateModel::changed, this, &ActivityWidget::follow);
    connect(&m_model, &ActivityModel::loadFailureChanged, this, &ActivityWidget::showLoadFailure);
    // The model may already hold a failure from before this page was connected, and no signal
    // would announce it.
    showLoadFailure();
}

void ActivityWidget::showLoadFailure()
{
    const std::exception_ptr failure = m_model.loadFailure();
    if (failure)
    {
        // Set before the notice is shown, so that it never appears with an earlier reason.
        m_failure->setFailure(failure);
    }
    m_failure->setVisible(failure != nullptr);
}

ActivityWidget::~ActivityWidget() = default;

void ActivityWidget::setInvitation(QWidget* invitation)
{
    // The frame owns the invitation laid out in it, so the old one goes with it. Pass a new widget
    // each time, or null to leave the place empty.
    delete m_invitation;
    m_invitation = nullptr;
    if (!invitation)
    {
        return;
    }
    // The card keeps the page's side margins and its own height.
    m_invitation = new QWidget(this);
    m_invitation->setObjectName(QStringLiteral("activityInvitation"));
    auto* frame = new QVBoxLayout(m_invitation);
    frame->setContentsMargins(kInvitationMargin, kInvitationMargin, kInvitationMargin, 0);
    frame->addWidget(invitation);
    // Looked up by the list's position: with the header at 0 and the notice at 1, the card takes 2
    // and the list moves to 3.
    m_layout->insertWidget(m_layout->indexOf(m_refresh), m_invitation);
    m_invitation->hide();
}

void ActivityWidget::showInvitation(bool shown)
{
    if (m_invitation)
    {
        m_invitation->setVisible(shown);
    }
}

QFuture<void> ActivityWidget::refresh()
{
    // An empty `canLoad` means that loading is allowed.
    if (m_canLoad && !m_canLoad())
    {
        return QtFuture::makeReadyFuture();
    }
    // The indicator settles either way; the model keeps a failure to show.
    Completer<void> settled;
    whenFinished(
        this, m_model.refreshData(), [settled] { settled.complete(); },
        [settled](std::exception_ptr) { settled.complete(); });
    return settled.future();
}

void ActivityWidget::follow()
{
    m_header->setInterval(m_model.type(), m_model.date());
}

} // namespace kadenzo
