/*
 * Turns the state of a play-along session into painter inputs and repaints as little of the card
 * as it can. setFrame stores the frame, rebuild derives m_card, m_inputs, the count-in label and
 * the meters from it and the models, and requestFrame compares the result with the last frame's to
 * choose the area to update. paintEvent then draws from m_card and m_inputs, so a change must pass
 * through rebuild before it shows. Row animation, resizing and dragging also call rebuild, without
 * going through requestFrame.
 */
#include "widgets/sheet_music/sheet_music_widget.h"

#include "models/classes/note_hit.h"
#include "models/enums/drum_kit_item_type.h"
#include "models/provider/model_registry.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/painters/sheet_music_item_index.h"
#include "utils/painters/sheet_music_layout.h"
#include "utils/painters/sheet_music_painter.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "widgets/highway/dynamic_consistency_meter_widget.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/play_along/clock_animation.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{

constexpr double kMarginLeft = 32.0;
constexpr double kMarginTop = 88.0;
constexpr double kMarginRight = 32.0;
constexpr double kMarginBottom = 50.0;
// The gap between the card's left edge and the page's origin. cursorRect, judgedBars and
// layoutMeters must add it just as paintEvent's translation does, or their areas miss what is
// painted.
constexpr double kPageInset = 12.0;
constexpr double kCountInBox = 200.0;
constexpr std::chrono::milliseconds kRowChange{200};

// The meters of the first row: the drum's line (by its note) and its piece.
// Only the pedal's line (44) follows the hi-hat pedal.
struct MeterLine
{
    int note;
    DrumKitItemType piece;
};
// The order matters: layoutMeters creates the meters in this order and later pairs meter i with
// entry i to place it.
const MeterLine kMeterLines[] = {
    {49, DrumKitItemType::crash1}, {42, DrumKitItemType::hiHat},  {44, DrumKitItemType::hiHat},
    {37, DrumKitItemType::snare},  {38, DrumKitItemType::snare},  {36, DrumKitItemType::kick},
    {50, DrumKitItemType::hiTom},  {45, DrumKitItemType::lowTom}, {41, DrumKitItemType::lowFloorTom},
    {51, DrumKitItemType::ride},   {53, DrumKitItemType::ride},
};

} // namespace

SheetMusicWidget::SheetMusicWidget(const SessionModels& session, QWidget* parent, Clock* clock,
                                   NotesModel* notes)
    : QWidget(parent), m_session(session), m_clock(clock), m_notes(notes),
      m_rowAnimation(new ClockAnimation(clockOrSystem(clock), kRowChange, this)),
      m_countIn(new TabularFiguresLabel(this))
{
    setObjectName(QStringLiteral("sheetMusicWidget"));
    QFont countFont = Theme::font(Theme::TextStyle::displayLarge);
    countFont.setPixelSize(countFont.pixelSize() + 80);
    m_countIn->setFont(countFont);
    m_countIn->setColor(QColor::fromRgba(0xFF696969));
    m_countIn->hide();
    connect(m_rowAnimation, &ClockAnimation::valueChanged, this,
            [this]()
            {
                rebuild();
                update();
            });
    // Gives the painter inputs and the card layout values before the first setFrame.
    rebuild();
}

SheetMusicWidget::~SheetMusicWidget() = default;

void SheetMusicWidget::setFrame(double time, std::optional<int> countInBeat, bool running)
{
    m_time = time;
    m_countInBeat = countInBeat;
    m_running = running;
    // Comes before requestFrame, which compares and measures from the m_inputs that rebuild
    // writes.
    rebuild();
    requestFrame();
}

bool SheetMusicWidget::PageState::samePage(const PageState& other) const
{
    return samePageBesideHits(other) && hits == other.hits && hitCount == other.hitCount;
}

bool SheetMusicWidget::PageState::samePageBesideHits(const PageState& other) const
{
    const auto sameMarker = [](const std::optional<Midi>& a, const std::optional<Midi>& b)
    {
        return a.has_value() == b.has_value() &&
               (!a || (a->index == b->index && a->timestamp == b->timestamp && a->duration == b->duration &&
                       a->note == b->note && a->velocity == b->velocity));
    };
    // Compares buffers, not elements, so the cost does not grow with the song. An equal list in a
    // new buffer counts as changed, which costs a full repaint but no wrong picture.
    const auto sameList = [](const auto& a, const auto& b)
    { return a.size() == b.size() && a.constData() == b.constData(); };
    return size == other.size && pixelRatio == other.pixelRatio && dark == other.dark &&
           countInBeat == other.countInBeat && barsPerRow == other.barsPerRow &&
           targetRow == other.targetRow && previousRow == other.previousRow &&
           animationValue == other.animationValue && dragOffset == other.dragOffset &&
           loopColumn == other.loopColumn && guidedRunning == other.guidedRunning &&
           sameMarker(loopMarker, other.loopMarker) && guidedTempoNotice == other.guidedTempoNotice &&
           jazzSectionNames == other.jazzSectionNames && languageCode == other.languageCode &&
           notationVersion == other.notationVersion && index == other.index &&
           sameList(barStarts, other.barStarts) && sameList(signatures, other.signatures) &&
           sameList(tempos, other.tempos) && sameList(markers, other.markers) &&
           replayTime == other.replayTime;
}

// Reads m_inputs and so describes the last rebuild. The lists are copied as shared buffers;
// holding them keeps an old buffer's address from being reused for new data, which the comparison
// by address relies on.
SheetMusicWidget::PageState SheetMusicWidget::pageState(qsizetype earlierHitCount) const
{
    const PlayAlongModel* model = m_session.playAlong;
    PageState page;
    page.size = size();
    page.pixelRatio = m_inputs.pixelRatio;
    page.dark = m_darkAppearance;
    page.countInBeat = m_countInBeat;
    page.barsPerRow = m_inputs.barsPerRow;
    page.targetRow = m_inputs.targetRow;
    page.previousRow = m_inputs.previousRow;
    page.animationValue = m_inputs.animationValue;
    page.dragOffset = m_inputs.dragOffset;
    page.loopColumn = m_inputs.loopColumn;
    page.guidedRunning = m_inputs.guided.running;
    page.loopMarker = m_inputs.guided.loopMarker;
    page.guidedTempoNotice = m_inputs.guidedTempoNotice;
    page.jazzSectionNames = m_inputs.jazzSectionNames;
    page.languageCode = m_inputs.languageCode;
    page.index = m_inputs.itemIndex.get();
    if (!model)
    {
        return page;
    }
    page.notationVersion = model->sheetMusicVersion();
    page.barStarts = model->barTimestamps();
    page.signatures = model->timeSignatures();
    page.tempos = model->tempoMap();
    page.markers = model->sectionMidiNotes();
    // A note takes the colour of its event's last valid hit.
    quint64 hash = 14695981039346656037ULL;
    const auto mix = [&hash](quint64 value)
    {
        hash ^= value;
        hash *= 1099511628211ULL;
    };
    const QList<NoteHit>& hits = model->sessionHits();
    for (qsizetype i = 0; i < hits.size(); ++i)
    {
        // Taken before hit i is mixed in. With 3 hits shown earlier and 5 now, the hash at i = 3
        // covers hits 0 to 2 and equals the earlier state's `hits` if those are unchanged.
        if (i == earlierHitCount)
        {
            page.earlierHits = hash;
        }
        const NoteHit& hit = hits[i];
        // Hits skipped here still count in hitCount, so their arrival makes the state differ
        // although the hash stays the same.
        if (!hit.isReplayed && hit.midi)
        {
            mix(quint64(hit.midi->index));
            mix(quint64(hit.timingAccuracy));
        }
    }
    page.hits = hash;
    page.hitCount = hits.size();
    // The loop does not reach an index at or past the list's end, so the earlier hash is then the
    // whole one. This covers an unchanged count as well as a list that became shorter.
    if (earlierHitCount >= hits.size())
    {
        page.earlierHits = hash;
    }
    const QList<double>& replay = model->replayRange();
    const double now = SheetMusicPainter(m_inputs).now();
    // While this holds, the time is part of the state, so a frame with a new time repaints the
    // whole widget. After the range's end it is empty again and the cheap cursor repaint can
    // return.
    if (model->mode() == PlayAlongMode::performance && replay.size() >= 2 && now < replay[1])
    {
        page.replayTime = now;
    }
    return page;
}

QRect SheetMusicWidget::cursorRect() const
{
    const QRectF card = cardRect();
    const double scale = m_card.scale > 0.0 ? m_card.scale : 1.0;
    const QRectF page = SheetMusicPainter(m_inputs).cursorArea();
    // The same mapping as paintEvent's translate and scale: at scale 0.5, a page x of 100 lies 12
    // + 50 = 62 right of the card's left edge. The 2 extra pixels on each side leave room for
    // smoothed edges.
    const QRectF area(card.left() + kPageInset + page.left() * scale, card.top() + page.top() * scale,
                      page.width() * scale, page.height() * scale);
    return area.toAlignedRect().adjusted(-2, -2, 2, 2);
}

QRegion SheetMusicWidget::judgedBars(qsizetype firstHit) const
{
    namespace L = SheetMusicLayout;
    const PlayAlongModel* model = m_session.playAlong;
    if (!model || !model->sheetMusicItems() || !m_index)
    {
        return {};
    }
    // Collects the event indexes of the new hits, with the same filter as the hash in pageState. A
    // bar belongs to the region when one of its items carries such an index.
    QSet<std::int64_t> events;
    const QList<NoteHit>& hits = model->sessionHits();
    for (qsizetype i = std::max<qsizetype>(firstHit, 0); i < hits.size(); ++i)
    {
        if (!hits[i].isReplayed && hits[i].midi)
        {
            events.insert(hits[i].midi->index);
        }
    }
    const QRectF card = cardRect();
    const double scale = m_card.scale > 0.0 ? m_card.scale : 1.0;
    // The scroll and the bar pass take their values from the last rebuild, so the frames found
    // here are where the page stands now, also during a row slide or a drag.
    const double scroll =
        L::scroll(m_inputs.previousRow, m_inputs.targetRow, m_inputs.animationValue, m_inputs.dragOffset);
    const QList<SheetMusicItem>& items = *model->sheetMusicItems();
    QRegion region;
    for (const L::BarFrame& bar : L::barPass(model->barTimestamps(), m_inputs.barsPerRow, m_inputs.loopColumn,
                                             m_inputs.guided, scroll, card.height() / scale))
    {
        if (bar.repeat)
        {
            continue; // drawn without the judgements' colours
        }
        // Holds positions in `items`, so m_index must have been built from this same list; rebuild
        // renews it when the version changes.
        const std::vector<int>& barItems = m_index->bar(bar.itemsBar);
        const bool judged = std::any_of(barItems.begin(), barItems.end(),
                                        [&](int i)
                                        {
                                            const SheetMusicItem& item = items[i];
                                            return item.midi && events.contains(item.midi->index);
                                        });
        if (!judged)
        {
            continue;
        }
        // The bar's frame, from B + 20 to B + 556, and the notes above and
        // below its staff with their marks, with room to spare.
        const QRectF page(bar.origin, bar.rowTop - 10.0, 556.0 + 40.0, L::kRowHeight + 40.0);
        const QRectF area(card.left() + kPageInset + page.left() * scale, card.top() + page.top() * scale,
                          page.width() * scale, page.height() * scale);
        region += area.toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    return region;
}

void SheetMusicWidget::requestFrame()
{
    if (!m_session.playAlong || !m_session.playAlong->sheetMusicItems())
    {
        // Forgets the last state, so the first frame with notation again repaints everything.
        m_shownPage.reset();
        update();
        return;
    }
    PageState page = pageState(m_shownPage ? m_shownPage->hitCount : 0);
    const QRect cursor = cursorRect();
    if (m_shownPage && m_shownPage->samePage(page))
    {
        // The old place is included to wipe the cursor there. united gives one bounding rectangle,
        // so a jump to another row repaints what lies between as well.
        update(m_shownCursor.united(cursor));
    }
    else if (m_shownPage && m_shownPage->samePageBesideHits(page) && page.hitCount > m_shownPage->hitCount &&
             page.earlierHits == m_shownPage->hits)
    {
        // Notes judged since: only their bars change colour.
        update(judgedBars(m_shownPage->hitCount) + m_shownCursor.united(cursor));
    }
    else
    {
        update();
    }
    m_shownPage = std::move(page);
    m_shownCursor = cursor;
}

bool SheetMusicWidget::paused() const
{
    // Without a playback model the widget counts as paused, so rows change at once and the page
    // can be dragged.
    return !m_session.playback || m_session.playback->state() == PlaybackType::paused;
}

bool SheetMusicWidget::playing() const
{
    return m_session.playback && m_session.playback->isPlaying();
}

void SheetMusicWidget::setDarkAppearance(bool dark)
{
    if (m_darkAppearance != dark)
    {
        m_darkAppearance = dark;
        update();
    }
}

QRectF SheetMusicWidget::cardRect() const
{
    // No wider than the room between the margins: a narrow view scales the
    // page down to it instead of running off its right edge.
    const double available = std::max(0.0, width() - kMarginLeft - kMarginRight);
    // At a widget width of 800 there are 736 available: a card of 600 starts at 32 + 68 = 100,
    // while one of 1000 is cut to 736 and starts at 32. Below a width of 64 the card has no width.
    const double cardWidth = std::min(m_card.width, available);
    const double left = kMarginLeft + (available - cardWidth) / 2.0;
    return QRectF(left, kMarginTop, cardWidth, std::max(0.0, height() - kMarginTop - kMarginBottom));
}

void SheetMusicWidget::rebuild()
{
    namespace V = SheetMusicViewLayout;
    PlayAlongModel* model = m_session.playAlong;
    m_card = V::card(double(width()));
    // True on the first call too, as m_lastBarsPerRow is still empty then.
    const bool layoutChanged = m_lastBarsPerRow != m_card.barsPerRow;
    m_lastBarsPerRow = m_card.barsPerRow;
    if (!model)
    {
        return;
    }

    V::Inputs in;
    in.time = m_time;
    // The song clock's own position where there is a duration model; the frame's time stands in
    // without one.
    in.songClockPosition = m_session.duration ? m_session.duration->position() : m_time;
    in.countingIn = m_countInBeat.has_value();
    in.paused = paused();
    in.songLength = m_session.duration ? m_session.duration->duration() : 0.0;
    in.barsPerRow = m_card.barsPerRow;
    in.displayedRow = m_displayedRow;
    const V::Position at = V::position(*model, in);

    // Row change.
    int previousRow = paused() ? at.targetRow : m_displayedRow;
    const bool guided = model->isGuidedPracticeRunning();
    const bool movingBack = guided && at.targetRow < m_displayedRow;
    // When the song does not play, a seek to another row is taken over at once instead of being
    // animated.
    if (at.targetRow == m_displayedRow || !playing())
    {
        m_displayedRow = at.targetRow;
    }
    else
    {
        // Starts the slide once. For a change from row 2 to row 3, later frames find it running
        // and leave it alone, and m_displayedRow stays 2 until it completes.
        if (!m_rowAnimation->isAnimating() && m_rowAnimation->value() == 0.0 && !movingBack)
        {
            m_rowAnimation->forward();
        }
        if (m_rowAnimation->status() == ClockAnimation::Status::completed || movingBack)
        {
            // The row is stored before the animation is reset: valueChanged is connected to
            // rebuild, and a rebuild started from there must already find the displayed and the
            // target row equal. The value goes back to 0 because the next slide starts only from
            // there.
            m_displayedRow = at.targetRow;
            m_rowAnimation->setValue(0.0);
            previousRow = at.targetRow;
        }
    }

    // Drag reset.
    if (!paused() || m_running || layoutChanged)
    {
        m_dragStartY.reset();
        m_dragOffset = 0.0;
        m_dragPixels = 0;
    }

    SheetMusicPainterInputs inputs;
    inputs.model = model;
    inputs.timeSignatures = at.timeSignatures;
    inputs.tempos = model->tempoMap();
    inputs.barsPerRow = m_card.barsPerRow;
    inputs.position = at.shiftedPosition.value_or(at.position);
    inputs.bpm = model->getCurrentSongBpm(in.songClockPosition);
    inputs.currentBarIndex = at.currentBarIndex;
    inputs.timeSignature = at.timeSignature;
    inputs.beatPhase = at.beatPhase;
    inputs.targetRow = at.targetRow;
    inputs.previousRow = previousRow;
    // Left empty outside a slide, so the finished slide itself makes a PageState that differs.
    if (m_rowAnimation->isAnimating())
    {
        inputs.animationValue = m_rowAnimation->value();
    }
    // Whole pixels only; m_dragOffset keeps the fraction for the next move.
    inputs.dragOffset = m_dragPixels;
    inputs.loopColumn = at.loopColumn;
    const GuidedPracticeModel* guidedModel = model->guidedPracticeModel();
    inputs.pauseAssist = guided && guidedModel && guidedModel->waitMode();
    inputs.jazzSectionNames = model->jazzLettering();
    inputs.languageCode = languageCodeOf(appContext().locale());
    inputs.texts = appContext().texts();
    inputs.pixelRatio = devicePixelRatioF();
    inputs.guided.running = guided;
    inputs.guided.loopMarker = V::loopMarker(*model);
    if (guidedModel)
    {
        inputs.guidedTempoNotice = guidedModel->tempoNotice();
    }
    // Building the index walks the notation, so it is kept until the model reports another
    // version. The former one stays alive through the old m_inputs until that is replaced below.
    if (model->sheetMusicItems() && (!m_index || m_index->version() != model->sheetMusicVersion()))
    {
        m_index =
            std::make_shared<SheetMusicItemIndex>(*model->sheetMusicItems(), model->sheetMusicVersion());
    }
    inputs.itemIndex = m_index;
    // Points into this widget, so a copy of the inputs must not be used after the widget is gone.
    inputs.notation = &m_notation;
    m_inputs = inputs;

    // The count-in number and the meters.
    const QRectF card = cardRect();
    if (m_countInBeat && model->sheetMusicItems())
    {
        m_countIn->setText(QString::number(*m_countInBeat));
        // Needed before the move, which centres the label by its new width and height.
        m_countIn->adjustSize();
        m_countIn->move(int(card.center().x() - m_countIn->width() / 2.0),
                        int(card.top() + card.height() / 2.0 - m_countIn->height() / 2.0));
        m_countIn->show();
    }
    else
    {
        m_countIn->hide();
    }
    const SensorsModel* sensors = ModelScope::modelsFor(this).find<SensorsModel>();
    layoutMeters(model->sheetMusicItems() && sensors && sensors->volantixSensors().has_value());
}

void SheetMusicWidget::layoutMeters(bool shown)
{
    if (!shown)
    {
        for (DynamicConsistencyMeterWidget* meter : m_meters)
        {
            // Deletion waits for the event loop, as rebuild may run inside a signal; the list is
            // emptied at once so the pointers are not used again.
            meter->deleteLater();
        }
        m_meters.clear();
        return;
    }
    // Created once and then only moved. The session, notes and clock are handed over here, so
    // later changes to those members would not reach existing meters.
    if (m_meters.empty())
    {
        for (const MeterLine& line : kMeterLines)
        {
            DynamicConsistencyMeterWidget::Inputs inputs;
            inputs.session = m_session;
            inputs.notes = m_notes;
            inputs.clock = m_clock;
            inputs.hiHatPedal = line.note == 44;
            auto* meter = new DynamicConsistencyMeterWidget(line.piece, false, inputs, this);
            meter->setObjectName(QStringLiteral("meter%1").arg(line.note));
            meter->show();
            m_meters.push_back(meter);
        }
    }
    // Notes played while the page is dragged away from the song do not flash.
    for (DynamicConsistencyMeterWidget* meter : m_meters)
    {
        meter->setIgnoreOutsidePlay(m_dragPixels != 0);
    }
    // A column 20 wide, 73 from the page's top, at the first row's right end.
    const QRectF card = cardRect();
    const double scale = m_card.scale;
    // In page units, the column starts 10 before the end of the row's last bar and, being 20 wide,
    // reaches 10 past it.
    const double columnLeft = m_card.barsPerRow * SheetMusicLayout::kBarWidth + 30.0 - 40.0;
    for (std::size_t i = 0; i < m_meters.size(); ++i)
    {
        // Lines are 10 apart: a note position of 3 gives 73 + 4 * 10 = 113 from the page's top,
        // before scaling.
        const double y = 73.0 + (SheetMusicLayout::getNotePosition(kMeterLines[i].note) + 1.0) * 10.0;
        m_meters[i]->setGeometry(QRectF(card.left() + kPageInset + columnLeft * scale, card.top() + y * scale,
                                        20.0 * scale, 10.0 * scale)
                                     .toRect());
    }
}

void SheetMusicWidget::paintEvent(QPaintEvent* event)
{
    if (!m_session.playAlong || !m_session.playAlong->sheetMusicItems())
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, 8.0, 8.0);
    // A repaint inside the opaque card, clear of its rounded corners (the
    // cursor's places, a judged bar) covers the shadow with the card's
    // white whole pixels and needs no clip to the card's shape: the white
    // is written straight, where Qt would spread the shadow's and the
    // card's fills of many rows over its thread pool.
    const QRect repainted = event->region().boundingRect();
    // The inset of 9 exceeds the corner radius of 8, so neither a corner nor the shadow can show
    // in the area. The dark card is excluded because it is translucent, and opaque white would
    // hide what lies behind it.
    const bool inside = !m_darkAppearance && card.adjusted(9.0, 9.0, -9.0, -9.0).contains(QRectF(repainted));
    if (inside)
    {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(repainted, Qt::white);
        painter.restore();
    }
    else
    {
        // The card's shadow: black at 0.16, 5 down, blurred 12.
        for (int i = 6; i >= 1; --i)
        {
            QPainterPath blur;
            blur.addRoundedRect(card.translated(0.0, 5.0).adjusted(-i, -i, i, i), 8.0 + i, 8.0 + i);
            painter.fillPath(blur, QColor(0, 0, 0, int(0.16 * 255 / 6.0)));
        }
        painter.fillPath(shape, m_darkAppearance ? QColor::fromRgbF(1.0, 1.0, 1.0, 0.9) : QColor(Qt::white));
    }

    painter.save();
    // An inside repaint cannot reach beyond the card, so it goes without the clip.
    if (!inside)
    {
        painter.setClipPath(shape);
    }
    painter.translate(card.left() + kPageInset, card.top());
    const double scale = m_card.scale > 0.0 ? m_card.scale : 1.0;
    painter.scale(scale, scale);
    SheetMusicPainter page(m_inputs);
    // The size is in page units, as the painter is already scaled: a card 624 wide at scale 0.5
    // gives (624 - 24) / 0.5 = 1200.
    page.paint(painter, QSizeF((card.width() - 2.0 * kPageInset) / scale, card.height() / scale));
    painter.restore();

    // A fade into the card at its bottom.
    const QRectF fade(card.left(), card.bottom() - 100.0, card.width(), 100.0);
    // The page has just been drawn over the fade's area, so the fade is needed again wherever the
    // repaint touches it. The gradient ends at 80 of the 100 pixels, which leaves the lowest 20
    // plain white.
    if (!inside || fade.intersects(QRectF(repainted)))
    {
        QLinearGradient gradient(fade.topLeft(), QPointF(fade.left(), fade.top() + 80.0));
        gradient.setColorAt(0.0, QColor(255, 255, 255, 0));
        gradient.setColorAt(1.0, Qt::white);
        painter.save();
        if (!inside)
        {
            painter.setClipPath(shape);
        }
        painter.fillRect(fade, gradient);
        painter.restore();
    }

    // Only the box is painted here. The number is a child widget, which Qt draws on top of it,
    // placed at the same centre by rebuild.
    if (m_countInBeat)
    {
        const QRectF box(card.center().x() - kCountInBox / 2.0, card.center().y() - kCountInBox / 2.0,
                         kCountInBox, kCountInBox);
        QColor boxColour = QColor::fromRgba(0xFFEFEFEF);
        boxColour.setAlphaF(0.9f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(boxColour);
        painter.drawRoundedRect(box, 20.0, 20.0);
    }
}

void SheetMusicWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void SheetMusicWidget::dragStart(double y)
{
    m_dragStartY = y;
    m_dragging = true;
}

void SheetMusicWidget::dragUpdate(double y)
{
    if (!m_dragging)
    {
        return;
    }
    PlayAlongModel* model = m_session.playAlong;
    if (model && paused() && !model->isGuidedPracticeRunning())
    {
        // Moving up scrolls forward: from 300 to 280 adds 20. If a reset emptied the start during
        // the drag, value_or makes this step 0 and the drag goes on from the present position.
        m_dragOffset += m_dragStartY.value_or(y) - y;
        m_dragOffset = SheetMusicViewLayout::clampDrag(m_dragOffset, m_inputs.targetRow,
                                                       model->barTimestamps().size(), m_card.barsPerRow);
        m_dragStartY = y;
        // Cut towards zero, so 12.7 gives 12 and -12.7 gives -12. Slow moves of less than a pixel
        // still add up in m_dragOffset.
        m_dragPixels = int(std::trunc(m_dragOffset));
    }
    else
    {
        m_dragStartY.reset();
        m_dragOffset = 0.0;
        m_dragPixels = 0;
    }
    rebuild();
    update();
}

void SheetMusicWidget::dragEnd()
{
    // The offset stays, so the page rests where it was dragged until rebuild resets it.
    m_dragStartY.reset();
    m_dragging = false;
}

void SheetMusicWidget::mousePressEvent(QMouseEvent* event)
{
    dragStart(event->position().y());
}

void SheetMusicWidget::mouseMoveEvent(QMouseEvent* event)
{
    dragUpdate(event->position().y());
}

void SheetMusicWidget::mouseReleaseEvent(QMouseEvent*)
{
    dragEnd();
}

} // namespace kadenzo
