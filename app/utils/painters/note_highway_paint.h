#pragma once

#include "models/classes/note_hit.h"
#include "utils/painters/note_highway_painter.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QVariantAnimation>

#include <algorithm>

// The note highway's measures and colours, and the helpers its parts share
// to colour a hit. UI thread.

namespace kadenzo
{

namespace NoteHighwayPaint
{

inline constexpr double kFieldWidth = NoteHighwayPainter::kFieldWidth;
inline constexpr double kLaneWidth = NoteHighwayPainter::kLaneWidth;
inline constexpr double kGemWidth = NoteHighwayPainter::kGemWidth;
inline constexpr double kGemHeight = NoteHighwayPainter::kGemHeight;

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

// A key of the asset image service: `prefix` and the bytes of `values`.
template <typename... Values> QByteArray spriteKey(const char* prefix, Values... values)
{
    QByteArray key(prefix);
    (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    return key;
}

// Whether device row `y` of the canvas is shown (`shownRows` as the
// painter's inputs hold it).
inline bool rowShown(const QList<bool>* shownRows, int y)
{
    return !shownRows || y < 0 || y >= shownRows->size() || shownRows->at(y);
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
