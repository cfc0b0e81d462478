/*
 * Drives the vibration strength page with two animation controllers that share one animation view.
 * The constructor builds the frame and the panel, connects the controllers and only then starts
 * m_haptics. From there the value of m_haptics sets the frame's zoom, and its status shows or
 * hides the panel and is passed on to m_exit. A request from the panel loads a clip into
 * m_vibrationAnimation, and whether that pointer is set decides what the view plays. Back requests
 * and "Done" both go to m_exit, which works on the same m_haptics.
 */
#include "screens/connection/volantix_2_haptics_screen.h"

#include "screens/connection/sensor_set_content.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "services/clock/animation_controller.h"
#include "utils/context/app_context.h"
#include "utils/images/lottie_animation.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/hardware/haptics_knob_panel.h"
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QDir>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The ease-out quadratic curve of the opening zoom.
double easeOutQuad(double t)
{
    // Built once, on the first call, because the zoom needs the curve again at each tick.
    static const QEasingCurve curve = []
    {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        // The curve starts at (0, 0) and this segment ends at (1, 1), so progress 0 gives 0 and
        // progress 1 gives 1.
        bezier.addCubicBezierSegment(QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1.0, 1.0));
        return bezier;
    }();
    return curve.valueForProgress(t);
}

} // namespace

double Volantix2HapticsScreen::zoomAt(double t, double windowHeight)
{
    // With a reference width of 336 the factor is 1 - 336 / 420 = 0.2, so the zoom goes from 1.0
    // to 1.2. At 420 it stays 1.0, and a wider reference makes the frame shrink instead.
    return 1.0 + easeOutQuad(t) * (1.0 - SensorSetFrame::referenceWidth(windowHeight) / 420.0);
}

// m_exit is handed m_haptics, so it must stay declared after it in the class: members are
// initialised in the order of declaration.
Volantix2HapticsScreen::Volantix2HapticsScreen(ModelRegistry& models,
                                               std::shared_ptr<LottieAnimation> preloaded,
                                               FrameTicker* ticker, QWidget* parent)
    : QWidget(parent), m_kit(models.get<DrumKitModel>()),
      m_haptics(new AnimationController(std::chrono::milliseconds(kOpeningMs), ticker, this)),
      m_vibration(new AnimationController(std::chrono::milliseconds(kVibrationMs), ticker, this)),
      m_exit(this, m_haptics)
{
    setObjectName(QStringLiteral("Volantix2HapticsScreen"));
    const AppLocalizations& texts = AppLocalization::instance();

    m_frame = new SensorSetFrame();
    if (preloaded)
    {
        m_hapticsAnimation = std::move(preloaded);
    }
    else
    {
        m_hapticsAnimation =
            LottieAnimation::fromArchive(QDir(appContext().assetsPath).filePath(QString::fromLatin1(kAsset)));
    }
    // Needs m_frame and m_hapticsAnimation to be set. No clip is loaded yet, so the view gets the
    // haptics animation.
    showAnimation();

    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setObjectName(QStringLiteral("drumStickSetup"));
    title->setText(texts.drumStickSetup());
    title->setColor(Theme::darkText);
    m_panel = new HapticsKnobPanel(m_kit, ticker);
    connect(m_panel, &HapticsKnobPanel::vibrationRequested, this,
            &Volantix2HapticsScreen::vibrationRequested);
    connect(m_panel, &HapticsKnobPanel::doneRequested, this, &Volantix2HapticsScreen::close);
    m_panelFader = new OpacityFader(m_panel, false);

    PageScaffoldOptions options;
    options.title = texts.myDevicesTitle();
    options.implyBackButton = false;
    m_scaffold = new PageScaffold(new SensorSetContent(m_frame, title, m_panel, 0), options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    connect(m_haptics, &AnimationController::valueChanged, this, &Volantix2HapticsScreen::hapticsTicked);
    connect(m_haptics, &AnimationController::statusChanged, this,
            &Volantix2HapticsScreen::hapticsStatusChanged);
    connect(m_vibration, &AnimationController::statusChanged, this,
            &Volantix2HapticsScreen::vibrationStatusChanged);
    // Started last, so that the slots above are already connected for its first changes.
    m_haptics->forward();
}

Volantix2HapticsScreen::~Volantix2HapticsScreen() = default;

bool Volantix2HapticsScreen::panelShown() const
{
    return m_panelFader->isShown();
}

void Volantix2HapticsScreen::showAnimation()
{
    LottieView* view = m_frame->animationView();
    // Fit, animation and controller change together; a clip left on m_haptics would follow the
    // opening's progress instead of its own.
    if (m_vibrationAnimation)
    {
        view->setFit(LottieView::Fit::fill);
        view->setAnimation(m_vibrationAnimation);
        view->setController(m_vibration);
    }
    else
    {
        view->setFit(LottieView::Fit::fitWidth);
        view->setAnimation(m_hapticsAnimation);
        view->setController(m_haptics);
    }
}

void Volantix2HapticsScreen::vibrationRequested(const QString& asset)
{
    // The clips are small; decoded when chosen, as the knob turns.
    m_vibrationAnimation = LottieAnimation::fromArchive(QDir(appContext().assetsPath).filePath(asset));
    // When decoding gives null the name stays empty too, and the view keeps the haptics animation.
    m_vibrationAsset = m_vibrationAnimation ? asset : QString();
    // Rewound first, so a tap during a running clip plays the new one from its start.
    m_vibration->setValue(0.0);
    m_vibration->forward();
    showAnimation();
}

void Volantix2HapticsScreen::vibrationStatusChanged()
{
    if (m_vibration->status() == AnimationController::Status::completed)
    {
        m_vibration->setValue(0.0);
        // Has to come before showAnimation, which returns to the haptics animation only once this
        // pointer is null.
        m_vibrationAnimation.reset();
        m_vibrationAsset.clear();
        showAnimation();
    }
}

void Volantix2HapticsScreen::hapticsTicked()
{
    m_frame->setZoom(zoomAt(m_haptics->value(), window() ? window()->height() : 800.0));
}

void Volantix2HapticsScreen::hapticsStatusChanged()
{
    // True only while the opening stands at its end; running backward leaves that status, so the
    // panel goes out as closing begins.
    m_panelFader->setShown(m_haptics->status() == AnimationController::Status::completed);
    m_exit.statusChanged();
}

bool Volantix2HapticsScreen::handleBackRequest()
{
    return m_exit.handleBackRequest();
}

void Volantix2HapticsScreen::close()
{
    m_exit.close();
}

} // namespace kadenzo
