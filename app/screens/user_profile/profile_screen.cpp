/*
 * Builds the page of a profile, the user's own or one passed in, and rebuilds it whole when its
 * data changes. `fetchProfile` and then `fetchActivity` put their answers into `m_profile`; those
 * answers, model changes and language changes end in `scheduleRebuild`, which merges them into one
 * later `rebuild`. `shownProfile` gates what the page offers: without a verified user it is empty,
 * and the page becomes a greyed preview with a creation card. `m_generation` ties a request to the
 * account it was made for, so late answers for a former account are dropped.
 */
#include "screens/user_profile/profile_screen.h"

#include "models/classes/location_helper.h"
#include "models/classes/user_location.h"
#include "models/provider/model_registry.h"
#include "models/state/follow_model.h"
#include "models/state/user_model.h"
#include "screens/classroom/classroom_card.h"
#include "screens/classroom/classroom_services.h"
#include "screens/profile/profile_creation_card.h"
#include "screens/user_profile/profile_activity_card.h"
#include "screens/user_profile/profile_classroom_cards.h"
#include "screens/user_profile/profile_info_row.h"
#include "services/api/profile_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/rebuild_after_release.h"
#include "widgets/page/slim_scroll_bar.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// A top-bar image button, with the orange dot while `dot` is set.
class TopBarImageButton : public ImageButton
{
public:
    // The dot is fixed when the button is made; the unread state is read again on the next
    // rebuild, which makes a new bell.
    TopBarImageButton(const QString& asset, bool dot) : m_dot(dot)
    {
        setImage(loadAssetImage(asset, devicePixelRatioF()));
        setFixedSize(40, 40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ImageButton::paintEvent(event);
        if (m_dot)
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::tutorial);
            painter.drawEllipse(QRectF(width() - 14, 6, 8, 8));
        }
    }

private:
    bool m_dot;
};

// Greys out a part that has nothing to act on: half opacity, no taps.
void makeInert(QWidget* widget)
{
    // Drawn by the canvas's own effect: a plain one is clipped to the
    // unscaled row when the window's canvas is scaled.
    auto* effect = new CanvasOpacityEffect(widget);
    effect->setOpacity(0.5);
    widget->setGraphicsEffect(effect);
    // Covers the children as well, so the buttons inside an inert row get no clicks either.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QWidget* privateContentPanel(const AppLocalizations& texts)
{
    auto* panel = new RoundedBox(Theme::card, 20);
    panel->setObjectName(QStringLiteral("privatePanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    column->addWidget(
        new AssetImageView(QStringLiteral("assets/images/profile/private-big-icon.png"), QSize(96, 96)), 0,
        Qt::AlignHCenter);
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setText(texts.visitingProfilePrivateTitle());
    title->setColor(Theme::darkText);
    title->setAlignment(Qt::AlignHCenter);
    auto* text = new StyledLabel(Theme::TextStyle::bodyMedium);
    text->setText(texts.visitingProfilePrivateDescription());
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(text);
    panel->setMinimumHeight(300);
    return panel;
}
} // namespace

ProfileScreen::ProfileScreen(ModelRegistry& models, ScreenFactory& screens, ClassroomServices classroom,
                             std::optional<ProfileUser> profile, Clock& clock, QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_classroom(std::move(classroom)),
      m_clock(clock), m_user(models.get<UserModel>()), m_follow(models.get<FollowModel>()),
      m_hasInput(profile.has_value())
{
    setObjectName(QStringLiteral("ProfileScreen"));
    if (profile)
    {
        m_profile = std::make_shared<ProfileUser>(std::move(*profile));
    }
    else if (m_follow && m_follow->ownProfile())
    {
        // A copy of the model's profile gives the first build something to show before the answer
        // arrives. Activity loaded into it later has to be written back to the model, as
        // `fetchActivity` does.
        m_profile = std::make_shared<ProfileUser>(*m_follow->ownProfile());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rebuildGate = new RebuildAfterRelease([this] { rebuild(); }, this);
    // Runs directly, not through the gate, so the page has content as soon as it is constructed.
    // The layout and the gate have to exist by now: `placePage` uses the layout and
    // `scheduleRebuild` the gate.
    rebuild();
    if (!m_hasInput && m_user)
    {
        connect(m_user, &UserModel::changed, this,
                [this]
                {
                    scheduleRebuild();
                    fetchProfile();
                });
        connect(m_user, &UserModel::accountChanged, this, &ProfileScreen::accountChanged);
    }
    fetchProfile();
}

bool ProfileScreen::verified() const
{
    return m_user && m_user->hasVerifiedUser();
}

// Empty without a verified user, even if `m_profile` is set, so callers get one test for whether
// there is a profile to act on. It is a copy: assigning to its fields does not change `m_profile`.
std::optional<ProfileUser> ProfileScreen::shownProfile() const
{
    if (!verified() || !m_profile)
    {
        return std::nullopt;
    }
    return *m_profile;
}

bool ProfileScreen::isOwn() const
{
    const std::optional<ProfileUser> shown = shownProfile();
    // An empty result counts as own, so the page of an unverified user gets the own title and top
    // bar. A shown profile with `me` unset counts as another's.
    return !shown || shown->me.value_or(false);
}

bool ProfileScreen::isContentVisible() const
{
    const std::optional<ProfileUser> shown = shownProfile();
    // `isOwn` has to come first: it is true when `shown` is empty, so `shown->` is reached only
    // with a value. A private profile shows its content once followed; an unset
    // `hasPrivateProfile` counts as public.
    return isOwn() || !shown->hasPrivateProfile.value_or(false) || shown->followedByMe.value_or(false);
}

bool ProfileScreen::isLoading() const
{
    // True while a verified user's own profile has not arrived. It separates waiting from having
    // no verified user, the case in which `rebuild` adds the creation card.
    return !m_hasInput && verified() && !m_profile;
}

void ProfileScreen::accountChanged()
{
    // Nothing of the last account shows for the next, and none of its answers lands.
    ++m_generation;
    // With no profile and a verified user `isLoading` is true again, so the next build shows the
    // loading state. No request starts here; the handler of `UserModel::changed` does that.
    m_profile.reset();
    scheduleRebuild();
}

void ProfileScreen::fetchProfile()
{
    // A passed-in profile is not loaded again, only its activity is. In the other cases
    // `fetchActivity` checks its own conditions.
    if (m_hasInput || !verified() || !m_follow)
    {
        fetchActivity();
        return;
    }
    // If the account changes while the request runs, a 3 captured here no longer equals the 4 in
    // `m_generation`, and the answer is dropped instead of showing on the next account's page.
    const std::uint64_t generation = m_generation;
    whenFinished(
        this, m_follow->fetchProfile(),
        [this, generation](ProfileUser profile)
        {
            if (generation != m_generation)
            {
                return;
            }
            // A profile without activity would take the classroom card away until `fetchActivity`
            // returns, so the known activity is carried over, but only for the same id.
            if (m_profile && m_profile->activity && !profile.activity && m_profile->id == profile.id)
            {
                profile.activity = m_profile->activity;
            }
            m_profile = std::make_shared<ProfileUser>(std::move(profile));
            scheduleRebuild();
            fetchActivity();
        },
        [](std::exception_ptr) {});
}

void ProfileScreen::fetchActivity()
{
    ProfileApiService* api = m_classroom.profiles;
    if (!m_profile || !m_profile->id || !verified() || api == nullptr)
    {
        return;
    }
    const std::uint64_t generation = m_generation;
    // Keeps the profile that was asked about, so the answer lands there even if `m_profile` points
    // to a newer object by then; that one gets a request of its own from `fetchProfile`.
    const ProfileRef target = m_profile;
    whenFinished(
        this, api->getProfileActivity(*target->id),
        [this, generation, target](ProfileActivityResponse activity)
        {
            if (generation != m_generation)
            {
                return;
            }
            target->activity = std::move(activity);
            // The model's own profile gets the activity too, so the next page that starts from
            // `ownProfile` has it at once. The ids are compared because the model may hold another
            // profile by now.
            if (!m_hasInput && m_follow && m_follow->ownProfile() && m_follow->ownProfile()->id == target->id)
            {
                m_follow->ownProfile()->activity = target->activity;
            }
            scheduleRebuild();
        },
        [](std::exception_ptr) {});
}

void ProfileScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // The texts are read while the page is built, so a new language needs new widgets.
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}

// Calls made before the event loop runs again share one rebuild. The wait also lets a click
// handler or callback inside the page return before its widgets are replaced.
void ProfileScreen::scheduleRebuild()
{
    if (m_rebuildPending)
    {
        return;
    }
    m_rebuildPending = true;
    QTimer::singleShot(0, this,
                       [this]
                       {
                           // Cleared before the request, so a change during the rebuild can
                           // schedule the next one.
                           m_rebuildPending = false;
                           m_rebuildGate->request();
                       });
}

QWidget* ProfileScreen::buildTopBarButtons()
{
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(4);
    // Dropped first, so that without a verified user it does not keep pointing at the bell of the
    // page being replaced.
    m_notifications = nullptr;
    if (verified())
    {
        auto* bell = new TopBarImageButton(QStringLiteral("assets/images/general/notification-icon.png"),
                                           m_user->hasUnreadNotifications());
        bell->setObjectName(QStringLiteral("notificationsButton"));
        connect(bell, &ImageButton::clicked, this,
                [this]
                {
                    if (QWidget* page = m_screens.createNotificationsScreen())
                    {
                        KadenzoNavigator::push(this, page);
                    }
                    else
                    {
                        KadenzoToast::showToast(this, QStringLiteral("Something went wrong"));
                    }
                });
        row->addWidget(bell);
        m_notifications = bell;
    }
    auto* settings = new TopBarImageButton(QStringLiteral("assets/images/general/settings-icon.png"), false);
    settings->setObjectName(QStringLiteral("settingsButton"));
    connect(settings, &ImageButton::clicked, this,
            [this]
            {
                if (QWidget* page = m_screens.createSettingsScreen(m_models))
                {
                    PushOptions options;
                    options.showModal = true;
                    KadenzoNavigator::push(this, page, options);
                }
            });
    row->addWidget(settings);
    m_settings = settings;
    return box;
}

QWidget* ProfileScreen::buildHeader(const std::optional<ProfileUser>& shown)
{
    const std::optional<User>& user = m_user ? m_user->user() : std::optional<User>();
    // The own page takes the user model's picture and not the profile's, so it can show before the
    // profile has loaded and without a verified user. A passed-in profile uses its own picture or
    // none.
    std::optional<QString> url = m_hasInput ? (m_profile ? m_profile->profilePictureUrl : std::nullopt)
                                            : (user ? user->profilePictureUrl : std::nullopt);
    std::optional<ProfilePictureOverlay> overlay;
    // Mute is tested first, so a profile both muted and blocked gets the mute overlay.
    if (shown && shown->mutedByMe.value_or(false))
    {
        overlay = ProfilePictureOverlay::mute;
    }
    else if (shown && shown->blockedByMe.value_or(false))
    {
        overlay = ProfilePictureOverlay::block;
    }
    auto* header = new QWidget();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new ProfilePictureWidget(url, 60, QStringLiteral("profile"), true, overlay));
    auto* texts = new QVBoxLayout();
    auto* name = new StyledLabel(Theme::TextStyle::titleLarge);
    name->setObjectName(QStringLiteral("profileName"));
    name->setColor(Theme::darkText);
    name->setText(shown ? shown->name.value_or(QString())
                        : (user ? user->name.value_or(QString()) : QString()));
    // This stretch and the one after the texts centre the name beside the picture, with or without
    // a location line.
    texts->addStretch();
    texts->addWidget(name);
    std::optional<QString> location = shown ? shown->location : std::nullopt;
    if (!location && user && (user->countryCode || user->city))
    {
        location = userLocation(*user, LocationHelper::lookup([] { return appContext().localizations(); }));
    }
    if (location && !location->isEmpty())
    {
        auto* place = new StyledLabel(Theme::TextStyle::bodyMedium);
        place->setObjectName(QStringLiteral("profileLocation"));
        place->setText(*location);
        texts->addWidget(place);
    }
    texts->addStretch();
    row->addLayout(texts, 1);
    return header;
}

// Makes a whole new page from the current state and swaps it in at the end, so the old one stays
// in place until the new one is complete.
void ProfileScreen::rebuild()
{
    const AppLocalizations& texts = localizations(this);
    const std::optional<ProfileUser> shown = shownProfile();
    const bool own = isOwn();
    const bool loading = isLoading();

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);
    column->addWidget(buildHeader(shown));

    // The row gets the shared object and not the copy in `shown`, so its follow actions are given
    // the same profile this page holds. An empty `shown` gives it null, and the row then acts as
    // the own one.
    ProfileRef rowProfile = shown ? m_profile : nullptr;
    m_infoRow = new ProfileInfoRow(m_models, m_screens, own, rowProfile, [this] { scheduleRebuild(); });
    if (!shown)
    {
        makeInert(m_infoRow);
    }
    column->addWidget(m_infoRow);

    if (!shown && !loading)
    {
        column->addWidget(new ProfileCreationCard(m_screens));
    }
    else if (shown && own)
    {
        column->addWidget(buildFindFriendsButton(texts));
    }

    // These point into the old page, which is about to be deleted; they are set again only if this
    // build makes the part.
    m_classroomCard = nullptr;
    m_privatePanel = nullptr;
    if (isContentVisible())
    {
        addContentCards(column, shown, loading);
    }
    else
    {
        // `addContentCards` sets this pointer in the other branch; here it would be left pointing
        // at the old page's card.
        m_activityCard = nullptr;
        m_privatePanel = privateContentPanel(texts);
        column->addWidget(m_privatePanel);
    }
    column->addStretch();

    QScrollArea* scroll = transparentScrollArea(body);
    // The column follows the pane's width: it scrolls down only, with the
    // app's slim bar.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applySlimScrollBar(scroll->verticalScrollBar());

    PageScaffoldOptions options;
    options.title = own ? texts.youTitle() : texts.friendsTitle();
    if (own)
    {
        options.rightWidget = buildTopBarButtons();
    }
    else
    {
        m_notifications = nullptr;
        m_settings = nullptr;
    }
    placePage(new PageScaffold(scroll, options));
}

QWidget* ProfileScreen::buildFindFriendsButton(const AppLocalizations& texts)
{
    auto* find =
        new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, texts.findFriendsTitle());
    find->setObjectName(QStringLiteral("findFriendsButton"));
    auto* content = new QWidget();
    auto* contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(0, 0, 0, 0);
    contentRow->setSpacing(8);
    contentRow->addStretch();
    contentRow->addWidget(
        new AssetImageView(QStringLiteral("assets/images/profile/add-friend.png"), QSize(24, 24)));
    auto* findText = new StyledLabel(Theme::TextStyle::titleSmall);
    findText->setText(texts.findFriendsTitle());
    findText->setColor(Qt::white);
    contentRow->addWidget(findText);
    contentRow->addStretch();
    find->setChild(content);
    find->setOnPressed(
        [this]
        {
            // Read at the tap and not captured, so the list opens for the profile of that moment;
            // without one the toast appears.
            const std::optional<ProfileUser> profile = shownProfile();
            QWidget* page = profile ? m_screens.createFollowListScreen(*profile, false, true) : nullptr;
            if (page)
            {
                KadenzoNavigator::push(this, page);
            }
            else
            {
                KadenzoToast::showToast(this, QStringLiteral("Something went wrong"));
            }
        });
    return find;
}

// The callbacks differ in reach: the teacher card renews the activity alone, while the invited
// card reloads the profile and, after it, the activity. Status `none` gives null, and the caller
// adds nothing.
QWidget* ProfileScreen::buildClassroomCard(const ProfileActivityResponse& activity)
{
    switch (activity.status())
    {
    case ClassroomStatus::teacher:
        return ProfileClassroomCards::teacherCard(m_models, m_screens, m_classroom, activity.activeStudents,
                                                  activity.invitations, [this] { fetchActivity(); });
    case ClassroomStatus::student:
        return ProfileClassroomCards::studentCard(m_models, m_screens);
    case ClassroomStatus::invited:
        return ProfileClassroomCards::invitedCard(m_models, activity.teacherName.value_or(QString()),
                                                  [this] { fetchProfile(); });
    case ClassroomStatus::none:
        break;
    }
    return nullptr;
}

void ProfileScreen::addContentCards(QVBoxLayout* column, const std::optional<ProfileUser>& shown,
                                    bool loading)
{
    // Asks `me` itself and not `isOwn`, which is also true for an empty `shown`. Without loaded
    // activity there is no status to choose a card by.
    if (shown && shown->me.value_or(false) && shown->activity)
    {
        m_classroomCard = buildClassroomCard(*shown->activity);
        if (m_classroomCard)
        {
            column->addWidget(m_classroomCard);
        }
    }
    m_activityCard = new ProfileActivityCard(shown, m_clock.now(), loading);
    column->addWidget(m_activityCard);
    // Sample achievements would read as the user's own while theirs load.
    QWidget* achievements = loading ? nullptr : m_screens.createProfileAchievementCard(shown);
    if (achievements)
    {
        column->addWidget(achievements);
    }
    // Greying is for a page without a verified user. While loading, the activity card is left as
    // it is, since it was given `loading` and its data is still on the way.
    if (!shown && !loading)
    {
        makeInert(m_activityCard);
        if (achievements)
        {
            makeInert(achievements);
        }
    }
}

void ProfileScreen::placePage(PageScaffold* scaffold)
{
    if (m_page)
    {
        layout()->replaceWidget(m_page, scaffold);
        // `deleteLater` leaves the old page alive until the event loop gets to it, which spares a
        // handler of it that may still be running; hiding it keeps it from showing beside the new
        // one.
        m_page->deleteLater();
        m_page->hide();
        // In place at once: a press in between would find no page.
        if (isVisible())
        {
            scaffold->show();
            layout()->activate();
        }
    }
    else
    {
        layout()->addWidget(scaffold);
    }
    m_page = scaffold;
    m_scaffold = scaffold;
}

} // namespace kadenzo
