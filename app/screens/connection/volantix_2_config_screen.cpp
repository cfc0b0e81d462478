/*
 * Shows the set's floating picture and leads from it to the battery, haptics and foot pages. The
 * animation runs back and forth until a tap makes startNavigateTo hide the controls, run it to its
 * end and decode the next page's animations in the background. When both are done, maybeNavigate
 * passes on to navigateTo, which waits briefly before open pushes the page; returned then restores
 * the controls and the floating. m_pending and later m_opening mark that journey and keep other
 * taps and followScreen out of it. Off screen, the animation is stopped.
 */
#include "screens/connection/volantix_2_config_screen.h"

#include "screens/connection/volantix_2_battery_screen.h"
#include "screens/connection/volantix_2_foot_screen.h"
#include "screens/connection/volantix_2_haptics_screen.h"
#include "screens/onboarding/onboarding_help_button.h"

#include "models/provider/model_registry.h"
#include "models/state/firmware_model.h"
#include "services/analytics/account_analytics.h"
#include "services/clock/animation_controller.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/images/lottie_animation.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/direct_canvas_surface.h"
#include "widgets/canvas/lifecycle_observer.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/dialogs/bottom_sheet_frame.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/hardware/battery_image.h"
#include "widgets/hardware/device_info_sheet.h"
#include "widgets/hardware/gesture_control_sheet.h"
#include "widgets/hardware/position_indicator.h"
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image.h"

#include <QDir>
#include <QFontMetrics>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace kadenzo
{

namespace
{
// A letter and its point in the picture's own coordinates, which the frame maps to the widget.
struct Mark
{
    const char* text;
    QPointF at;
};
// The constructor walks m_marks and reads this table at the same index, so the table must have at
// least as many entries as m_marks.
constexpr Mark kMarks[] = {{"L", {88, 475}}, {"R", {165, 435}}, {"L", {275, 435}}, {"R", {320, 328}}};

constexpr int kBarHeight = 48;
constexpr int kMargin = 16;
// Counts the margins too: the bar's row is at most 480 - 2 * 16 = 448 wide.
constexpr int kBarMaximumWidth = 480;
constexpr int kBarGap = 8;
constexpr int kIconGap = 8;

// The contents of a bar button: an icon beside its title, centred.
QWidget* buttonContent(QWidget* icon, const QString& title, const QString& name)
{
    auto* content = new QWidget();
    // Clicks pass through the icon and the title to the button that holds them.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // The stretch before it makes the icon the layout's item 1, the index at which fitTitle looks
    // for it.
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(kIconGap);
    // The small title style one point smaller.
    auto* label = new QLabel(title);
    QFont font = Theme::font(Theme::TextStyle::titleSmall);
    // Relies on the theme's font being sized in pixels, as pixelSize is -1 for a font set in
    // points. fitTitle starts from this same size.
    font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    // fitTitle finds the label by this name.
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::darkText);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    // A title longer than its half of the bar goes on two lines.
    label->setWordWrap(true);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addStretch(1);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return content;
}

// Fits a bar button's title to the room its button leaves beside the icon:
// a word wider than that room (a long compound) takes a smaller size, down
// to 10 pixels; the title keeps the height of two lines.
void fitTitle(KadenzoButton* button, const QString& name)
{
    auto* title = button->findChild<QLabel*>(name);
    QWidget* content = title ? title->parentWidget() : nullptr;
    QLayoutItem* icon = content && content->layout() ? content->layout()->itemAt(1) : nullptr;
    // Does nothing when the button does not hold the row that buttonContent builds.
    if (!icon || !icon->widget())
    {
        return;
    }
    // The icon and the title keep the gap between them off the box's ends too.
    const int room = content->width() - icon->widget()->width() - 3 * kIconGap;
    // Starts from the full size on each call rather than from the label's current font, so a title
    // that was shrunk grows back when the window widens.
    QFont font = Theme::font(Theme::TextStyle::titleSmall);
    font.setPixelSize(font.pixelSize() - 1);
    // The label wraps between words, so what has to fit is the widest single word and not the
    // whole title.
    const QStringList words = title->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // If the widest word measures 96 at 13 pixels and the room is 90, 12 pixels is tried next. On
    // reaching 10 the loop ends without measuring, so a very long word may still be wider than the
    // room.
    while (font.pixelSize() > 10)
    {
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& word : words)
        {
            widest = std::max(widest, metrics.horizontalAdvance(word));
        }
        if (widest <= room)
        {
            break;
        }
        font.setPixelSize(font.pixelSize() - 1);
    }
    title->setFont(font);
    // The title is doubled with a line break to measure two lines in the chosen font; the
    // rectangle is wide enough to leave that break as the one that counts.
    const QString twoLines = title->text() + QLatin1Char('\n') + title->text();
    title->setMinimumHeight(QFontMetrics(font)
                                .boundingRect(QRect(0, 0, 4 * room + 1000, 1000), Qt::AlignLeft, twoLines)
                                .height());
}

// Both bar buttons are made here with the same style and size, which lets relayout use the battery
// button's shadow margin for the two of them.
KadenzoButton* barButton(QWidget* content, const QString& name)
{
    auto* button = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::image);
    button->setObjectName(name);
    button->setChild(content);
    return button;
}
} // namespace

QStringList Volantix2ConfigScreen::assetsOf(ConfigScreenType type)
{
    switch (type)
    {
    case ConfigScreenType::battery:
        return {QString::fromLatin1(Volantix2BatteryScreen::kAsset)};
    case ConfigScreenType::haptics:
        return {QString::fromLatin1(Volantix2HapticsScreen::kAsset)};
    case ConfigScreenType::foot:
        // Leaves the switch for the shared return below, which lists two assets where the other
        // pages have one.
        break;
    }
    return {QString::fromLatin1(Volantix2FootScreen::kHeelAsset),
            QString::fromLatin1(Volantix2FootScreen::kFootAsset)};
}

Volantix2ConfigScreen::Volantix2ConfigScreen(ModelRegistry& models, QWidget* presentingContext,
                                             QWidget* parent, FrameTicker* ticker, Clock* clock)
    : QWidget(parent), m_models(models), m_presenting(presentingContext), m_ticker(ticker),
      m_clock(&clockOrSystem(clock)),
      m_controller(new AnimationController(std::chrono::milliseconds(kFloatingMs), ticker, this))
{
    setObjectName(QStringLiteral("Volantix2ConfigScreen"));
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const AppLocalizations& texts = AppLocalization::instance();

    // The picture area: a tap anywhere on it opens one of the two set-ups.
    m_frame = new SensorSetFrame(this);
    m_frame->setObjectName(QStringLiteral("hubPicture"));
    // Taps on the picture are handled in eventFilter, as the frame is a separate widget.
    m_frame->installEventFilter(this);
    m_frame->setCursor(Qt::PointingHandCursor);
    LottieView* animation = m_frame->animationView();
    animation->setFit(LottieView::Fit::fill);
    animation->setBackdrop(Theme::pageBackground);
    animation->setController(m_controller);
    m_animationFader = new OpacityFader(animation, false, 100);
    // Connected before loading starts, so that the signal cannot be missed.
    connect(animation, &LottieView::loaded, this, &Volantix2ConfigScreen::floatingLoaded);
    animation->loadAssetInBackground(appContext().assetsPath, QString::fromLatin1(kFloatingAsset));

    m_spinner = new KadenzoProgressIndicator(48, std::nullopt, m_frame);
    m_spinner->setObjectName(QStringLiteral("hubSpinner"));
    m_spinner->setDark(false);

    for (std::size_t i = 0; i < m_marks.size(); ++i)
    {
        m_marks[i] = new LocationIndicator(QString::fromLatin1(kMarks[i].text), false);
        m_frame->place(m_marks[i], kMarks[i].at);
    }
    // The two indicators are placed at the picture's origin, and relayout gives them the frame's
    // scale.
    m_indicators[0] = new PositionIndicator(PositionIndicatorItem::kneeSensor, false);
    m_indicators[1] = new PositionIndicator(PositionIndicatorItem::stickSensor, false);
    for (PositionIndicator* indicator : m_indicators)
    {
        m_frame->place(indicator, QPointF(0, 0));
    }
    // The animation with the markers over it, drawn past the canvas at rest.
    m_surface = new DirectCanvasSurface(animation, m_frame, this);
    m_surface->setWanted([this] { return pictureAtRest(); });
    // The callback captures this page, so the destructor takes it off again.
    animation->setRepaintRoute([this](const QRect& rect, int frame) { repaintPicture(rect, frame); });

    m_deviceInfo = new QToolButton(this);
    m_deviceInfo->setObjectName(QStringLiteral("deviceInfoButton"));
    m_deviceInfo->setText(QStringLiteral("Volantix"));
    m_deviceInfo->setFont(Theme::font(Theme::TextStyle::titleLarge));
    m_deviceInfo->setIcon(QIcon(assetPixmap(QStringLiteral("assets/images/hardware/device-info.png"), 3.0)));
    m_deviceInfo->setIconSize(QSize(20, 20));
    m_deviceInfo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_deviceInfo->setLayoutDirection(Qt::RightToLeft); // the image after the name
    m_deviceInfo->setAutoRaise(true);
    m_deviceInfo->setCursor(Qt::PointingHandCursor);
    m_deviceInfo->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: #464646; }"));
    connect(m_deviceInfo, &QToolButton::clicked, this, &Volantix2ConfigScreen::showDeviceInfo);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("hubBottomBar"));
    // A fixed picture for the button: the 0.9 is not the set's level and is not updated.
    auto* battery = new BatteryImage(0.9, true, false);
    battery->setFixedSize(QSize(28, 12));
    m_battery =
        barButton(buttonContent(battery, texts.batteryLevelTitle(), QStringLiteral("batteryLevelTitle")),
                  QStringLiteral("batteryLevelButton"));
    m_battery->setOnPressed([this] { startNavigateTo(ConfigScreenType::battery); });
    auto* gestureIcon = new QLabel();
    // Scaled to 60 pixels for a box of 20, three for each logical pixel, which keeps the icon
    // sharp on dense screens.
    gestureIcon->setPixmap(assetPixmap(QStringLiteral("assets/images/hardware/gesture-control.png"), 3.0)
                               .scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    gestureIcon->setFixedSize(20, 20);
    gestureIcon->setScaledContents(true);
    m_gestures = barButton(
        buttonContent(gestureIcon, texts.gestureControlsTitle(), QStringLiteral("gestureControlsTitle")),
        QStringLiteral("gestureControlsButton"));
    m_gestures->setOnPressed([this] { showGestures(); });
    m_help = new OnboardingHelpButton(ElectronicKitHelpSource::bluetooth1);
    // As children of the bar the three controls fade together through its one fader.
    m_battery->setParent(m_bar);
    m_gestures->setParent(m_bar);
    m_help->setParent(m_bar);
    m_barFader = new OpacityFader(m_bar, true);

    // Connected before the first run, since floatingStatusChanged is what turns the animation
    // round at its ends.
    connect(m_controller, &AnimationController::statusChanged, this,
            &Volantix2ConfigScreen::floatingStatusChanged);
    m_controller->forward();
    // The page is not visible yet, so this stops the run just started; showEvent calls
    // followScreen again and resumes it.
    followScreen();
    relayout();
}

Volantix2ConfigScreen::~Volantix2ConfigScreen()
{
    // The view is a child and outlives this body, as QWidget's destructor deletes the children.
    // Its route must not call into a page half destroyed.
    m_frame->animationView()->setRepaintRoute(nullptr);
    // Deleted while the members still exist, because the surface's condition calls pictureAtRest,
    // which reads them. A surface already gone is null here, and deleting null does nothing.
    delete m_surface.data();
}

// The markers belong to the loaded picture, so they wait for it even when the controls are meant
// to be visible.
bool Volantix2ConfigScreen::markersShown() const
{
    return m_controlsVisible && !m_loading;
}

void Volantix2ConfigScreen::floatingLoaded()
{
    // After the frame that reported it.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           // Cleared before updateMarkers, which reads it through markersShown. If
                           // a page is opening by then, the markers stay hidden until the controls
                           // return.
                           m_loading = false;
                           m_spinner->hide();
                           m_animationFader->setShown(true);
                           updateMarkers();
                       });
}

// Has to be called after each change of m_controlsVisible or m_loading, as the markers do not
// follow these flags by themselves.
void Volantix2ConfigScreen::updateMarkers()
{
    const bool shown = markersShown();
    for (LocationIndicator* mark : m_marks)
    {
        mark->setShown(shown);
    }
    for (PositionIndicator* indicator : m_indicators)
    {
        indicator->setShown(shown);
    }
}

DirectCanvasSurface* Volantix2ConfigScreen::pictureSurface() const
{
    return m_surface;
}

// Rest means that no fade and no navigation is under way; the floating animation itself may well
// be running. One marker short of full opacity is enough to make this false.
bool Volantix2ConfigScreen::pictureAtRest() const
{
    if (!markersShown() || m_pending || m_opening || m_animationFader->opacity() < 1.0)
    {
        return false;
    }
    return std::all_of(m_marks.begin(), m_marks.end(),
                       [](const LocationIndicator* mark) { return mark->opacity() >= 1.0; }) &&
           std::all_of(m_indicators.begin(), m_indicators.end(),
                       [](const PositionIndicator* indicator) { return indicator->opacity() >= 1.0; });
}

void Volantix2ConfigScreen::repaintPicture(const QRect& rect, int frame)
{
    if (m_surface)
    {
        // The animation's frame names what the picture shows; the surface
        // sees to anything else of it changing.
        m_surface->updateContent(rect, frame);
    }
    else
    {
        // Without a surface the repaint goes to the animation's widget in the usual way.
        m_frame->animationView()->update(rect);
    }
}

void Volantix2ConfigScreen::setControlsVisible(bool visible)
{
    m_controlsVisible = visible;
    m_barFader->setShown(visible);
    updateMarkers();
    // Comes last, when the flag that pictureAtRest reads already has its new value.
    if (m_surface)
    {
        m_surface->refresh();
    }
}

bool Volantix2ConfigScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::MouseButtonRelease)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the frame does not count, so a press can be cancelled by dragging off
        // the picture.
        if (mouse->button() == Qt::LeftButton && m_frame->rect().contains(mouse->position().toPoint()))
        {
            // The position is in the frame's coordinates. A fixed boundary is enough because
            // relayout keeps the frame kPictureWidth wide; a tap exactly on the boundary opens
            // haptics.
            startNavigateTo(mouse->position().x() > kTapBoundary ? ConfigScreenType::foot
                                                                 : ConfigScreenType::haptics);
        }
        // Releases of other buttons are consumed as well, without opening anything.
        return true;
    }
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress)
    {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Volantix2ConfigScreen::startNavigateTo(ConfigScreenType target)
{
    // One page at a time: a second tap while one opens does not start another.
    if (m_pending || m_opening)
    {
        return;
    }
    // Set before the controls are hidden and the run is stopped, so that pictureAtRest and the
    // status handler already see a page on its way.
    m_pending = target;
    setControlsVisible(false);
    // Ends the float in whichever direction it was going; below, it is sent forward to its end.
    m_controller->stop();
    switch (target)
    {
    case ConfigScreenType::battery:
        AccountAnalytics::sendBatteryLevelTapped(appContext().analytics());
        break;
    case ConfigScreenType::haptics:
        AccountAnalytics::sendStickSensorSetupTapped(appContext().analytics());
        break;
    case ConfigScreenType::foot:
        AccountAnalytics::sendKneeSensorSetupTapped(appContext().analytics());
        break;
    }

    // Numbers this attempt, so that a decoding result belonging to an earlier one is dropped when
    // it arrives.
    const int navigation = ++m_navigation;
    m_runDone = false;
    m_decoded.reset();
    QStringList paths;
    const QDir assets(appContext().assetsPath);
    for (const QString& asset : assetsOf(target))
    {
        paths.append(assets.filePath(asset));
    }
    LottieAnimation::fromArchivesInBackground(paths).then(
        this,
        [this, navigation](std::vector<std::shared_ptr<LottieAnimation>> animations)
        {
            if (navigation == m_navigation && m_pending)
            {
                m_decoded = std::move(animations);
                maybeNavigate();
            }
        });

    // Short of the end, the rest is run with its own duration, and floatingStatusChanged sets
    // m_runDone on completion.
    if (m_controller->value() < 1.0)
    {
        m_controller->setDuration(std::chrono::milliseconds(kRunToEndMs));
        m_controller->forward();
    }
    else
    {
        // Already at the end, there is no run whose completion could set this.
        m_runDone = true;
    }
}

// The meeting point of the run and the decoding. Each calls it when done, in either order, and the
// one that finishes second gets past the condition.
void Volantix2ConfigScreen::maybeNavigate()
{
    if (m_pending && m_runDone && m_decoded)
    {
        std::vector<std::shared_ptr<LottieAnimation>> animations = std::move(*m_decoded);
        m_decoded.reset();
        navigateTo(std::move(animations));
    }
}

void Volantix2ConfigScreen::navigateTo(std::vector<std::shared_ptr<LottieAnimation>> animations)
{
    // Back to the floating pace for the reverse run after the page is closed.
    m_controller->setDuration(std::chrono::milliseconds(kFloatingMs));
    // The target moves from pending to opening, so startNavigateTo and followScreen stay blocked
    // while the push is awaited and the page is open.
    m_opening = m_pending;
    m_pending.reset();
    m_pushTimer = m_clock->singleShot(std::chrono::milliseconds(kPushDelayMs),
                                      [this, animations = std::move(animations)]
                                      {
                                          if (m_opening)
                                          {
                                              open(*m_opening, animations);
                                          }
                                      });
}

void Volantix2ConfigScreen::open(ConfigScreenType target,
                                 const std::vector<std::shared_ptr<LottieAnimation>>& animations)
{
    // Null when nothing was decoded; the battery page then loads its asset itself. The foot page
    // takes the whole list, as it has two assets.
    const std::shared_ptr<LottieAnimation> first = animations.empty() ? nullptr : animations.front();
    QWidget* page = nullptr;
    switch (target)
    {
    case ConfigScreenType::battery:
        page = new Volantix2BatteryScreen(m_models, first, m_ticker, m_clock);
        break;
    case ConfigScreenType::haptics:
        page = new Volantix2HapticsScreen(m_models, first, m_ticker);
        break;
    case ConfigScreenType::foot:
        page = new Volantix2FootScreen(m_models, animations, m_ticker);
        break;
    }
    PushOptions options;
    options.showModal = true;
    options.animated = false;
    // The callback may run after the hub has been destroyed, so it holds a guarded pointer instead
    // of this.
    QPointer<Volantix2ConfigScreen> self(this);
    if (!KadenzoNavigator::push(this, page, options,
                                [self]
                                {
                                    if (self)
                                    {
                                        self->returned();
                                    }
                                }))
    {
        // Nowhere to show it: the hub comes back as it was.
        returned();
    }
}

void Volantix2ConfigScreen::returned()
{
    // Must come before the reverse run: while m_opening is set, floatingStatusChanged returns
    // early and the animation would stay at its start instead of turning round.
    m_opening.reset();
    // The controls come back after a delay, while the animation is already running backward.
    m_controlsTimer = m_clock->singleShot(std::chrono::milliseconds(kControlsReturnMs),
                                          [this] { setControlsVisible(true); });
    m_controller->reverse();
}

void Volantix2ConfigScreen::floatingStatusChanged()
{
    const AnimationController::Status status = m_controller->status();
    // A completed run with a page pending is the run to the end, not a turn of the float, so it
    // must not be reversed.
    if (status == AnimationController::Status::completed && m_pending)
    {
        m_runDone = true;
        maybeNavigate();
        return;
    }
    if (m_opening)
    {
        return;
    }
    // Turning round at both ends keeps the picture floating; the forward and reverse statuses need
    // no action.
    if (status == AnimationController::Status::completed)
    {
        m_controller->reverse();
    }
    else if (status == AnimationController::Status::dismissed)
    {
        m_controller->forward();
    }
}

void Volantix2ConfigScreen::showDeviceInfo()
{
    // The sheet belongs to the presenting widget, or to this page when there is none.
    QWidget* context = m_presenting ? m_presenting.data() : this;
    BottomSheetFrame::show(context, new DeviceInfoSheet(m_models.get<FirmwareModel>()), kInfoSheet);
}

void Volantix2ConfigScreen::showGestures()
{
    AccountAnalytics::sendGestureControlsTapped(appContext().analytics());
    QWidget* context = m_presenting ? m_presenting.data() : this;
    BottomSheetFrame::show(context, new GestureControlSheet(), std::nullopt);
}

void Volantix2ConfigScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Volantix2ConfigScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
    // Has to precede followScreen, which judges by the window stored here. The window may differ
    // from the one at the last showing.
    watchWindow();
    followScreen();
}

void Volantix2ConfigScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followScreen();
}

void Volantix2ConfigScreen::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), Theme::pageBackground);
}

QWindow* Volantix2ConfigScreen::shownWindow() const
{
    QWidget* top = window();
    // Inside a graphics scene the page's top-level widget is not the window on the screen, so the
    // window of the scene's first view is taken. The handle can still be null before the native
    // window is created.
    if (QGraphicsProxyWidget* proxy = top->graphicsProxyWidget())
    {
        const QList<QGraphicsView*> views =
            proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>();
        if (!views.isEmpty())
        {
            top = views.front()->window();
        }
    }
    return top->windowHandle();
}

void Volantix2ConfigScreen::watchWindow()
{
    QWindow* shown = shownWindow();
    // Repeated show events with the same window keep the one connection, so a visibility change is
    // not handled twice.
    if (shown == m_window)
    {
        return;
    }
    disconnect(m_windowConnection);
    m_window = shown;
    if (shown)
    {
        m_windowConnection =
            connect(shown, &QWindow::visibilityChanged, this, &Volantix2ConfigScreen::followScreen);
    }
}

bool Volantix2ConfigScreen::onScreen() const
{
    // All three must hold: the page is visible, its window is known, and that window counts as
    // resumed.
    return isVisible() && m_window && LifecycleObserver::isResumed(m_window->visibility());
}

void Volantix2ConfigScreen::followScreen()
{
    // A page opening or open runs and rests the animation itself.
    if (m_pending || m_opening)
    {
        return;
    }
    if (!onScreen())
    {
        // A stopped run is picked up again by the switch below once the page is back on screen.
        m_controller->stop();
        return;
    }
    // A running animation is left alone, so repeated calls do not restart it.
    if (m_controller->isAnimating())
    {
        return;
    }
    // Continues in the direction the run had. At an end it turns round, just as
    // floatingStatusChanged would.
    switch (m_controller->status())
    {
    case AnimationController::Status::forward:
    case AnimationController::Status::dismissed:
        m_controller->forward();
        break;
    case AnimationController::Status::reverse:
    case AnimationController::Status::completed:
        m_controller->reverse();
        break;
    }
}

void Volantix2ConfigScreen::relayout()
{
    m_frame->setGeometry((width() - kPictureWidth) / 2, 0, kPictureWidth, height());
    // Comes before scale and map are used below, as both depend on the frame's new size.
    m_frame->relayout();
    for (PositionIndicator* indicator : m_indicators)
    {
        indicator->setScale(m_frame->scale());
    }
    const QPointF centre = m_frame->map(QPointF(206, 363));
    // The spinner is a child of the frame, so the mapped point serves directly; 24 is half its
    // size and centres it there.
    m_spinner->setGeometry(QRect(0, 0, 48, 48).translated(centre.toPoint() - QPoint(24, 24)));
    m_spinner->raise();
    m_deviceInfo->adjustSize();
    m_deviceInfo->move(kMargin, 8);
    m_deviceInfo->raise();
    // A page 390 wide gives 390 - 32 = 358; from 480 upward it stays at 448.
    const int barWidth = std::min(width(), kBarMaximumWidth) - 2 * kMargin;
    const QSize help = m_help->sizeHint();
    const int barHeight = std::max(kBarHeight, help.height());
    // The two buttons' boxes share the width beside the help button; the
    // bar reaches past the row by their shadows' margin so that the
    // shadows show whole.
    const int shadow = m_battery->shadowMargin();
    m_bar->setGeometry((width() - barWidth) / 2 - shadow, height() - kMargin - barHeight - shadow,
                       barWidth + 2 * shadow, barHeight + 2 * shadow);
    // With a row of 358 and a help button of 48, each box is (358 - 48 - 16) / 2 = 147. A page too
    // narrow for this gives 0 rather than a negative width.
    const int box = std::max(0, (barWidth - help.width() - 2 * kBarGap) / 2);
    const int top = (barHeight - kBarHeight) / 2;
    m_battery->setGeometry(0, top, box + 2 * shadow, kBarHeight + 2 * shadow);
    // In the same example the first box spans 0 to 147, this one 155 to 302, and the help button
    // starts at 310, leaving a gap of 8 each time. The shadow shifts all three alike: the bar
    // buttons include it in their size, while the help button has it added.
    m_gestures->setGeometry(box + kBarGap, top, box + 2 * shadow, kBarHeight + 2 * shadow);
    m_help->setGeometry(shadow + barWidth - help.width(), shadow + (barHeight - help.height()) / 2,
                        help.width(), help.height());
    // Needs the button geometry set above, because the room is worked out from the content's
    // width.
    fitTitle(m_battery, QStringLiteral("batteryLevelTitle"));
    fitTitle(m_gestures, QStringLiteral("gestureControlsTitle"));
    m_bar->raise();
}

} // namespace kadenzo
