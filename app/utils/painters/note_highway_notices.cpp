/*
 * Lays large, faint texts and images over the middle of the field, flipped vertically so that they
 * read upright in a view that shows the canvas upside down. Texts take one path: the font is
 * enlarged, the layout comes from a small cache, and drawMirrored() copies a ready flipped image
 * or makes it first. That function takes its colour from the canvas pen, so the pen has to be set
 * before it is called. The streak and the tempo notices use the same spot, and the streak gives
 * way.
 */
#include "utils/painters/note_highway_notices.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/text/percent_format.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

// Draws `text` through the vertical mirror at horizontal `offset`, laid out
// at (0, v) in text coordinates; returns its height.
void drawMirrored(QPainter& canvas, double offset, double v, const QStaticText& text, const QFont& font)
{
    const QTransform device = canvas.transform();
    // A ready image can stand in for the text only under a plain positive scale and shift; with
    // rotation, shear or a flip the text itself is drawn.
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        canvas.save();
        // Text y becomes canvas y 900 - y: the top of a text laid out at v = 100 lands at 800, and
        // its lower lines at smaller values.
        canvas.translate(offset, 900.0);
        canvas.scale(1.0, -1.0);
        canvas.setFont(font);
        canvas.drawStaticText(QPointF(0.0, v), text);
        canvas.restore();
        return;
    }
    // Drawn once per text, colour and scale into a mirrored image, then
    // copied: mirrored glyphs miss the glyph cache.
    const QSizeF size = text.size();
    const QColor colour = canvas.pen().color();
    AssetImageService& service = *appContext().images;
    // Holds everything that changes the pixels. The position is left out, because the image is
    // placed on whole pixels and so looks the same wherever it goes.
    const QByteArray key = QStringLiteral("mirrored-text:%1|%2|%3|%4|%5")
                               .arg(font.key(), text.text())
                               .arg(colour.rgba())
                               .arg(device.m11())
                               .arg(device.m22())
                               .toUtf8();
    std::optional<AssetImageService::Picture> found = service.find(key);
    if (!found)
    {
        // In device pixels, rounded up with two to spare: a text 100.3 wide at scale 1.5 needs
        // 150.45 and gets 153. An empty text still gets a valid image.
        QImage image(QSize(int(std::ceil(size.width() * device.m11())) + 2,
                           int(std::ceil(size.height() * device.m22())) + 2),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(device.m11(), device.m22());
            // Shift and flip together put the text's top at the image's bottom: for a height of
            // 50, text y 0 goes to 50 and y 50 to 0.
            p.translate(0.0, size.height());
            p.scale(1.0, -1.0);
            p.setPen(colour);
            p.setFont(font);
            p.drawStaticText(QPointF(0.0, 0.0), text);
        }
        found = AssetImageService::Picture{image, {}, {}};
        service.insert(key, *found);
    }
    // The text's box in canvas coordinates: from 900 - v - height to 900 - v.
    const QPointF at = device.map(QPointF(offset, 900.0 - v - size.height()));
    canvas.save();
    // The image already has the device's scale, so drawing it through the transform would scale it
    // twice.
    canvas.resetTransform();
    canvas.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), found->image);
    canvas.restore();
}

QFont noticeFont(QFont font)
{
    // A font sized in points reports a pixel size of -1, which the lower bound turns into 1,
    // giving 45 here; a 20 pixel font gives 64.
    font.setPixelSize(std::max(1, font.pixelSize()) + 44);
    return font;
}

// The notice texts, laid out once: the streak changes only with a hit.
QStaticText staticText(const QString& text, const QFont& font)
{
    static QHash<QString, QStaticText> cache;
    const QString key = font.key() + QLatin1Char('\n') + text;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
    {
        return *found;
    }
    // Emptied whole once it holds 65 texts, so that ever new streak numbers cannot make it grow
    // without end.
    if (cache.size() > 64)
    {
        cache.clear();
    }
    QStaticText result(text);
    // Keeps a text that happens to look like markup from being read as rich text.
    result.setTextFormat(Qt::PlainText);
    result.setPerformanceHint(QStaticText::AggressiveCaching);
    result.prepare(QTransform(), font);
    cache.insert(key, result);
    return result;
}

} // namespace

NoteHighwayNotices::NoteHighwayNotices(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame)
    : m_in(inputs), m_frame(frame)
{
}

QString NoteHighwayNotices::tempoChangeText(double bpm)
{
    // Halves round away from zero: 92.5 reads "93 BPM".
    return QStringLiteral("%1 BPM").arg(std::llround(bpm));
}

QString NoteHighwayNotices::guidedTempoText(double factor, const QString& locale)
{
    return formatPercent(factor, QLocale(locale));
}

void NoteHighwayNotices::drawStreak(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    // Shown from a streak of 6 on, and not while either tempo notice would take its place.
    if (m_in.streak <= 5 || m_in.guidedTempoNotice || m_in.tempoChangeBpm)
    {
        return;
    }
    const QFont labelFont = noticeFont(m_in.headlineFont);
    const QFont numberFont = noticeFont(m_in.displayFont);
    const QStaticText label = staticText(m_in.streakLabel.toUpper(), labelFont);
    const QStaticText number = staticText(QString::number(m_in.streak), numberFont);
    canvas.setPen(withAlpha(kNotice, 64));
    const double centre = f.x0 + kFieldWidth / 2;
    drawMirrored(canvas, centre - label.size().width() / 2, 100.0, label, labelFont);
    // Starts where the label ends in text coordinates, so the number reads beneath it.
    drawMirrored(canvas, centre - number.size().width() / 2, 100.0 + label.size().height(), number,
                 numberFont);
}

void NoteHighwayNotices::drawTempoNotice(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    QString text;
    // The tempo change wins when both notices are set.
    if (m_in.tempoChangeBpm)
    {
        text = tempoChangeText(*m_in.tempoChangeBpm);
    }
    else if (m_in.guidedTempoNotice)
    {
        text = guidedTempoText(*m_in.guidedTempoNotice, m_in.locale);
    }
    else
    {
        return;
    }
    const QFont font = noticeFont(m_in.headlineFont);
    const QStaticText notice = staticText(text, font);
    const double centre = f.x0 + kFieldWidth / 2;
    const double width = notice.size().width();
    canvas.setPen(withAlpha(kNotice, 64));
    if (m_in.tempoChangeIcon && *m_in.tempoChangeIcon && !(*m_in.tempoChangeIcon)->isNull())
    {
        canvas.save();
        // The icon starts 42 left of where the centred text would, and the text moves 32 right,
        // which leaves a gap of 10. For a text 200 wide, the icon runs from centre - 142 to centre
        // - 78 and the text starts at centre - 68.
        canvas.translate(centre - width / 2 - 42, 900.0);
        canvas.scale(1.0, -1.0);
        canvas.drawImage(QRectF(0.0, 100.0, 64.0, 64.0), **m_in.tempoChangeIcon);
        canvas.restore();
        drawMirrored(canvas, centre - width / 2 + 32, 100.0, notice, font);
    }
    else
    {
        drawMirrored(canvas, centre - width / 2, 100.0, notice, font);
    }
}

void NoteHighwayNotices::drawCountInImage(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    // Needs exactly four images and a beat from 0 to 3, which makes the at() below valid.
    if (!m_in.countInImages || !*m_in.countInImages || (*m_in.countInImages)->size() != 4 ||
        !m_in.countInBeat || *m_in.countInBeat < 0 || *m_in.countInBeat >= 4)
    {
        return;
    }
    const QImage& image = (*m_in.countInImages)->at(*m_in.countInBeat);
    if (image.isNull())
    {
        return;
    }
    const double bpm = m_in.songBpmAt ? m_in.songBpmAt(m_in.songPosition) : 120.0;
    const double m = m_in.beatUnit == 8 ? 1.5 : 1.0;
    // Seconds into the current beat, so the number fades in anew on each one. At 120 BPM a beat
    // lasts 0.5 s: 0.6 s after displayTime r is 0.1 and alpha 25. A beat unit of 8 stretches the
    // beat to 0.75 s. Before displayTime r is negative, which clamps to 0 and draws nothing.
    const double r = std::fmod(m_in.songPosition - m_in.displayTime, 60.0 / bpm * m);
    // A beat longer than a second would go past opaque: held at opaque.
    const int alpha = std::clamp(int(std::floor(255.0 * r)), 0, 255);
    if (alpha == 0)
    {
        return;
    }
    const QSizeF size = image.deviceIndependentSize();
    const QRectF box(f.x0 + kFieldWidth / 2 - size.width() / 2, f.y0 + 150, size.width(), size.height());
    // Tinted white (the images are white already) at the beat's alpha. The
    // view shows the canvas upside down, so the number is mirrored about
    // its own middle to read upright.
    canvas.save();
    canvas.setOpacity(alpha / 255.0);
    canvas.translate(0.0, box.center().y());
    canvas.scale(1.0, -1.0);
    canvas.translate(0.0, -box.center().y());
    canvas.drawImage(box, image);
    canvas.restore();
}

} // namespace kadenzo
