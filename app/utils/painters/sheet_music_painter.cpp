/*
 * Paints one frame of a score by working out the scroll, then laying down the cursor, the staff
 * rows, the bars and last the tempo notice, so later parts cover earlier ones. Positions come from
 * the layout functions, while the code here turns them into strokes and text and calls the
 * notation object at set points in each bar. A repeat bar takes the same route through an
 * offscreen picture so that it can be faded. Two things pass between bars: the last labelled bar,
 * which makes their order matter, and a table of hits by event that is renewed for each painting.
 */
#include "utils/painters/sheet_music_painter.h"

#include "models/state/play_along_model.h"
#include "utils/painters/sheet_music_item_index.h"
#include "utils/painters/sheet_music_notation.h"
#include "utils/text/percent_format.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kadenzo
{

namespace L = SheetMusicLayout;

const QString SheetMusicPainter::kScoreFontFamily = QStringLiteral("MScoreBC");

namespace
{

const QColor kBlackColour = QColor::fromRgba(L::kBlack);
// The repeat bar's picture is this tall, in page pixels.
constexpr double kRepeatPictureHeight = 600.0;
constexpr double kCursorWidth = 11.0;

// Flat caps make a stroke end exactly at its end points, so the lengths given by callers are the
// lengths seen. The cursor needs a round cap and builds its own pen.
QPen linePen(double width, const QColor& colour = kBlackColour)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void line(QPainter& canvas, double width, QPointF from, QPointF to)
{
    canvas.setPen(linePen(width));
    canvas.drawLine(from, to);
}

QFont textFont(int pixelSize, bool bold, bool italic = false)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

QFont scoreFont()
{
    QFont font(SheetMusicPainter::kScoreFontFamily);
    font.setPixelSize(22);
    return font;
}

} // namespace

// The advance includes the space around the glyphs, so it can differ from the inked width.
// Centring and label boxes both rely on it.
double SheetMusicText::width() const
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double SheetMusicText::height() const
{
    return QFontMetricsF(font).height();
}

SheetMusicPainter::SheetMusicPainter(SheetMusicPainterInputs inputs) : m_in(std::move(inputs))
{
    if (m_in.model)
    {
        // The bar starts are taken once here. Without a model the list stays empty, and the layout
        // functions get no bars.
        m_barStarts = m_in.model->barTimestamps();
    }
    // An empty list is replaced by one default signature, so signatureOfBar has an entry to choose
    // from.
    if (m_in.timeSignatures.isEmpty())
    {
        m_in.timeSignatures = {TimeSignature{}};
    }
}

SheetMusicPainter::~SheetMusicPainter() = default;

double SheetMusicPainter::now() const
{
    // Beats over beats per minute gives minutes, hence the factor 60: position 8 at 120 bpm is 4
    // seconds. The tempo must not be zero.
    return m_in.position / m_in.bpm * 60.0;
}

void SheetMusicPainter::paint(QPainter& canvas, QSizeF size)
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setRenderHint(QPainter::TextAntialiasing, true);
    // The hit table holds pointers into the model's hits and may predate new ones, so each
    // painting starts by marking it stale.
    m_hitsIndexed = false;

    const double scroll = L::scroll(m_in.previousRow, m_in.targetRow, m_in.animationValue, m_in.dragOffset);
    // Drawn first so that staff lines and notes stay visible over the wide cursor stroke.
    // cursorArea passes the same two values; change both together, or the reported area no longer
    // matches the stroke.
    drawCursor(canvas, -L::trunc(scroll), scroll);

    for (const L::StaffRow& row : L::staffRows(m_barStarts.size(), m_in.barsPerRow, scroll))
    {
        for (int i = 0; i < 5; ++i)
        {
            drawStaff(canvas, row.top + L::kStaffSpacing * i, row.right);
        }
        drawClefs(canvas, row.top + L::kStaffSpacing);
    }

    static const QList<SheetMusicItem> noItems;
    const QList<SheetMusicItem>& items =
        m_in.model && m_in.model->sheetMusicItems() ? *m_in.model->sheetMusicItems() : noItems;
    const int version = m_in.model ? m_in.model->sheetMusicVersion() : 0;
    std::shared_ptr<const SheetMusicItemIndex> index = m_in.itemIndex;
    // An index built for another version could point at the wrong items. The replacement lives for
    // this painting and is not stored, so a caller that keeps passing a stale index pays for a
    // rebuild each time.
    if (!index || index->version() != version)
    {
        index = std::make_shared<SheetMusicItemIndex>(items, version);
    }
    const QList<Midi> markers = m_in.model ? m_in.model->sectionMidiNotes() : QList<Midi>();
    const QList<Midi> markersByTime = L::markersInTimeOrder(markers);
    if (m_in.notation)
    {
        // Runs once, before the drawDynamics and drawBar calls of this painting.
        m_in.notation->beginPaint(*this);
    }

    // Each bar's drawSection reads this and returns the new value, repeat bars included, so the
    // bars must be painted in the order barPass gives.
    std::optional<int> lastLabelled;
    for (const L::BarFrame& bar :
         L::barPass(m_barStarts, m_in.barsPerRow, m_in.loopColumn, m_in.guided, scroll, size.height()))
    {
        if (!bar.repeat)
        {
            paintBar(canvas, bar, items, *index, markersByTime, lastLabelled, size, true);
            continue;
        }
        // The repeat bar previews the loop's start, fading out to the right.
        const double ratio = m_in.pixelRatio > 0.0 ? m_in.pixelRatio : 1.0;
        const int c = bar.fadeColumn;
        // The picture starts at page x 0 and spans columns 0 to c, so paintBar can use its normal
        // page coordinates. With ratio 2 and c = 1 it is four bar widths wide and 1200 device
        // pixels tall; drawing below page y 600 is cut off.
        QImage picture(int(std::trunc(ratio * L::kBarWidth * (c + 1))),
                       int(std::trunc(ratio * kRepeatPictureHeight)), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it must be cleared before anything is blended
        // onto it.
        picture.fill(Qt::transparent);
        {
            // The inner block ends this painter before the picture is drawn onto the canvas.
            QPainter offscreen(&picture);
            offscreen.setRenderHint(QPainter::Antialiasing, true);
            offscreen.setRenderHint(QPainter::TextAntialiasing, true);
            offscreen.scale(ratio, ratio);
            // Runs even when the bar is not composited, and still updates lastLabelled. Passing
            // false keeps the notes black, whatever was hit.
            paintBar(offscreen, bar, items, *index, markersByTime, lastLabelled, size, false);
            if (bar.composited)
            {
                QLinearGradient fade(QPointF(L::kBarWidth * c, 0.0), QPointF(L::kBarWidth * (c + 1), 0.0));
                fade.setColorAt(0.0, Qt::white);
                fade.setColorAt(1.0, Qt::transparent);
                // DestinationIn multiplies what is already drawn by the gradient's alpha, so
                // white's colour has no effect. Column c keeps full strength at its left edge,
                // half in the middle and nothing at the right.
                offscreen.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                offscreen.fillRect(QRectF(L::kBarWidth * c, 0.0, L::kBarWidth, kRepeatPictureHeight), fade);
            }
        }
        if (bar.composited)
        {
            canvas.save();
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // Dividing by the ratio turns device pixels back into page pixels: 1200 at ratio 2 is
            // drawn 600 tall.
            canvas.drawImage(QRectF(0.0, 0.0, picture.width() / ratio, picture.height() / ratio), picture);
            canvas.restore();
        }
    }

    if (m_in.guided.running && m_in.guidedTempoNotice)
    {
        drawTempoChange(canvas, QPointF(30.0, 30.0),
                        formatPercent(*m_in.guidedTempoNotice, QLocale(m_in.languageCode)));
    }
    canvas.restore();
}

void SheetMusicPainter::paintBar(QPainter& canvas, const L::BarFrame& bar, const QList<SheetMusicItem>& items,
                                 const SheetMusicItemIndex& index, const QList<Midi>& markers,
                                 std::optional<int>& lastLabelled, QSizeF size, bool colourByJudgement)
{
    Q_UNUSED(size);
    const double B = bar.origin;
    const double R = bar.rowTop;
    const QPointF barLine(B + 556.0, R + L::kStaffTop);
    if (bar.last)
    {
        drawEndBarLine(canvas, barLine);
    }
    else
    {
        drawBarLine(canvas, barLine);
    }

    const TimeSignature signature = L::signatureOfBar(m_in.timeSignatures, bar.end);
    // The items are looked up by itemsBar, not by the printed number, so a bar can show the
    // contents of another one.
    const SheetMusicBarContext context{
        *this, bar, signature, items, index.bar(bar.itemsBar), colourByJudgement};
    // Dynamics go under the bar's texts, and drawBar below puts the notes over them.
    if (m_in.notation)
    {
        m_in.notation->drawDynamics(canvas, context);
    }
    if (L::showsTimeSignature(bar, signature, m_in.guided))
    {
        drawTimeSignature(canvas, signature, QPointF(B, R));
    }
    // Measures with getPainter, which drawSection also uses, so the layout works with the width
    // that is really drawn.
    const auto labelWidth = [this](const Midi& marker) { return getPainter(marker).width(); };
    for (const L::TempoMark& mark : L::tempoMarks(bar, m_barStarts, m_in.tempos,
                                                  m_in.model ? m_in.model->sectionMidiNotes() : QList<Midi>(),
                                                  m_in.guided.running, labelWidth))
    {
        drawTempoChange(canvas, QPointF(mark.x, mark.y),
                        QString::number(std::lround(mark.bpm)) + QStringLiteral(" BPM"));
    }
    drawBarNumber(canvas, bar.number, QPointF(B + 25.0, R + 44.0));
    lastLabelled = drawSection(canvas, markers, lastLabelled, bar, m_in.guided.running);
    if (m_in.notation)
    {
        m_in.notation->drawBar(canvas, context);
    }
}

L::Cursor SheetMusicPainter::cursor(double rowTop0, double scroll) const
{
    L::CursorInputs in;
    in.position = m_in.position;
    in.bpm = m_in.bpm;
    in.currentBarIndex = m_in.currentBarIndex;
    in.timeSignature = m_in.timeSignature;
    in.beatPhase = m_in.beatPhase;
    in.barsPerRow = m_in.barsPerRow;
    in.targetRow = m_in.targetRow;
    in.previousRow = m_in.previousRow;
    in.animationValue = m_in.animationValue;
    in.dragOffset = m_in.dragOffset;
    in.guidedRunning = m_in.guided.running;
    in.pauseAssist = m_in.pauseAssist;
    return L::cursor(in, rowTop0, scroll);
}

// Uses the same cursor calculation as drawCursor. The reach is 6.5 pixels, so a cursor at x 100
// covers 93.5 to 106.5. The min and max keep the height positive if top and bottom are swapped.
QRectF SheetMusicPainter::cursorArea() const
{
    const double scroll = L::scroll(m_in.previousRow, m_in.targetRow, m_in.animationValue, m_in.dragOffset);
    const L::Cursor at = cursor(-L::trunc(scroll), scroll);
    // Half the pen and its round cap, and a pixel of antialiasing.
    const double reach = kCursorWidth / 2.0 + 1.0;
    return QRectF(QPointF(at.x - reach, std::min(at.top, at.bottom) - reach),
                  QPointF(at.x + reach, std::max(at.top, at.bottom) + reach));
}

void SheetMusicPainter::drawCursor(QPainter& canvas, double rowTop0, double scroll) const
{
    const L::Cursor at = cursor(rowTop0, scroll);
    QPen pen(QColor::fromRgba(at.colour), kCursorWidth);
    pen.setCapStyle(Qt::RoundCap);
    canvas.setPen(pen);
    canvas.drawLine(QPointF(at.x, at.top), QPointF(at.x, at.bottom));
}

void SheetMusicPainter::drawStaff(QPainter& canvas, double y, double right) const
{
    line(canvas, 1.0, QPointF(0.0, y), QPointF(right, y));
}

void SheetMusicPainter::drawClefs(QPainter& canvas, double y) const
{
    line(canvas, 4.0, QPointF(10.0, y), QPointF(10.0, y + 20.0));
    line(canvas, 4.0, QPointF(18.0, y), QPointF(18.0, y + 20.0));
}

void SheetMusicPainter::drawBarLine(QPainter& canvas, QPointF at) const
{
    line(canvas, 2.0, at, at + QPointF(0.0, 40.0));
}

void SheetMusicPainter::drawEndBarLine(QPainter& canvas, QPointF at) const
{
    line(canvas, 2.0, at + QPointF(-8.0, 0.0), at + QPointF(-8.0, 40.0));
    // The thick stroke runs half a pixel further at both ends, half the width of a staff line, so
    // it covers the outer lines fully.
    line(canvas, 5.0, at + QPointF(-1.0, -0.5), at + QPointF(-1.0, 40.5));
}

void SheetMusicPainter::drawTimeSignature(QPainter& canvas, const TimeSignature& signature, QPointF at) const
{
    const QFont font = scoreFont();
    const SheetMusicText numerator{QString::number(signature.numerator), font};
    const SheetMusicText denominator{QString::number(signature.denominator), font};
    // Both numbers are centred on one x, 37 pixels into the bar, so "12" over "8" stays aligned. A
    // numerator 20 pixels wide starts at 27.
    const double centre = at.x() + 27.0 + 10.0;
    drawTextAt(canvas, numerator, QPointF(centre - numerator.width() / 2.0, at.y() + 82.0));
    drawTextAt(canvas, denominator, QPointF(centre - denominator.width() / 2.0, at.y() + 102.0));
}

void SheetMusicPainter::drawBarNumber(QPainter& canvas, int number, QPointF at) const
{
    drawTextAt(canvas, SheetMusicText{QString::number(number), textFont(14, false)}, at);
}

std::optional<int> SheetMusicPainter::drawSection(QPainter& canvas, const QList<Midi>& markers,
                                                  std::optional<int> lastLabelled, const L::BarFrame& bar,
                                                  bool guided) const
{
    const L::SectionLabels labels = L::sectionLabels(markers, lastLabelled, bar, guided);
    for (const L::SectionLabel& label : labels.labels)
    {
        if (!label.drawn)
        {
            continue;
        }
        const SheetMusicText text = getPainter(label.marker);
        drawTextAt(canvas, text, QPointF(label.x + 10.0, label.y + 11.5));
        if (label.boxed)
        {
            canvas.setPen(linePen(2.0));
            // The box is drawn after its text, so a brush left on the canvas would paint over the
            // words.
            canvas.setBrush(Qt::NoBrush);
            // A text 30 wide and 17 tall gets a box of 50 by 22, with 10 pixels at each side, 1.5
            // above and 3.5 below.
            canvas.drawRect(
                QRectF(QPointF(label.x, label.y + 10.0),
                       QPointF(label.x + text.width() + 20.0, label.y + 10.0 + text.height() + 5.0)));
        }
    }
    if (labels.nextSectionLine)
    {
        const QPointF place(bar.origin + 25.0, bar.rowTop);
        // This stands 551 pixels from the bar's origin, five left of the bar line at 556, and so
        // makes a double line.
        line(canvas, 2.0, place + QPointF(526.0, 84.0), place + QPointF(526.0, 124.0));
    }
    return labels.lastLabelledBar;
}

SheetMusicText SheetMusicPainter::getPainter(const Midi& marker) const
{
    // Note 29 skips the name look-up: its text is the same in all languages and with jazz names
    // on.
    if (marker.note == 29)
    {
        return SheetMusicText{QStringLiteral("rit."), textFont(14, true, true)};
    }
    return SheetMusicText{m_in.jazzSectionNames ? marker.noteNameJazz(m_in.texts)
                                                : marker.noteName(m_in.texts),
                          textFont(14, true)};
}

void SheetMusicPainter::drawTempoChange(QPainter& canvas, QPointF at, const QString& text) const
{
    Midi mark;
    mark.index = kTempoMarkEvent;
    mark.timestamp = 0.0;
    mark.duration = 0.25;
    mark.note = 35;
    mark.velocity = 1;
    // The mark's index matches no song event, so no hit is found and the brush is plain black.
    drawOvalNote(canvas, at, calculateGradientShader(mark, true, 0.0, now()), true);
    line(canvas, 1.5, at + QPointF(5.0, 0.0), at + QPointF(5.0, -20.0));
    const SheetMusicText label{QStringLiteral(" = ") + text, textFont(13, true)};
    // Centres the label 9 pixels above the head's anchor: a 16-pixel label spans 17 to 1 above it.
    drawTextAt(canvas, label, QPointF(at.x() + 9.0, at.y() - label.height() / 2.0 - 9.0));
}

void SheetMusicPainter::drawOvalNote(QPainter& canvas, QPointF at, const QBrush& colour, bool small)
{
    // The save and restore keep the tilt from reaching later drawing. A gradient brush is tilted
    // too, since it follows the painter's transform.
    canvas.save();
    canvas.translate(at.x(), at.y() + 1.0);
    canvas.rotate(-18.0);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    if (small)
    {
        canvas.drawEllipse(QRectF(QPointF(-3.8, -4.0), QPointF(6.2, 2.0)));
    }
    else
    {
        canvas.drawEllipse(QRectF(QPointF(-6.0, -5.0), QPointF(6.2, 3.0)));
    }
    canvas.restore();
}

const NoteHit* SheetMusicPainter::lastValidHit(std::int64_t event) const
{
    if (!m_in.model)
    {
        return nullptr;
    }
    if (!m_hitsIndexed)
    {
        // Once per painting rather than a scan of the hit list per glyph.
        m_lastHits.clear();
        for (const NoteHit& hit : m_in.model->sessionHits())
        {
            if (!hit.isReplayed && hit.midi)
            {
                // Inserting replaces an earlier entry, so the last hit in list order decides: a
                // miss followed by a perfect hit on one event counts as perfect.
                m_lastHits.insert(hit.midi->index, &hit);
            }
        }
        m_hitsIndexed = true;
    }
    return m_lastHits.value(event, nullptr);
}

quint32 SheetMusicPainter::noteColour(const Midi& midi, bool colourByJudgement, double now) const
{
    const NoteHit* hit = colourByJudgement ? lastValidHit(midi.index) : nullptr;
    if (!hit)
    {
        return L::kBlack;
    }
    // A hit can be found only with a model, so the model needs no null check from here on.
    const QList<double>& replay = m_in.model->replayRange();
    // With now at 12.0 and replay[1] at 15.0, a hit event at 12.5 gets the replay colour, while
    // one at 11.5 keeps its judgement. The size test must come before replay[1] is read.
    if (m_in.model->mode() == PlayAlongMode::performance && midi.timestamp >= now - 0.01 &&
        replay.size() >= 2 && now < replay[1])
    {
        return L::kReplayed;
    }
    return hit->timingAccuracy == TimingAccuracy::perfect ? L::kPerfect : L::kMissed;
}

QBrush SheetMusicPainter::calculateGradientShader(const Midi& midi, bool colourByJudgement, double headY,
                                                  double now) const
{
    const quint32 colour = noteColour(midi, colourByJudgement, now);
    if (colour == L::kBlack)
    {
        return QBrush(kBlackColour);
    }
    // Runs from black at y 5 to the full colour at headY - 39, in the symbol's own coordinates: a
    // headY of 74 ends it at 35. Outside that span the pattern repeats.
    QLinearGradient gradient(QPointF(0.5, 5.0), QPointF(0.5, headY - 54.0 + 10.0 + 5.0));
    gradient.setColorAt(0.0, kBlackColour);
    gradient.setColorAt(1.0, QColor::fromRgba(colour));
    gradient.setSpread(QGradient::RepeatSpread);
    return QBrush(gradient);
}

void SheetMusicPainter::drawTextAt(QPainter& canvas, const SheetMusicText& text, QPointF topLeft) const
{
    canvas.setFont(text.font);
    canvas.setPen(kBlackColour);
    // Qt places text by its baseline, so the ascent is added to let callers give the top left
    // corner.
    canvas.drawText(QPointF(topLeft.x(), topLeft.y() + QFontMetricsF(text.font).ascent()), text.text);
}

} // namespace kadenzo
