/*
 * Plays the set's opening animation, then fades in the marks and the battery glyphs, and keeps the
 * glyphs up to date. Two paths meet in refresh: the firmware model's change signal brings new
 * records, and the controller's status decides whether the controls show. A timer that re-arms
 * itself asks the set for fresh records, whose arrival is seen through the model. Closing is left
 * to the exit helper, which shares the controller and is told of each status change.
 */
#include "screens/connection/volantix_2_battery_screen.h"

#include "screens/connection/sensor_set_content.h"

#include "models/provider/model_registry.h"
#include "models/state/firmware_model.h"
#include "services/clock/animation_controller.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop.h"
#include "utils/context/app_context.h"
#include "utils/images/lottie_animation.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/hardware/battery_image.h"
#include "widgets/hardware/position_indicator.h"
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QResizeEvent>

namespace kadenzo
{

// The index is shared by m_marks, m_glyphs and m_glyphFaders, so a slot's entry here and its
// widgets must stay at the same position.
const std::array<Volantix2BatteryScreen::Slot, 4> Volantix2BatteryScreen::kSlots{{
    {Volantix2SensorType::roleStickA, "L", {106, 432}, {131, 452}},
    {Volantix2SensorType::roleStickB, "R", {180, 432}, {206, 452}},
    {Volantix2SensorType::roleLeftPedal, "L", {300, 430}, {322, 452}},
    {Volantix2SensorType::roleRightPedal, "R", {300, 308}, {322, 330}},
}};

namespace
{
// No model, a role outside the four slots and a role without a record all give nullopt, so callers
// need a single check.
std::optional<Volantix2Device> batteryRecordOf(const FirmwareModel* firmware, Volantix2SensorType role)
{
    if (!firmware)
    {
        return std::nullopt;
    }
    switch (role)
    {
    case Volantix2SensorType::roleStickA:
        return firmware->stickA();
    case Volantix2SensorType::roleStickB:
        return firmware->stickB();
    case Volantix2SensorType::roleLeftPedal:
        return firmware->leftPedal();
    case Volantix2SensorType::roleRightPedal:
        return firmware->rightPedal();
    default:
        return std::nullopt;
    }
}

} // namespace

Volantix2BatteryScreen::Volantix2BatteryScreen(ModelRegistry& models,
                                               std::shared_ptr<LottieAnimation> preloaded,
                                               FrameTicker* ticker, Clock* clock, QWidget* parent)
    : QWidget(parent), m_firmware(models.get<FirmwareModel>()), m_clock(&clockOrSystem(clock)),
      m_controller(new AnimationController(std::chrono::milliseconds(kOpeningMs), ticker, this)),
      m_exit(this, m_controller)
{
    setObjectName(QStringLiteral("Volantix2BatteryScreen"));
    const AppLocalizations& texts = AppLocalization::instance();

    m_frame = new SensorSetFrame();
    LottieView* animation = m_frame->animationView();
    if (preloaded)
    {
        animation->setFit(LottieView::Fit::fill);
        animation->setAnimation(std::move(preloaded));
    }
    else
    {
        animation->loadAsset(appContext().assetsPath, QString::fromLatin1(kAsset));
    }
    animation->setController(m_controller);
    for (std::size_t i = 0; i < kSlots.size(); ++i)
    {
        const Slot& slot = kSlots[i];
        // Marks and glyph faders start hidden; refresh shows them once the animation has
        // completed.
        m_marks[i] = new LocationIndicator(QString::fromLatin1(slot.mark), false);
        m_marks[i]->setObjectName(QStringLiteral("batteryMark%1").arg(i));
        m_frame->place(m_marks[i], slot.markAt);
        // The zero level is a placeholder that refresh replaces as soon as the role has a record.
        m_glyphs[i] = new BatteryImage(0.0, false, true);
        m_glyphs[i]->setObjectName(QStringLiteral("batteryGlyph%1").arg(i));
        m_glyphs[i]->resize(m_glyphs[i]->sizeHint());
        m_frame->place(m_glyphs[i], slot.glyphAt);
        m_glyphFaders[i] = new OpacityFader(m_glyphs[i], false);
    }

    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setObjectName(QStringLiteral("batteryLevelTitle"));
    title->setText(texts.batteryLevelTitle());
    title->setColor(Theme::darkText);
    m_done = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, texts.doneTitle());
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_done->setOnPressed([this] { close(); });

    PageScaffoldOptions options;
    options.title = texts.myDevicesTitle();
    options.implyBackButton = false;
    // The content takes the frame, the title and the button as its children; the button is 220
    // wide.
    m_scaffold = new PageScaffold(new SensorSetContent(m_frame, title, m_done, 220), options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    if (m_firmware)
    {
        connect(m_firmware, &StateModel::changed, this, &Volantix2BatteryScreen::refresh);
    }
    connect(m_controller, &AnimationController::statusChanged, this, &Volantix2BatteryScreen::statusChanged);
    // Run before the animation starts, this fills the glyphs from records the model already holds
    // while the controls are still hidden.
    refresh();
    m_controller->forward();
    // The first request goes out one interval from now, not at once.
    scheduleRefresh();
}

// Defined here because the header only forward-declares ClockTimer, and destroying its unique_ptr
// needs the complete type.
Volantix2BatteryScreen::~Volantix2BatteryScreen() = default;

// Goes by the record and not by visibility, so a glyph is returned even before the controls have
// faded in. The slot is not range-checked and must be 0 to 3.
BatteryImage* Volantix2BatteryScreen::glyph(int slot) const
{
    const auto i = std::size_t(slot);
    return batteryRecordOf(m_firmware, kSlots[i].role) ? m_glyphs[i] : nullptr;
}

void Volantix2BatteryScreen::scheduleRefresh()
{
    // Once a second while the page exists; the pending call goes with it.
    m_refresh = m_clock->singleShot(std::chrono::milliseconds(kRefreshMs),
                                    [this]
                                    {
                                        // Both the accessor and the sender it returns may be
                                        // missing. The timer is re-armed either way, so a sender
                                        // that appears later is picked up at the next tick.
                                        if (appContext().sender)
                                        {
                                            if (KadenzoInteropSender* sender = appContext().sender())
                                            {
                                                sender->updateDeviceInformation();
                                            }
                                        }
                                        scheduleRefresh();
                                    });
}

void Volantix2BatteryScreen::refresh()
{
    for (std::size_t i = 0; i < kSlots.size(); ++i)
    {
        const std::optional<Volantix2Device> record = batteryRecordOf(m_firmware, kSlots[i].role);
        if (record)
        {
            // The record holds a percentage and the glyph takes a fraction: 85 becomes 0.85. When
            // a record goes missing the glyph keeps its last state while it fades out.
            m_glyphs[i]->setState(record->battery / 100.0, record->charging);
            m_glyphs[i]->resize(m_glyphs[i]->sizeHint());
        }
        m_marks[i]->setShown(m_controlsShown);
        m_glyphFaders[i]->setShown(m_controlsShown && record.has_value());
    }
}

void Volantix2BatteryScreen::statusChanged()
{
    // Any status but completed hides the controls, so they fade out as soon as the closing run
    // starts.
    const bool shown = m_controller->status() == AnimationController::Status::completed;
    if (shown != m_controlsShown)
    {
        m_controlsShown = shown;
        refresh();
    }
    // Comes after the controls are updated, and for each status change, because the exit pops the
    // page when the animation is back at its start.
    m_exit.statusChanged();
}

bool Volantix2BatteryScreen::handleBackRequest()
{
    return m_exit.handleBackRequest();
}

void Volantix2BatteryScreen::close()
{
    m_exit.close();
}

} // namespace kadenzo
