#pragma once

#include "models/classes/midi.h"
#include "models/classes/sheet_music_item.h"
#include "models/classes/tempo.h"
#include "models/classes/time_signature.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kadenzo
{

// The geometry of the sheet-music page, worked out without drawing: rows of
// bars on a five-line staff, where each bar stands, which bars a frame
// draws, where tempo marks and section labels go and where the playback
// cursor stands. Logical pixels, y downward. Pure values: the painter asks
// and draws; tests ask directly. UI thread.
namespace SheetMusicLayout
{

constexpr double kRowHeight = 150.0;
constexpr double kBarWidth = 536.0;
constexpr double kStaffTop = 84.0;
constexpr double kStaffSpacing = 10.0;
constexpr double kLeftMargin = 20.0;
constexpr double kItemArea = 35.0;
constexpr double kItemAreaWidth = 480.0;
constexpr double kStemLine = 54.0;
// Column width a cursor gains per bar (the bar head before the item area).
constexpr double kCursorColumnStep = 56.0;

// The staff step of a drum: the head's centre is 10 × step below the top
// staff line (0 top line, 4 bottom line, negative above the staff).
double getNotePosition(std::int64_t note);

// Page scroll in pixels: the row shown, the row change in progress and
// the learner's drag.
double scroll(int previousRow, int targetRow, std::optional<double> animationValue, int dragOffset);

// Rows that hold the bars that have an end, `barsPerRow` to a row.
int rowCount(qsizetype barStartCount, int barsPerRow);

// Trunc toward zero, as an integer value.
double trunc(double value);

// One row's staff: five lines from x 0 to `right`, the top line at `top`.
struct StaffRow
{
    double top = 0.0;
    double right = 0.0;
};
std::vector<StaffRow> staffRows(qsizetype barStartCount, int barsPerRow, double scroll);

// Guided practice as the page sees it; empty when it does not run.
struct GuidedWindow
{
    bool running = false;
    std::optional<Midi> loopMarker; // a song-structure event: start and length
};

// One bar the frame draws.
struct BarFrame
{
    int bar = 0;             // index into the bar ends
    double origin = 0.0;     // B: the bar's frame runs from B + 20 to B + 556
    double rowTop = 0.0;     // R
    double start = 0.0;      // seconds
    double end = 0.0;        // seconds
    bool last = false;       // the song's last bar: the end bar line
    bool repeat = false;     // previews the loop's first bar after the loop
    int itemsBar = 0;        // whose items are drawn (the loop's first bar for the repeat bar)
    int number = 1;          // the bar number shown
    int fadeColumn = 0;      // the repeat bar's column within its row
    bool composited = false; // the repeat bar shows (the loop is longer than one row)
};

// The bars a frame of that height draws, in order, with their places.
std::vector<BarFrame> barPass(const QList<double>& barStarts, int barsPerRow, int loopColumn,
                              const GuidedWindow& guided, double scroll, double height);

// The time signature of a bar ending at `end`: the last that starts before
// it; the first of the list for a bar before every signature; 4/4 for none.
TimeSignature signatureOfBar(const QList<TimeSignature>& signatures, double end);

// Whether a bar shows its time signature: the song's first bar and every
// bar where a signature starts (in guided practice only inside the loop).
bool showsTimeSignature(const BarFrame& bar, const TimeSignature& signature, const GuidedWindow& guided);

// Section markers in time order, equal times with the lower note first.
QList<Midi> markersInTimeOrder(const QList<Midi>& markers);

// A tempo mark of a bar: x and y of its note head and the tempo shown.
struct TempoMark
{
    double x = 0.0;
    double y = 0.0;
    double bpm = 0.0;
};
// `labelWidth` measures a section marker's label. None in guided practice.
std::vector<TempoMark> tempoMarks(const BarFrame& bar, const QList<double>& barStarts,
                                  const QList<Tempo>& tempos, const QList<Midi>& sectionMarkers,
                                  bool guidedRunning, const std::function<double(const Midi&)>& labelWidth);

// The labels a bar draws and the line that announces the next section.
struct SectionLabel
{
    Midi marker;
    double x = 0.0; // the label's place; its text stands 10 right, 11.5 down
    double y = 0.0;
    bool boxed = false;
    bool drawn = false; // not in guided practice
};
struct SectionLabels
{
    std::vector<SectionLabel> labels;
    bool nextSectionLine = false; // from (x + 526, y + 84) to (x + 526, y + 124)
    std::optional<int> lastLabelledBar;
};
// Markers in time order (`markersInTimeOrder`); the place is (B + 25, R).
SectionLabels sectionLabels(const QList<Midi>& markers, std::optional<int> lastLabelledBar,
                            const BarFrame& bar, bool guidedRunning);

// Flutter's standard cubic curves, x and y of the control points.
double easeInOut(double t);
double easeIn(double t);
double easeInSine(double t);
double easeInExpo(double t);

// The playback cursor: a vertical line from (x, top) to (x, bottom).
struct CursorInputs
{
    double position = 0.0; // normalised beats, four per bar
    double bpm = 120.0;
    int currentBarIndex = 0;
    TimeSignature timeSignature;
    double beatPhase = 1.0;
    int barsPerRow = 1;
    int targetRow = 0;
    int previousRow = 0;
    std::optional<double> animationValue;
    int dragOffset = 0;
    bool guidedRunning = false;
    bool pauseAssist = false;
};
struct Cursor
{
    double x = 0.0;
    double y = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    double opacity = 1.0; // before the line's own 0.68
    quint32 colour = 0;   // ARGB, alpha included
};
Cursor cursor(const CursorInputs& in, double rowTop0, double scroll);

// The colour a judged note is drawn in.
constexpr quint32 kBlack = 0xFF000000;
constexpr quint32 kPerfect = 0xFF2F8400;
constexpr quint32 kMissed = 0xFFD50000;
constexpr quint32 kReplayed = 0xFFC9C9C9;
constexpr quint32 kCursorBlue = 0xFF1779FF;
constexpr quint32 kCursorGreen = 0xFF2F8400;

} // namespace SheetMusicLayout
} // namespace kadenzo
