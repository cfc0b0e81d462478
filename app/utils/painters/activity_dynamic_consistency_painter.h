#pragma once

#include "models/classes/activity_chart_data.h"
#include "models/enums/activity_type.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kadenzo
{

// The dynamic-consistency chart of a week, a month or a year: per day (per
// month) a track split into two halves, the hands' consistency on the left
// and the feet's on the right, in the kinds' colours; with a kind selected
// the other kind's halves show only their track. Pure. UI thread (fonts).
class ActivityDynamicConsistencyPainter
{
public:
    static inline const QColor kHands{0x00, 0x71, 0xD3};
    static inline const QColor kFeet{0x00, 0xB6, 0xF2};
    static constexpr double kHeight = 180.0;

    ActivityDynamicConsistencyPainter(const QList<DynamicConsistencyDay>& days, ActivityType type,
                                      double progress, const QString& languageCode,
                                      std::optional<DynamicConsistencyType> selectedType);

    static QColor colorOf(DynamicConsistencyType type)
    {
        return type == DynamicConsistencyType::hands ? kHands : kFeet;
    }
    // Half `half` (0 hands, 1 feet) of day `index`'s bar in a canvas of `width`.
    QRectF halfBar(int index, int half, double width) const;

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    QList<DynamicConsistencyDay> m_days;
    ActivityType m_type;
    double m_progress;
    QString m_languageCode;
    std::optional<DynamicConsistencyType> m_selectedType;
};

} // namespace kadenzo
