#pragma once

#include "models/classes/activity_chart_data.h"
#include "models/enums/activity_type.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QSizeF>
#include <QString>

#include <array>

class QPainter;

namespace kadenzo
{

// The timing-accuracy chart of a week, a month or a year: per day (per
// month) a green bar of that interval's timing accuracy, on a 0 to 100 %
// axis in the locale's percent format. Pure. UI thread (fonts).
class ActivityTimingAccuracyPainter
{
public:
    static inline const QColor kFill{0x2F, 0x84, 0x00};
    static constexpr double kHeight = 180.0;

    ActivityTimingAccuracyPainter(const QList<TimingAccuracyItem>& items, double progress,
                                  const QString& languageCode, ActivityType type);

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    QList<TimingAccuracyItem> m_items;
    double m_progress;
    QString m_languageCode;
    ActivityType m_type;
};

// The percent axis of the timing and consistency charts: 100 %, 50 % and 0 %
// in the language's percent format.
std::array<QString, 3> activityPercentAxis(const QString& languageCode);

} // namespace kadenzo
