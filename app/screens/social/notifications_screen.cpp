/*
 * Loads a user's notifications page by page and shows them as cards that are made on demand. The
 * constructor builds the widgets and asks for the first page; the scroll area asks for later ones
 * through fetchData(), and the refresh indicator starts over through refreshData(). Both go
 * through fetchPage(), which changes the list and the flags and then calls show() to bring the
 * widgets in line with them. The generation counter ties an answer to the list it was asked for.
 */
#include "screens/social/notifications_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/user_model.h"
#include "screens/social/notification_item_widget.h"
#include "screens/social/social_scroll_area.h"
#include "services/api/profile_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_refresh_indicator.h"
#include "widgets/page/lazy_row_column.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

NotificationsScreen::NotificationsScreen(ModelRegistry& models, ScreenFactory& screens, Services services,
                                         QWidget* parent)
    : QWidget(parent), m_services(services), m_screens(screens)
{
    setObjectName(QStringLiteral("NotificationsScreen"));
    const AppLocalizations& texts = AppLocalization::instance();
    m_scroll = new SocialScrollArea([this] { fetchData(); });
    m_scroll->column()->setContentsMargins(16, 16, 16, 16);
    m_scroll->column()->setSpacing(8);
    // The row spacing is read from the column, so setSpacing() above has to run first for the two
    // to agree.
    m_items = new LazyRowColumn([this](qsizetype index, QWidget* parent) { return makeItem(index, parent); },
                                kEstimatedItemHeight, m_scroll->column()->spacing());
    m_items->setObjectName(QStringLiteral("notificationItems"));
    m_items->hide();
    m_scroll->column()->addWidget(m_items);
    m_spinner = new KadenzoProgressIndicator(24);
    m_spinner->setObjectName(QStringLiteral("notificationsSpinner"));
    m_scroll->column()->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_scroll->column()->addStretch(1);
    m_refresh = new KadenzoRefreshIndicator(m_scroll, [this] { return refreshData(); });

    PageScaffoldOptions options;
    options.title = texts.notificationsTitle();
    m_scaffold = new PageScaffold(m_refresh, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // This label is a direct child of the screen and sits in no layout, so resizeEvent() places it
    // by hand and show() lifts it above the scaffold.
    m_empty = new StyledLabel(Theme::TextStyle::bodyLarge, this);
    m_empty->setObjectName(QStringLiteral("noNotifications"));
    m_empty->setText(texts.noNotificationsTitle());
    m_empty->setColor(Theme::text);
    m_empty->setAlignment(Qt::AlignHCenter);
    m_empty->hide();

    // Seen once the page is up, whether or not the list loads.
    QPointer<NotificationsScreen> self(this);
    UserModel* user = models.get<UserModel>();
    QPointer<UserModel> userModel(user);
    // The zero timer runs once control is back in the event loop, after construction is over. By
    // then the user model may be gone, hence the guarded pointers.
    QTimer::singleShot(0, this,
                       [self, userModel]
                       {
                           if (self && userModel && self->m_services.profiles)
                           {
                               userModel->resetNotificationBubble(*self->m_services.profiles);
                           }
                       });
    fetchData();
}

QList<NotificationItemWidget*> NotificationsScreen::items() const
{
    QList<NotificationItemWidget*> made;
    for (QWidget* item : m_items->madeRows())
    {
        // The cast holds because makeItem() is the row factory and returns nothing but
        // NotificationItemWidget.
        made.append(static_cast<NotificationItemWidget*>(item));
    }
    return made;
}

void NotificationsScreen::fetchData()
{
    if (m_isLoading || m_isEnded)
    {
        return;
    }
    // Both handlers are empty because fetchPage() has already updated the list and the flags; a
    // failure leaves m_isLoading set, which makes the check above turn away further calls.
    whenFinished(
        this, fetchPage(), [] {}, [](std::exception_ptr) {});
}

QFuture<void> NotificationsScreen::fetchPage()
{
    m_isLoading = true;
    // Runs before the service check, so the spinner is up on an empty list even when there is
    // nothing to ask.
    show();
    if (!m_services.profiles)
    {
        return failedFuture<void>(std::make_exception_ptr(std::logic_error("no profile service")));
    }
    Completer<void> done;
    // Remembers which list this request belongs to. A page asked for at generation 0 that arrives
    // after a refresh has raised it to 1 is not appended to the new list.
    const std::uint64_t generation = m_generation;
    whenFinished(
        this, m_services.profiles->getUserNotifications(m_page),
        [this, generation, done](QList<NotificationResponse> answer)
        {
            if (generation == m_generation && m_isLoading)
            {
                // A full page means more may follow; a shorter one ends the list. With 40
                // notifications the pages hold 20, 20 and 0, and the empty third one sets
                // m_isEnded.
                if (answer.size() == kPageSize)
                {
                    ++m_page;
                }
                else
                {
                    m_isEnded = true;
                }
                m_notifications.append(answer);
                m_isLoading = false;
                show();
            }
            // Completes for a dropped page too, so that whoever waits on this future is released.
            done.complete();
        },
        // A failed page stays loading until a refresh: no empty list is claimed.
        [done](std::exception_ptr error) { done.fail(error); });
    return done.future();
}

QFuture<void> NotificationsScreen::refreshData()
{
    // The state is reset before fetchPage() runs: the raised generation is the one it captures,
    // and its show() finds the empty list and clears the old cards.
    ++m_generation;
    m_page = 0;
    m_isEnded = false;
    m_isLoading = false;
    m_notifications.clear();
    Completer<void> settled;
    // A failure also completes the returned future, so the caller learns that the attempt is over
    // but not whether it worked.
    whenFinished(
        this, fetchPage(), [settled] { settled.complete(); },
        [settled](std::exception_ptr) { settled.complete(); });
    return settled.future();
}

// Hides QWidget::show() within this class: it does not open the screen but sets rows, spinner and
// empty text from the list and m_isLoading.
void NotificationsScreen::show()
{
    // Entries already shown stay; new ones come after them.
    if (m_items->count() > m_notifications.size())
    {
        // The list shrinks when a refresh clears it. Rows made for the old entries must go, since
        // the same indexes will stand for new ones.
        m_items->dropRows();
    }
    const bool empty = m_notifications.isEmpty();
    // isHidden() reads the widget's own flag, whereas isVisible() would also be false while the
    // screen itself is not yet shown.
    if (m_items->isHidden() != empty)
    {
        m_items->setVisible(!empty);
    }
    m_items->setCount(m_notifications.size());
    m_spinner->setVisible(empty && m_isLoading);
    m_empty->setVisible(empty && !m_isLoading);
    m_empty->raise();
}

QWidget* NotificationsScreen::makeItem(qsizetype index, QWidget* parent)
{
    // The time is read as the card is made, so a card scrolled to later gets its age from that
    // later moment.
    const QDateTime now = clockOrSystem(m_services.clock).now();
    ++m_itemsMade;
    return new NotificationItemWidget(m_notifications[index], now, m_screens, parent);
}

void NotificationsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Leaves 16 on both sides: a screen 400 wide gives a label 368 wide.
    m_empty->setGeometry(16, PageScaffold::kTopBarHeight + 48, width() - 32, 40);
}

} // namespace kadenzo
