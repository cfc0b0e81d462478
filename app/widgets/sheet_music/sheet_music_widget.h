#pragma once

#include "models/classes/midi.h"
#include "models/classes/tempo.h"
#include "models/classes/time_signature.h"
#include "models/play_along/session_models.h"
#include "utils/painters/sheet_music_notes.h"
#include "utils/painters/sheet_music_painter_inputs.h"
#include "utils/painters/sheet_music_view_layout.h"

#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kadenzo
{

class Clock;
class ClockAnimation;
class DynamicConsistencyMeterWidget;
class NotesModel;
class SheetMusicItemIndex;
class TabularFiguresLabel;

// The sheet-music card of a play-along session: the running song as drum
// notation, `barsPerRow` bars to a row as the width allows (two at a
// reduced scale in the tablet band), following the song and sliding to the
// next row over 200 ms (at once when guided practice jumps back), dragged
// up and down while paused, with the count-in number in a centred box and,
// with sensors or a kit connected, one live meter per drum at the first
// row's right edge. The session driver creates it once and hands it every
// frame's inputs through setFrame(). `clock` times the row change and the
// meters (none: the system's); `notes` is the notes hub the meters follow
// while the song does not play (none: they follow only the judged hits).
// UI thread.
class SheetMusicWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SheetMusicWidget(const SessionModels& session, QWidget* parent = nullptr, Clock* clock = nullptr,
                              NotesModel* notes = nullptr);
    ~SheetMusicWidget() override;

    // `time`: the song time the driver shows; `countInBeat`: the count-in
    // beat counted from 1, none outside a count-in; `running`: the driver's
    // song clock is moving.
    virtual void setFrame(double time, std::optional<int> countInBeat, bool running);

    double time() const { return m_time; }
    std::optional<int> countInBeat() const { return m_countInBeat; }
    bool running() const { return m_running; }
    const SessionModels& session() const { return m_session; }

    // What the last rebuild worked out (for tests and the driver).
    const SheetMusicViewLayout::Card& cardLayout() const { return m_card; }
    const SheetMusicPainterInputs& painterInputs() const { return m_inputs; }
    QRectF cardRect() const;
    int displayedRow() const { return m_displayedRow; }
    int dragOffsetPixels() const { return m_dragPixels; }
    const std::vector<DynamicConsistencyMeterWidget*>& meters() const { return m_meters; }
    TabularFiguresLabel* countInLabel() const { return m_countIn; }

    // The dark appearance draws the card white at 0.9 alpha, so the
    // highway's background shows faintly through; read once when the
    // session's view is built (the light appearance until set).
    void setDarkAppearance(bool dark);
    bool darkAppearance() const { return m_darkAppearance; }

    // The drag of the page by the pointer, in widget pixels.
    void dragStart(double y);
    void dragUpdate(double y);
    void dragEnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Everything the card shows but the playback cursor. While it stays
    // the same from one frame to the next, the frame repaints only where
    // the cursor was and where it is now: the rest of the card is already
    // on screen, and repainting it would draw the same pixels again.
    struct PageState
    {
        QSize size;
        double pixelRatio = 1.0;
        bool dark = false;
        std::optional<int> countInBeat;
        int barsPerRow = 1;
        int targetRow = 0;
        int previousRow = 0;
        std::optional<double> animationValue;
        int dragOffset = 0;
        int loopColumn = 0;
        bool guidedRunning = false;
        std::optional<Midi> loopMarker;
        std::optional<double> guidedTempoNotice;
        bool jazzSectionNames = false;
        QString languageCode;
        int notationVersion = 0;
        const SheetMusicItemIndex* index = nullptr;
        // The model's lists, held: a list changed in place or replaced
        // comes with a new buffer.
        QList<double> barStarts;
        QList<TimeSignature> signatures;
        QList<Tempo> tempos;
        QList<Midi> markers;
        // The judgements that colour the notes, and while a replay greys
        // them, the song time that decides which.
        quint64 hits = 0;
        qsizetype hitCount = 0;
        // The hash of the first `hitCount` hits of the state it was made
        // after: the same as that state's when hits were only added.
        quint64 earlierHits = 0;
        std::optional<double> replayTime;

        // Everything but the hits.
        bool samePageBesideHits(const PageState& other) const;
        bool samePage(const PageState& other) const;
    };

    void rebuild();
    // Asks for the frame's repaint: the whole widget, or only the cursor's
    // old and new places when nothing else changed.
    void requestFrame();
    // `earlierHitCount`: the hits of the state before, for `earlierHits`.
    PageState pageState(qsizetype earlierHitCount) const;
    QRect cursorRect() const;
    // Where the bars that show the events of the hits from `firstHit` on
    // stand: all a newly judged note changes besides the cursor.
    QRegion judgedBars(qsizetype firstHit) const;
    void layoutMeters(bool shown);
    bool paused() const;
    bool playing() const;

    SessionModels m_session;
    Clock* m_clock;
    NotesModel* m_notes;
    double m_time = 0.0;
    std::optional<int> m_countInBeat;
    bool m_running = false;
    bool m_darkAppearance = false;

    int m_displayedRow = 0;
    std::optional<int> m_lastBarsPerRow;
    std::optional<double> m_dragStartY;
    double m_dragOffset = 0.0;
    int m_dragPixels = 0;
    bool m_dragging = false;
    ClockAnimation* m_rowAnimation;

    SheetMusicViewLayout::Card m_card;
    SheetMusicPainterInputs m_inputs;
    SheetMusicNotes m_notation;
    std::shared_ptr<const SheetMusicItemIndex> m_index;
    std::vector<DynamicConsistencyMeterWidget*> m_meters;
    TabularFiguresLabel* m_countIn;
    // What the last frame asked to be shown.
    std::optional<PageState> m_shownPage;
    QRect m_shownCursor;
};

} // namespace kadenzo
