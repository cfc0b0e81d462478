#pragma once

#include "models/classes/note_hit.h"
#include "utils/painters/note_highway_painter.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>
#include <utility>

// What the note highway painter's sources share (note_highway_painter.cpp:
// the frame and its layer; _field: the shadow, lanes and hi-hat lines;
// _notices: the streak, tempo and count-in notices; _targets; _notes: the
// gems and chord lines): the frame's measures and look-ups, and the
// colours. UI thread.

namespace kadenzo
{

struct NoteHighwayPainter::Frame
{
    double wc = 0.0;
    double h = 0.0;
    double x0 = 0.0;
    double s = 0.0;
    double b = 0.0;
    double t = 0.0;
    double y0 = 0.0;
    double scroll = 0.0;
    double offset = 0.0; // count-in offset O
    double s0 = -std::numeric_limits<double>::infinity();
    double s1 = std::numeric_limits<double>::infinity();
    bool section = false;
    // The last running hit per lane.
    const NoteHit* laneHit[8] = {};
    // Per timestamp, the first hit with a completed animation.
    QHash<double, const NoteHit*> completedByTime;
    const NoteHighwayIndex* index = nullptr;
    std::pair<std::size_t, std::size_t> visible{0, 0};
    // Notes collected per time for the chord lines.
    QMap<double, QList<const Midi*>> chords;
};

namespace NoteHighwayPaint
{

inline constexpr QRgb kNearBackground = 0xFFF6F6F6;
inline constexpr QRgb kBandOdd = 0xCCE9E9E9;
inline constexpr QRgb kBandEven = 0xCCFFFFFF;
inline constexpr QRgb kBarLine = 0xCC8F8F8F;
inline constexpr QRgb kLaneLine = 0xFFFCFCFC;
inline constexpr QRgb kWrong = 0xFFFF1744;
inline constexpr QRgb kNotice = 0xFF696969;
inline constexpr QRgb kGlow = 0xFF2F8400;
inline constexpr QRgb kTarget = 0xFFEFEFEF;
inline constexpr QRgb kJudgedInner = 0xFFEBEBEB;
inline constexpr QRgb kJudgedOuter = 0xFFC9C9C9;
inline constexpr QRgb kCross = 0xFFF8F8F8;

// The field's shadow, which the layer's bands are blended over.
inline constexpr double kShadowMargin = 24.0; // logical pixels around the shadowed box
inline constexpr int kShadowAlpha = 64;

inline QColor withAlpha(QRgb rgb, int alpha)
{
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

inline QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

inline double progress(const NoteHit& hit)
{
    return std::clamp(hit.animation->currentValue().toDouble(), 0.0, 1.0);
}

inline QColor judgementColour(const NoteHit& hit)
{
    switch (hit.timingAccuracy)
    {
    case TimingAccuracy::early:
    case TimingAccuracy::perfect:
    case TimingAccuracy::late:
        return QColor::fromRgba(hit.color);
    default:
        return QColor::fromRgba(kWrong);
    }
}

} // namespace NoteHighwayPaint
} // namespace kadenzo
