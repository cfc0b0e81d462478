/*
 * Drives a page that plays a foot animation, then shows settings for heel position, playing style
 * and, where the firmware supports them, pedal assignments. Two controllers share one view: the
 * foot runs to its end, the panel fades in, and the view switches to the heel animation, which
 * follows the heel choice. Leaving undoes this in reverse, heel first and foot second, and pops
 * the page once the foot is back at its start. The flags m_heelShown, m_closing and
 * m_closingFinished tell the status handlers which leg of the journey they are in. Choices go to
 * the drum kit model, whose change signal rebuilds the panel.
 */
#include "screens/connection/volantix_2_foot_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "services/clock/animation_controller.h"
#include "utils/context/app_context.h"
#include "utils/images/lottie_animation.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/hardware/heel_position_row.h"
#include "widgets/hardware/panel_fade_veil.h"
#include "widgets/hardware/pedal_assignment_row.h"
#include "widgets/hardware/pedal_content.h"
#include "widgets/hardware/pedal_playing_style_row.h"
#include "widgets/hardware/pedal_title_widget.h"
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/hardware/sheet_panel.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QDir>
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// The panel's width at most, centred in wider windows.
constexpr int kPanelMaximumWidth = 480;

// The label is created without a parent; the column layout it is added to hands it to the content
// widget, which then owns it.
StyledLabel* heading(const QString& text)
{
    auto* label = new StyledLabel(Theme::TextStyle::titleMedium);
    label->setText(text);
    label->setColor(Theme::darkText);
    return label;
}
} // namespace

// The panel's top follows the picture's reference width for this window height: a reference width
// of 375 gives 280, one of 400 gives 305.
double Volantix2FootScreen::panelTop(double windowHeight)
{
    return SensorSetFrame::referenceWidth(windowHeight) + 280.0 - 375.0;
}

Volantix2FootScreen::Volantix2FootScreen(ModelRegistry& models,
                                         std::vector<std::shared_ptr<LottieAnimation>> preloaded,
                                         FrameTicker* ticker, QWidget* parent)
    : QWidget(parent), m_kit(models.get<DrumKitModel>()), m_firmware(models.get<FirmwareModel>()),
      m_foot(new AnimationController(std::chrono::milliseconds(kFootMs), ticker, this)),
      m_heel(new AnimationController(std::chrono::milliseconds(kHeelMs), ticker, this))
{
    setObjectName(QStringLiteral("Volantix2FootScreen"));
    const AppLocalizations& texts = AppLocalization::instance();

    // Order matters: the first animation is taken as the heel, the last as the foot, and a list of
    // one serves as both. With an empty list the archives are loaded right here, holding up
    // construction until they are read.
    if (!preloaded.empty())
    {
        m_heelAnimation = preloaded.front();
        m_footAnimation = preloaded.back();
    }
    else
    {
        const QDir assets(appContext().assetsPath);
        m_heelAnimation = LottieAnimation::fromArchive(assets.filePath(QString::fromLatin1(kHeelAsset)));
        m_footAnimation = LottieAnimation::fromArchive(assets.filePath(QString::fromLatin1(kFootAsset)));
    }

    m_body = new QWidget();
    m_body->installEventFilter(this);
    m_frame = new SensorSetFrame(m_body);
    m_frame->animationView()->setFit(LottieView::Fit::fitWidth);
    showAnimation();

    m_title = new StyledLabel(Theme::TextStyle::titleMedium, m_body);
    m_title->setObjectName(QStringLiteral("pedalSensorSetup"));
    m_title->setText(texts.pedalSensorSetup());
    m_title->setColor(Theme::darkText);

    m_panel = transparentScrollArea(new SheetPanel(), m_body);
    m_panel->setObjectName(QStringLiteral("footSettingsPanel"));
    m_panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The layout must exist before rebuildPanel() runs, since that adds its content to it.
    m_panel->widget()->setLayout(new QVBoxLayout());
    m_panel->widget()->layout()->setContentsMargins(0, 0, 0, 0);
    rebuildPanel();

    PageScaffoldOptions options;
    options.title = texts.myDevicesTitle();
    m_scaffold = new PageScaffold(m_body, options);
    // The panel fades over the animation on the page's background.
    m_panelFade = new PanelFadeVeil(m_panel, m_frame, m_scaffold->options().backgroundColor, false, ticker);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // Without a kit model the page still works: the rows start with no selection and choices send
    // nothing.
    if (m_kit)
    {
        connect(m_kit, &DrumKitModel::changed, this, &Volantix2FootScreen::rebuildPanel);
    }
    connect(m_foot, &AnimationController::statusChanged, this, &Volantix2FootScreen::footStatusChanged);
    connect(m_heel, &AnimationController::statusChanged, this, &Volantix2FootScreen::heelStatusChanged);
    // Started last, so both status handlers are connected and the panel's veil exists before the
    // first status change arrives.
    m_foot->forward();
}

Volantix2FootScreen::~Volantix2FootScreen() = default;

// Null when the firmware did not support assignments at the last rebuild. Each rebuild replaces
// the rows, so the pointer should not be kept across a model change.
PedalAssignmentRow* Volantix2FootScreen::assignmentRow(PedalAssignmentDirection direction) const
{
    return direction == PedalAssignmentDirection::left ? m_leftRow : m_rightRow;
}

bool Volantix2FootScreen::panelShown() const
{
    return m_panelFade->isShown();
}

void Volantix2FootScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The selected pictures are at hand before the first choice.
    for (PedalPlayingStyle style :
         {PedalPlayingStyle::hard, PedalPlayingStyle::medium, PedalPlayingStyle::soft})
    {
        assetPixmap(PedalPlayingStyleContent::image(style, true), devicePixelRatioF());
    }
    // Laid out again on showing because the panel's top depends on window(), which can be another
    // widget than at an earlier resize.
    layoutBody();
}

bool Volantix2FootScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
    {
        layoutBody();
    }
    return QWidget::eventFilter(watched, event);
}

// Places the children by hand: the picture fills the body, with the title and then the panel
// raised above it. The top comes from the window's height, not the body's, and the panel takes
// what remains below it, or height 0 if nothing does. A body 1000 wide gives a panel 480 wide at x
// = 260; one 375 wide gives the full width at x = 0.
void Volantix2FootScreen::layoutBody()
{
    m_frame->setGeometry(m_body->rect());
    const QSize title = m_title->sizeHint();
    m_title->setGeometry((m_body->width() - title.width()) / 2, 8, title.width(), title.height());
    const double windowHeight = window() ? window()->height() : 800.0;
    const int top = int(std::round(panelTop(windowHeight)));
    const int width = std::min(m_body->width(), kPanelMaximumWidth);
    m_panel->setGeometry((m_body->width() - width) / 2, top, width, std::max(0, m_body->height() - top));
    m_title->raise();
    m_panel->raise();
}

// Builds a fresh set of rows from the models' current values and swaps it in, replacing the row
// pointers. It leaves the heel animation alone, so a position changed elsewhere updates the row
// but not the picture.
void Volantix2FootScreen::rebuildPanel()
{
    // The old rows may be inside the click that changed the model.
    if (m_panelContent)
    {
        // Hidden at once because deletion waits for the event loop; a hidden widget takes no room
        // in the layout, so old and new rows are not stacked meanwhile.
        m_panelContent->hide();
        m_panelContent->deleteLater();
    }
    const AppLocalizations& texts = AppLocalization::instance();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(heading(texts.kickSetupTitle()));

    const auto heel = m_kit ? m_kit->pedalHeelPosition() : std::nullopt;
    m_heelRow = new HeelPositionRow([this](PedalHeelPosition chosen) { heelChosen(chosen); }, heel);
    column->addWidget(m_heelRow);
    column->addWidget(new PedalTitleWidget(PedalConfigurationType::pedalPlayingStyle), 0, Qt::AlignLeft);
    m_styleRow = new PedalPlayingStyleRow(
        [this](PedalPlayingStyle style)
        {
            if (m_kit)
            {
                // The heel argument stays empty, so this call carries only the style; heelChosen()
                // does the opposite.
                m_kit->sendVolantix2PositionPosition(std::nullopt, style);
            }
        },
        m_kit ? m_kit->pedalPlayingStyle() : std::nullopt);
    column->addWidget(m_styleRow);

    // Cleared first, as the old rows are about to be deleted and may not be replaced.
    m_leftRow = nullptr;
    m_rightRow = nullptr;
    // Read at each rebuild: the relay's versions come with the set's records.
    if (m_firmware && m_firmware->supportsPedalAssignments())
    {
        auto* block = heading(PedalAssignmentContent::heading());
        block->setObjectName(QStringLiteral("pedalAssignmentHeading"));
        column->addWidget(block);
        const auto assign = [this](PedalAssignmentItem item, PedalAssignmentDirection direction)
        {
            if (m_kit)
            {
                m_kit->sendPedalAssignment(item, direction);
            }
        };
        m_leftRow = new PedalAssignmentRow(PedalAssignmentDirection::left,
                                           m_kit ? m_kit->pedalAssignmentItemLeft() : std::nullopt, assign);
        m_rightRow = new PedalAssignmentRow(PedalAssignmentDirection::right,
                                            m_kit ? m_kit->pedalAssignmentItemRight() : std::nullopt, assign);
        column->addWidget(m_leftRow);
        column->addWidget(m_rightRow);
    }
    column->addSpacing(8);
    m_done = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, texts.doneTitle());
    m_done->setObjectName(QStringLiteral("doneButton"));
    // The shadow margin is added on both sides to keep 240 for the button itself; a margin of 8
    // would give 256.
    m_done->setFixedWidth(240 + 2 * m_done->shadowMargin());
    m_done->setOnPressed([this] { close(); });
    column->addWidget(m_done, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_panel->widget()->layout()->addWidget(content);
    content->show();
    m_panelContent = content;
}

// Picture and controller are switched together, so the view never runs one animation on the
// other's progress. Callers set m_heelShown first.
void Volantix2FootScreen::showAnimation()
{
    LottieView* view = m_frame->animationView();
    if (m_heelShown)
    {
        view->setAnimation(m_heelAnimation);
        view->setController(m_heel);
    }
    else
    {
        view->setAnimation(m_footAnimation);
        view->setController(m_foot);
    }
}

// Sends the choice and moves the picture at once, without waiting for the model to report it back.
// Reversing to the start here does not leave the page, as heelStatusChanged() acts only while
// closing.
void Volantix2FootScreen::heelChosen(PedalHeelPosition heel)
{
    if (m_kit)
    {
        m_kit->sendVolantix2PositionPosition(heel, std::nullopt);
    }
    if (heel == PedalHeelPosition::up)
    {
        m_heel->forward();
    }
    else
    {
        m_heel->reverse();
    }
}

void Volantix2FootScreen::footStatusChanged()
{
    const AnimationController::Status status = m_foot->status();
    // Any status other than completed hides the panel, so it fades away as soon as the foot starts
    // running back.
    m_panelFade->setShown(status == AnimationController::Status::completed);
    if (status == AnimationController::Status::completed && !m_closing)
    {
        m_heelShown = true;
        showAnimation();
        // Only a heel that is up needs a run; otherwise the heel animation stays where it stands.
        if (m_kit && m_kit->pedalHeelPosition() == PedalHeelPosition::up)
        {
            m_heel->forward();
        }
    }
    else if (status == AnimationController::Status::dismissed && m_closing && !m_closingFinished)
    {
        m_closingFinished = true;
        pop();
    }
}

// The middle step of leaving: once the heel is back at its start, the view returns to the foot and
// runs it backward. Clearing m_heelShown keeps a repeated dismissal from starting this twice.
void Volantix2FootScreen::heelStatusChanged()
{
    if (m_closing && m_heel->status() == AnimationController::Status::dismissed && m_heelShown)
    {
        m_heelShown = false;
        showAnimation();
        m_foot->reverse();
    }
}

// The request is always reported as handled, so the page leaves only through its own animation.
// The first one starts the exit and those during it are swallowed. One after it tries the pop
// again, which matters if another page was on top when the exit ended.
bool Volantix2FootScreen::handleBackRequest()
{
    if (!m_closing)
    {
        m_closing = true;
        exitStep();
    }
    else if (m_closingFinished)
    {
        pop();
    }
    return true;
}

void Volantix2FootScreen::close()
{
    m_closing = true;
    exitStep();
}

void Volantix2FootScreen::exitStep()
{
    // With the heel at 0 there is no run back to wait for, so the foot starts directly; this also
    // covers leaving while the foot is still running in. Otherwise heelStatusChanged() takes over
    // when the heel arrives.
    if (m_heel->value() <= 0.0)
    {
        m_heelShown = false;
        showAnimation();
        m_foot->reverse();
    }
    else
    {
        m_heel->reverse();
    }
}

void Volantix2FootScreen::pop()
{
    // Pops only while this page is the navigator's current one, so a page lying above it is not
    // removed by mistake.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
    {
        navigator->pop();
    }
}

} // namespace kadenzo
