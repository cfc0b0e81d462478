/*
 * Runs the app's main shell: a frame holding the selected tab's screen, with the tab bar below.
 * The tab model decides what shows: taps and deep links change the model, and its change signal
 * leads to showSelectedTab(), which builds the screen. The constructor starts the background work,
 * while whatever needs a window or the display's density waits for the first showEvent. Tours,
 * link handling and course loading finish later through callbacks, so they guard against the shell
 * being gone by then.
 */
#include "screens/tab_bar/tab_bar_widget.h"

#include "app_localizations.h"
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/notes_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "screens/tab_bar/bottom_navigation_bar.h"
#include "screens/tab_bar/profile_tab_image.h"
#include "screens/tab_bar/tab_bar_item.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/api/backend_services.h"
#include "services/api/course_content.h"
#include "services/api/drum_kit_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/shell/connectivity_watch.h"
#include "services/shell/deep_link.h"
#include "services/shell/deep_link_receiver.h"
#include "services/shell/device_timer.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/images/drum_head_layers.h"
#include "utils/images/image_load_error.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/canvas/lifecycle_observer.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/tutorial/bottom_tutorial_dialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{

Q_LOGGING_CATEGORY(tabBarLog, "kadenzo.tabs")
ActivityTrackingHandler* trackingOf(ModelRegistry& models)
{
    NotesModel* notes = models.get<NotesModel>();
    // Null when the registry has no notes model, so callers test the result before use.
    return notes ? notes->trackingHandler() : nullptr;
}

// The tab shell's page frame (`tabBarKey`): #EFEFEF behind the tab screen.
class TabPageFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::pageBackground); }
};
} // namespace

TabBarWidget::TabBarWidget(ModelRegistry& models, ScreenFactory& screens, ShellServices services,
                           QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_services(services),
      m_tabBar(models.get<TabBarModel>()), m_frame(new TabPageFrame(this)),
      m_bar(new BottomNavigationBar(this))
{
    setObjectName(QStringLiteral("TabBarWidget"));
    m_frame->setObjectName(QStringLiteral("tabBarKey"));
    // Publishes the frame to the rest of the app through the context.
    appContext().tabBarKey = m_frame;
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_frame, 1);
    layout->addWidget(m_bar);
    // Created without a parent, because the bar takes it as its child.
    m_bar->setProfileImage(new ProfileTabImage(models.get<UserModel>()));
    connect(m_bar, &BottomNavigationBar::tapped, this, &TabBarWidget::tabTapped);
    connect(m_tabBar, &StateModel::changed, this, &TabBarWidget::showSelectedTab);
    // The signal reports later changes alone, so the first screen has to be built by hand.
    showSelectedTab();
    initialise();
}

TabBarWidget::~TabBarWidget() = default;

void TabBarWidget::initialise()
{
    // Orientation requests have no meaning on the desktop.
    if (ActivityTrackingHandler* tracking = trackingOf(m_models))
    {
        tracking->startFreePlayTracking();
    }
    // The preset download's failure leaves the stored presets.
    m_services.drumKits.getElectronicDrumKits();
    m_models.get<FollowModel>();
    // The account's data is fetched at the start for a verified user only. Otherwise this block is
    // skipped and the rest of the start goes on.
    if (UserModel* user = m_models.get<UserModel>(); user && user->hasVerifiedUser())
    {
        // Inside the UI tree but before the root marks itself built: the
        // models come from `get`, or the answer (the unread flag with it)
        // would be stored for no model.
        const UserModels userModels{user, m_models.get<DrumKitModel>(), m_models.get<NotesModel>()};
        // Nothing in the shell waits for the reload, so the success handler is empty.
        whenFinished(
            this, m_services.backend.fetchAllData(userModels, m_models.get<CourseModel>()), [] {},
            // Offline or refused, the stored data stays as it was; said in the log.
            [](std::exception_ptr error)
            {
                try
                {
                    // Rethrowing is how the message is read out of an exception_ptr. The second
                    // catch takes whatever does not derive from std::exception.
                    std::rethrow_exception(error);
                }
                catch (const std::exception& failure)
                {
                    qCWarning(tabBarLog).noquote()
                        << "The start's reload of the account's data failed:" << failure.what();
                }
                catch (...)
                {
                    qCWarning(tabBarLog).noquote() << "The start's reload of the account's data failed";
                }
            });
    }

    auto* connectivity = new ConnectivityWatch(this);
    BackendServices* backend = &m_services.backend;
    // Connected before start(), so a report made during that call is not missed. Each report of a
    // connection sends the failed requests again. With the shell as context, the connection ends
    // when the shell is destroyed.
    connect(connectivity, &ConnectivityWatch::connected, this, [backend] { backend->syncFailedRequests(); });
    connectivity->start();

    m_onboarding = m_models.get<OnboardingModel>();
    if (m_onboarding)
    {
        // Any change of the onboarding model may call the step, which decides itself whether there
        // is something to do.
        connect(m_onboarding, &StateModel::changed, this, &TabBarWidget::runTooltipStep);
    }

    // Two tests: the context may have no sender function, and the function may return null. Either
    // way there is no device timer.
    if (appContext().sender)
    {
        if (KadenzoInteropSender* sender = appContext().sender())
        {
            m_deviceTimer = new DeviceTimer(
                *sender,
                [this]
                {
                    // The condition given to the timer is true when no sensor is known, onboarding
                    // is not due and it was not started from the settings. A missing sensors model
                    // counts as no sensor, but a missing onboarding model makes the condition
                    // false.
                    auto* sensors = m_models.get<SensorsModel>();
                    const bool noSensor = !sensors || sensors->items().isEmpty();
                    return noSensor && m_onboarding && !m_onboarding->onboardingDue() &&
                           !m_onboarding->startedFromSettings();
                },
                this);
            m_deviceTimer->start();
        }
    }

    auto* links = new DeepLinkReceiver(appContext().messenger, this);
    // Connected before start(), so a link delivered during that call already reaches handleLink().
    connect(links, &DeepLinkReceiver::linkReceived, this, &TabBarWidget::handleLink);
    links->start();
}

void TabBarWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget is shown again after each hiding, but this set-up must run once. A second pass
    // would add a second lifecycle observer and start the launch dialogs again.
    if (m_firstFrameSeen)
    {
        return;
    }
    m_firstFrameSeen = true;
    loadImages();
    m_services.backend.getTokenHeaders();
    // The canvas's window: widgets inside the canvas have no window of their own.
    QWidget* canvas = appContext().canvas;
    // The window is the canvas's when there is a canvas, else the shell's own. The observer needs
    // the native window handle, so it is made only if that exists.
    if (QWidget* top = canvas ? canvas->window() : window(); top && top->windowHandle())
    {
        auto* lifecycle = new LifecycleObserver(top->windowHandle(), this);
        connect(lifecycle, &LifecycleObserver::resumed, this,
                [this]
                {
                    if (ActivityTrackingHandler* tracking = trackingOf(m_models))
                    {
                        // Pausing ends the tracking below, so resuming has to start it again.
                        tracking->startFreePlayTracking();
                    }
                });
        connect(lifecycle, &LifecycleObserver::paused, this,
                [this]
                {
                    if (ActivityTrackingHandler* tracking = trackingOf(m_models))
                    {
                        tracking->endActivityTracking();
                    }
                });
    }
    // A zero timer runs when control is back in the event loop, so the dialogs do not open from
    // inside this show event.
    QTimer::singleShot(0, this, &TabBarWidget::afterFirstFrame);
}

void TabBarWidget::afterFirstFrame()
{
    // The tour step comes first, then the launch dialogs.
    runTooltipStep();
    // The dialogs hang on the root navigator when there is one, otherwise on the shell.
    QWidget* context =
        appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey) : this;
    m_screens.presentAppLaunchDialogs(context);
}

void TabBarWidget::loadImages()
{
    // The drum heads' mask, in the display's density, ready before the
    // course screens show; not awaited.
    appContext()
        .images->loadImage(DrumHeadLayers::maskAsset(appContext().assetsPath, devicePixelRatioF()))
        .onFailed(this,
                  [](const ImageLoadError& error)
                  {
                      // A failed mask is logged and the start goes on. The handler must return the
                      // future's own type, hence the empty image.
                      qWarning().noquote() << "The drum-head mask could not be loaded:" << error.key();
                      return QImage();
                  });
    // The tab images need the assets path. Without it the bar shows labels alone.
    if (!appContext().assetsPath.isEmpty())
    {
        m_bar->loadImages(devicePixelRatioF());
    }
}

void TabBarWidget::changeEvent(QEvent* event)
{
    // The window has moved to another screen, whose density may differ, so the images are loaded
    // again for it.
    if (event->type() == QEvent::ScreenChangeInternal)
    {
        loadImages();
    }
    QWidget::changeEvent(event);
}

// Runs once from the constructor and then on each change signal of the tab model. The old screen
// is deleted before the new one is built, so what its widgets held is not carried over.
void TabBarWidget::showSelectedTab()
{
    const int index = int(m_tabBar->selectedIndex());
    m_bar->setSelectedIndex(index);
    // Only the selected tab's screen exists.
    delete m_screen;
    // The screens in the order of TabBarItem.
    using MakeScreen = QWidget* (ScreenFactory::*)(ModelRegistry&, QWidget*);
    static constexpr MakeScreen screens[kTabBarItemCount] = {
        &ScreenFactory::createDrumKitGridScreen,
        &ScreenFactory::createCoursesScreen,
        &ScreenFactory::createActivityScreen,
        &ScreenFactory::createOwnProfileScreen,
    };
    // The clamp keeps the array access in range: -1 gives the first screen and 7 the last.
    m_screen = (m_screens.*screens[std::clamp(index, 0, kTabBarItemCount - 1)])(m_models, m_frame);
    // If the factory returns null, the frame stays empty.
    if (m_screen)
    {
        m_frame->layout()->addWidget(m_screen);
    }
}

void TabBarWidget::tabTapped(int index)
{
    // Neither the bar nor the screen is touched here. Both follow from the model's change signal,
    // as they do for a deep link.
    m_tabBar->changeSelectedTabBar(index);
}

// Runs the two-page tour: the courses page, a pause of 300 ms, then the activity page.
// m_tooltipInProgress keeps a second tour from starting meanwhile, since model changes call this
// again and again. The callbacks are chained backwards, `finish` inside `second` and `second`
// inside `afterFirst`, so each must be defined before the one that uses it.
void TabBarWidget::runTooltipStep()
{
    // This return leaves the flag clear, so a tour held back by onboarding from the settings can
    // still run on a later change.
    if (m_tooltipInProgress || !m_onboarding || m_onboarding->startedFromSettings())
    {
        return;
    }
    m_tooltipInProgress = true;
    if (!m_onboarding->showTabBarTips())
    {
        // The flag stays set: the step is over for this shell.
        return;
    }
    Clock* clock = &clockOrSystem(m_services.clock);
    const QDateTime t0 = clock->now();
    // Whole seconds since the start, rounded down: 2900 ms gives 2.
    auto seconds = [clock, t0] { return int(t0.msecsTo(clock->now()) / 1000); };
    OnboardingAnalytics::tooltipTabBarPresented(appContext().analytics());
    // The dialogs and the pause can outlast the shell. The guarded pointer turns null then, where
    // a plain `this` would dangle.
    QPointer<TabBarWidget> self(this);
    auto second = [self, seconds]
    {
        if (!self)
        {
            return;
        }
        // The analytics calls need no shell, so they are made even if it is gone by now. Clearing
        // the flag does need it, and lets a later model change run the step again if
        // showTabBarTips() is true then.
        auto finish = [self, seconds]
        {
            OnboardingAnalytics::tooltipTabBarNextTapped(seconds(), TooltipLocation::activity,
                                                         appContext().analytics());
            OnboardingAnalytics::tooltipTabBarFinished(seconds(), appContext().analytics());
            if (self)
            {
                self->m_tooltipInProgress = false;
            }
        };
        // When the shell is hidden or the dialog cannot be shown, `finish` is called directly.
        // Otherwise nothing would call it and the flag would stay set.
        if (!self->isVisible() ||
            !BottomTutorialDialog::show(self, BottomTutorialPage::exploreActivity, finish))
        {
            finish();
        }
    };
    auto afterFirst = [self, clock, seconds, second]
    {
        OnboardingAnalytics::tooltipTabBarNextTapped(seconds(), TooltipLocation::courses,
                                                     appContext().analytics());
        if (self)
        {
            // The clock passed to the shell times the pause, and the result is kept in
            // m_tourPause.
            self->m_tourPause = clock->singleShot(std::chrono::milliseconds(300), second);
        }
    };
    // The same fallback as for the second page: with no dialog to call it, `afterFirst` runs at
    // once and the tour moves on.
    if (!isVisible() || !BottomTutorialDialog::show(this, BottomTutorialPage::exploreCourses, afterFirst))
    {
        afterFirst();
    }
}

void TabBarWidget::handleLink(const QString& link)
{
    const DeepLinkAction action = parseDeepLink(QUrl(link));
    switch (action.kind)
    {
    case DeepLinkAction::Kind::none:
        return;
    case DeepLinkAction::Kind::selectTab:
        m_tabBar->changeSelectedTabBar(action.tab);
        return;
    case DeepLinkAction::Kind::openMetalCourse:
        // The tab changes at once, while the course is still loading and appears later.
        m_tabBar->changeSelectedTabBar(action.tab);
        openMetalCourse();
        return;
    }
}

// Loads in a fixed order: the course, its chapters, then the glossary, and presents the course
// when all three have arrived. A failure at any stage is logged and ends the chain, so the user
// stays on the tab already chosen.
void TabBarWidget::openMetalCourse()
{
    QPointer<TabBarWidget> self(this);
    auto logFailure = [](const std::exception& error)
    { qWarning().noquote() << "The metal course could not be opened:" << error.what(); };
    CourseContent* content = &m_services.courses;
    auto present = [self, content](const Course& course, const QList<Chapter>& chapters)
    {
        // The content service gets the chapters before the glossary is requested and the page is
        // built.
        content->updateChapters(chapters);
        // The list itself is ignored here. The wait matters, because the page reads the glossary
        // on its own once it is shown.
        content->getTooltips()
            .then(self, [self, course](const QList<Tooltip>&) { self->presentCourse(course); })
            .onFailed(self, [](const std::exception& error)
                      { qWarning().noquote() << "The glossary could not be read:" << error.what(); });
    };
    content->loadMetalCourse()
        .then(this,
              [self, content, present, logFailure](const Course& course)
              {
                  // This inner chain is not returned to the outer one, so the outer onFailed
                  // cannot see its errors. It therefore needs a handler of its own.
                  courseChapters(*content, course)
                      .then(self,
                            [present, course](const QList<Chapter>& chapters) { present(course, chapters); })
                      .onFailed(self, logFailure);
              })
        .onFailed(this, logFailure);
}

void TabBarWidget::presentCourse(const Course& course)
{
    // Loading takes time. If the shell has been hidden meanwhile, the course is dropped without a
    // message.
    if (!isVisible())
    {
        return;
    }
    // Both navigators go back to their first page, so the course does not land on top of pages
    // left open. Either may be null and is then skipped.
    for (Navigator* navigator : {appContext().applicationKey.data(), appContext().leftNavigator.data()})
    {
        if (navigator)
        {
            navigator->popToFirst();
        }
    }
    QPointer<TabBarWidget> self(this);
    // The push waits for the next turn of the event loop, after the pops above have returned. With
    // the shell as context, it does not run if the shell is destroyed first.
    QTimer::singleShot(0, this,
                       [self, screens = &m_screens, course]
                       {
                           // Read again here rather than captured, since the navigator may have
                           // gone in the meantime.
                           Navigator* root = appContext().applicationKey;
                           if (!root)
                           {
                               return;
                           }
                           // The page reads the glossary itself.
                           QWidget* page = screens->createCourseDetailScreen(course, -1, QString());
                           if (!page)
                           {
                               // With no page to push, a toast with the generic issue text tells
                               // the user, shown over the shell or, failing that, the root
                               // navigator.
                               QWidget* context = self ? static_cast<QWidget*>(self) : root;
                               KadenzoToast::showToast(context,
                                                       localizations(context).genericIssueFormState());
                               return;
                           }
                           root->push(page);
                       });
}

} // namespace kadenzo
