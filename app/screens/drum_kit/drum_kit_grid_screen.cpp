/*
 * Builds the kit list from the models and turns taps into kit changes. refresh() rebuilds tiles
 * and header count from the drum kit and sensors models whenever either reports a change. The
 * vertical scroll bar's value is the shared state: scrolled() derives the top bar's height from
 * it, and scrollToTop() animates it back to 0. A tap passes through tileTapped() and
 * drumKitItemTapped(), which either waits for that scroll before loading or hands the position
 * straight to the model. Models are held through QPointer and checked before use.
 */
#include "screens/drum_kit/drum_kit_grid_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "screens/drum_kit/drum_kit_grid_header.h"
#include "screens/drum_kit/drum_kit_grid_item.h"
#include "screens/drum_kit/drum_kit_settings_screen.h"
#include "screens/drum_kit/drum_kit_sliver_app_bar.h"
#include "services/clock/frame_ticker.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// Cuts the locale name at the underscore, so "de_DE" gives "de"; a name without one is returned
// whole.
QString languageCode()
{
    return appContext().locale().name().section(QLatin1Char('_'), 0, 0);
}

// The list the screen draws on: the page colour behind the tiles.
class ListContent : public QWidget
{
public:
    using QWidget::QWidget;
};
} // namespace

// The count is stored under this text, so changing it would start again from nothing.
const QString DrumKitGridScreen::kChangedCountKey = QStringLiteral("drumKitChangedCount");

QEasingCurve DrumKitGridScreen::easeIn()
{
    // The spline starts implicitly at (0, 0). The first two points are its control points and the
    // third is its end, which has to be (1, 1) for a full progress.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

DrumKitGridScreen::DrumKitGridScreen(ModelRegistry& models, Preferences* preferences, Clock& clock,
                                     QWidget* parent)
    : DrumKitGridScreen(models, preferences, clock, nullptr, parent)
{
}

// A null ticker makes the screen create and own one. m_ownTicker is declared before m_frames and
// so is initialised first, which lets m_frames take its pointer here.
DrumKitGridScreen::DrumKitGridScreen(ModelRegistry& models, Preferences* preferences, Clock& clock,
                                     FrameTicker* ticker, QWidget* parent)
    : QWidget(parent), m_models(models), m_preferences(preferences), m_drumKit(models.get<DrumKitModel>()),
      m_sensors(models.get<SensorsModel>()), m_timers(clock),
      m_ownTicker(ticker ? nullptr : createAnimationFrameTicker()),
      m_frames(ticker ? ticker : m_ownTicker.get())
{
    setObjectName(QStringLiteral("DrumKitGridScreen"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("drumKitList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the scroll bar does not stop the scrolling: its value remains the list's offset,
    // which scrolled() and scrollToTop() work with.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Window, Theme::pageBackground);
    m_scroll->setPalette(palette);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_scroll->viewport()->setPalette(palette);

    auto* content = new ListContent;
    content->setAutoFillBackground(true);
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Room for the expanded bar, which lies over the list.
    column->addSpacing(int(DrumKitSliverAppBar::kExpandedHeight));
    m_header = new DrumKitGridHeader(content);
    column->addWidget(m_header);
    m_grid = new DrumKitGridItem([this](int index) { tileTapped(index); }, content);
    column->addWidget(m_grid);
    column->addStretch(1);
    m_scroll->setWidget(content);

    m_appBar = new DrumKitSliverAppBar(
        m_drumKit,
        [this]
        {
            PushOptions options;
            options.showModal = true;
            KadenzoNavigator::push(this, new DrumKitSettingsScreen(m_models, m_timers.clock()), options);
        },
        this);
    // Connected after m_appBar has been created, because scrolled() uses it without a check.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &DrumKitGridScreen::scrolled);

    connect(m_frames, &FrameTicker::frame, this, &DrumKitGridScreen::scrollFrame);

    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &DrumKitGridScreen::refresh);
    }
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &DrumKitGridScreen::refresh);
    }
    // Both the header and the grid must exist by now, as refresh() writes to them unconditionally.
    refresh();
}

DrumKitGridScreen::~DrumKitGridScreen() = default;

// Rebuilds the whole list instead of patching tiles. Without a drum kit model both the count and
// the grid end up empty.
void DrumKitGridScreen::refresh()
{
    m_listed.clear();
    std::vector<DrumKitTileData> tiles;
    if (m_drumKit)
    {
        const bool electronic = m_sensors && m_sensors->electronicDrumKitConnected();
        const std::vector<DrumKit>& kits = m_drumKit->drumKits();
        const bool pads = m_drumKit->fingerDrummingEnabled();
        // The pad lists come mirrored when the selected kit is left-handed;
        // each tile is to show its own kit's side once, so that is undone.
        const bool padsMirrored = m_drumKit->leftHanded();
        const QString language = languageCode();
        for (std::size_t i = 0; i < kits.size(); ++i)
        {
            const DrumKit& kit = kits[i];
            if (electronic && kit.presetId != 1 && kit.presetId != 5)
            {
                continue;
            }
            // Keeps the position in the full list, not the tile number. If the kits at 0 and 4
            // pass the filter, m_listed is {0, 4} while the tiles are 0 and 1.
            m_listed.push_back(int(i));
            DrumKitTileData tile;
            tile.title = localizations(this).kitTitle(kit.getTranslatedName(language));
            tile.imageAsset = QStringLiteral("assets/SampleLibraries/%1/%1.png").arg(kit.name);
            tile.showPads = pads;
            const bool leftHanded = kit.leftHanded == 1;
            if (pads)
            {
                // Kit ids count from 1 and the pad lists from 0, so id 3 asks for list 2. A kit
                // without an id asks for -1.
                tile.pads = m_drumKit->getFingerDrummingPads(int(kit.id.value_or(0)) - 1);
                // Mirrors when exactly one of the two is true. A left-handed kit with already
                // mirrored lists gives true != true, so no second flip; a right-handed kit with
                // the same lists gives false != true and is flipped back.
                tile.mirrored = leftHanded != padsMirrored;
            }
            else
            {
                tile.mirrored = leftHanded;
            }
            // A kit without an id is not marked as selected, whatever the model's selected id is.
            tile.selected = kit.id && *kit.id == m_drumKit->selectedDrumKitId();
            tiles.push_back(std::move(tile));
        }
    }
    m_header->setCount(int(m_listed.size()));
    m_grid->setTiles(tiles);
}

void DrumKitGridScreen::changeEvent(QEvent* event)
{
    // The translated titles are copied into the tiles, so they stay in the old language until
    // refresh() builds them again.
    if (event->type() == QEvent::LanguageChange)
    {
        refresh();
    }
    QWidget::changeEvent(event);
}

void DrumKitGridScreen::tileTapped(int index)
{
    const bool electronic = m_sensors && m_sensors->electronicDrumKitConnected();
    // With an electronic kit the two listed kits are positions 0 and 4.
    drumKitItemTapped(electronic ? index * 4 : index);
}

void DrumKitGridScreen::drumKitItemTapped(int position)
{
    if (!m_drumKit)
    {
        return;
    }
    const std::optional<int> selected = m_drumKit->selectedIndex();
    // Tapping the selected kit again neither scrolls nor loads, and it is not counted.
    if (selected && *selected == position)
    {
        return;
    }
    if (m_drumKit->selection() == DrumKitSelection::loaded)
    {
        // The selection click of touch screens has no counterpart on the desktop.
        QPointer<DrumKitGridScreen> self(this);
        // The load waits for the end of the scroll, up to 300 ms after the tap. The screen or the
        // model may be gone by then, so the callback holds a QPointer and checks both.
        scrollToTop(
            [self, position]
            {
                if (!self || !self->m_drumKit)
                {
                    return;
                }
                self->m_drumKit->loadSelectedDrumKit(position, self->m_models.get<UserModel>(),
                                                     self->m_models.get<NotesModel>(),
                                                     self->m_models.get<PositionModel>(), true);
                self->countChange();
            });
        return;
    }
    // A kit is still loading: an animated switch that still waits takes this one.
    m_drumKit->setSelectedIndex(position);
    countChange();
}

void DrumKitGridScreen::countChange()
{
    if (m_preferences)
    {
        // A missing entry reads as 0, so the first change stores 1.
        m_preferences->setInt(kChangedCountKey, m_preferences->getInt(kChangedCountKey).value_or(0) + 1);
    }
}

// Runs `then` once the list is at the top. The end is set by a timer, not by the frames, so `then`
// does not depend on how many frames were drawn.
void DrumKitGridScreen::scrollToTop(std::function<void()> then)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Already at the top there is nothing to animate, and `then` runs before this method returns.
    if (bar->value() == 0)
    {
        m_frames->stop();
        then();
        return;
    }
    // The start offset and time must be stored before the ticker starts, since scrollFrame()
    // computes from both.
    m_scrollFrom = bar->value();
    m_scrollStarted = m_timers.clock().now();
    m_frames->start();
    m_timers.start(kScrollMs,
                   [this, then]
                   {
                       m_frames->stop();
                       // The last frame may fall short of the end, so the list is put exactly at 0
                       // before `then` runs.
                       m_scroll->verticalScrollBar()->setValue(0);
                       then();
                   });
}

void DrumKitGridScreen::scrollFrame()
{
    // The position follows from the elapsed time, not from a frame count, so dropped frames make
    // the movement coarser but not longer. A late frame is clamped to the end. Starting from 400,
    // a progress of 0.25 gives 400 * 0.75 = 300.
    const double elapsed = double(m_scrollStarted.msecsTo(m_timers.clock().now()));
    const double t = std::clamp(elapsed / kScrollMs, 0.0, 1.0);
    const double progress = easeIn().valueForProgress(t);
    m_scroll->verticalScrollBar()->setValue(int(std::lround(m_scrollFrom * (1.0 - progress))));
}

void DrumKitGridScreen::scrolled(int offset)
{
    // The extent is set first because setExtent() clamps it, and the geometry below reads the
    // clamped value. Offset 30 gives a height of 90; offset 64 gives 56, and larger offsets stay
    // at 56.
    m_appBar->setExtent(DrumKitSliverAppBar::kExpandedHeight - offset);
    m_appBar->setGeometry(0, 0, width(), int(std::lround(m_appBar->extent())));
}

void DrumKitGridScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    // A resize need not change the scroll value, so the bar's new width is applied by calling this
    // directly.
    scrolled(m_scroll->verticalScrollBar()->value());
    m_appBar->raise();
}

} // namespace kadenzo
