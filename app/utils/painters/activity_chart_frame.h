#pragma once

#include "models/enums/activity_type.h"

#include <QBrush>
#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;

namespace kadenzo
{

// The frame the three activity charts share (play time, timing accuracy,
// dynamic consistency): a value axis of three texts with a dashed grid line
// through each, a slot per day (per month in the year view) holding a
// rounded track, the date labels below, and fills clipped to their track.
// Bars and axis use the top 160 logical pixels; the labels sit below. Pure
// functions. UI thread (fonts).
namespace ActivityChartFrame
{

constexpr double kPlotHeight = 160.0;
const QColor kGrid(0xC9, 0xC9, 0xC9);
const QColor kTrack(0xE8, 0xE8, 0xE8);
const QColor kSundayTrack(0xC9, 0xC9, 0xC9);

// What the axis leaves to the bars: the widest text and the top text's height.
struct Axis
{
    double widest = 0.0;
    double topHeight = 0.0;

    // The band the bars fill: from the top grid line to the bottom one.
    double bandTop() const { return topHeight / 2.0; }
    double bandHeight() const { return kPlotHeight - topHeight; }
};

// The axis texts' font: body-small, 2 smaller and a weight step lighter.
QFont axisFont();
// The date labels' font: body-medium a weight step bolder.
QFont labelFont();

// Lays out the axis texts for the top, middle and bottom value and, with a
// painter, draws them and their grid lines across `width`.
Axis paintAxis(QPainter* painter, double width, const std::array<QString, 3>& texts);

// Bar `index` of `count` for a week, month or year.
QRectF slotBar(int index, int count, double width, const Axis& axis, ActivityType type);
// Corner radius of the bars: 5 for a week, 2.5 for a month or a year.
double cornerRadius(ActivityType type);
// The track colour: darker for the Sundays of the month view.
QColor trackColor(ActivityType type, const QDate& date);

// The date label under bar `index` (none for most days of the month view).
QString dateLabel(ActivityType type, const QDate& date, const QString& languageCode);
void paintDateLabel(QPainter& painter, const QRectF& bar, int index, ActivityType type, const QDate& date,
                    const QString& languageCode);

void paintTrack(QPainter& painter, const QRectF& track, double radius, const QColor& color);
// Fills the bottom part of `track` of height fraction × track height ×
// progress, rounded at the top with `radius`, never outside the track (also
// while the animation overshoots). A fraction of 0 fills nothing.
void paintFill(QPainter& painter, const QRectF& track, double radius, double fraction, double progress,
               const QBrush& brush);
// The slice of `track` a fill of `fraction` at `progress` covers before the cut.
QRectF fillSlice(const QRectF& track, double fraction, double progress);

} // namespace ActivityChartFrame

} // namespace kadenzo
