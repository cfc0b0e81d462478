#pragma once

// Reading back what a track or thumb drawing painted: a picture on white
// and the broad tone of a pixel; and the section markers drawn.

#include "models/classes/midi.h"
#include "utils/images/slider_track_shape.h"

#include <QImage>
#include <QPainter>

#include <functional>

namespace kadenzo::test
{

enum class Tone
{
    darkGrey,
    lightGrey,
    green,
    blue,
    gold,
    pink,
    other,
};

inline Tone toneOf(QRgb pixel)
{
    const int r = qRed(pixel);
    const int g = qGreen(pixel);
    const int b = qBlue(pixel);
    if (std::abs(r - g) < 10 && std::abs(g - b) < 10)
    {
        return r < 0xDC ? Tone::darkGrey : Tone::lightGrey;
    }
    if (g > r + 40 && g > b + 40)
    {
        return Tone::green;
    }
    if (b > r + 60)
    {
        return Tone::blue;
    }
    if (r > b + 60 && g > b + 60)
    {
        return Tone::gold;
    }
    if (r > g + 60 && r > b + 60)
    {
        return Tone::pink;
    }
    return Tone::other;
}

inline const char* nameOf(Tone tone)
{
    static const char* const names[] = {"dark grey", "light grey", "green", "blue", "gold", "pink", "other"};
    return names[int(tone)];
}

// What `draw` paints on a white picture of `size`.
inline QImage picture(const QSize& size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

// A section marker of a song, its kind in `note`.
inline Midi marker(std::int64_t index, double timestamp, double duration, std::int64_t note)
{
    Midi midi;
    midi.index = index;
    midi.timestamp = timestamp;
    midi.duration = duration;
    midi.note = note;
    midi.velocity = 1;
    return midi;
}

} // namespace kadenzo::test
