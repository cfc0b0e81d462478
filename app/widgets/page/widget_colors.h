#pragma once

#include <QColor>

namespace kadenzo::widget_colors
{

// The colours of the sliders and volume strips, kept together until they
// join the app's theme.
inline const QColor sliderTrack = QColor::fromRgba(0xFF007FD5);
inline const QColor highlightFrame = QColor::fromRgba(0xFFFF7F00);
inline const QColor stripFace = QColor::fromRgba(0xFFEEF2F7);
inline const QColor stripLightShadow = QColor::fromRgba(0xCCFFFFFF);
inline const QColor stripDarkShadow = QColor::fromRgba(0x40A3B1C6);
inline const QColor stripText = QColor::fromRgba(0xFF1E2A3A);
inline const QColor panelBackground = QColor::fromRgba(0xFFEEF2F7);
// The drop-down chooser.
inline const QColor pickerField = QColor::fromRgba(0xFFFFFFFF);
inline const QColor pickerBorder = QColor::fromRgba(0xFFD3DBE5);
inline const QColor pickerHover = QColor::fromRgba(0xFFF0F5FB);
inline const QColor pickerSelected = QColor::fromRgba(0xFFE1EEFA);
// Tick marks on the filled part of a step slider.
inline const QColor activeTick = QColor::fromRgba(0x99FFFFFF);
// The part of a track past the value: the track colour at this alpha.
constexpr int kInactiveTrackAlpha = 0x3D;

} // namespace kadenzo::widget_colors
