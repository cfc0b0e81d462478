#pragma once

#include "models/classes/activity_chart_data.h"
#include "models/enums/activity_type.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace kadenzo
{

// The play-time chart of the activity statistics: per day (per month in the
// year view) a bar of the time played, in a scale of whole ten minutes below
// an hour and whole hours from an hour on; free play above courses, or the
// selected kind alone. The day view has two bars, one per kind. Pure. UI
// thread (fonts).
class ActivityPlaytimePainter
{
public:
    static inline const QColor kFreePlay{0x00, 0x71, 0xD3};
    static inline const QColor kCourses{0x00, 0xB6, 0xF2};
    static inline const QColor kDayTrack{0xEB, 0xEB, 0xEB};

    ActivityPlaytimePainter(const QList<PlaytimeDay>& days, double progress, ActivityType type,
                            const QString& languageCode, std::optional<PlaytimeType> selectedType);

    // The canvas height of a type: 160 for a day, 180 for a week or a month, 190 for a year.
    static double height(ActivityType type);
    static QColor colorOf(PlaytimeType type) { return type == PlaytimeType::freePlay ? kFreePlay : kCourses; }

    // The scale in minutes for a largest day of `minutes`: the next ten
    // minutes above it below an hour, else the next whole hour above it.
    static int scaleMinutes(std::int64_t minutes);
    // An axis text: the whole hours, "h ", and the minutes past them with
    // "m" unless they are 0 ("0h 5m", "1h ", "1h 30m"). Not localised.
    static QString axisText(int minutes);
    // The scale of `days`: of their largest total (both kinds) in whole minutes.
    static int scaleOf(const QList<PlaytimeDay>& days);

    // Bar `index` as painted into a canvas of `width` (the day view's two
    // bars, else one per day).
    QRectF bar(int index, double width) const;

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    QList<PlaytimeDay> m_days;
    double m_progress;
    ActivityType m_type;
    QString m_languageCode;
    std::optional<PlaytimeType> m_selectedType;
};

} // namespace kadenzo
