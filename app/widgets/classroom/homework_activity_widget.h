#pragma once

#include "models/responses/classroom_responses.h"

#include <QColor>
#include <QWidget>

namespace kadenzo
{

class StyledLabel;

// A student's activity on one assignment: play time, timing accuracy and
// dynamic consistency, each a label and a value, green when good and red
// otherwise (play time: any; the fractions: from 0.6 on). UI thread.
class HomeworkActivityWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Row
    {
        playtime,
        timingAccuracy,
        dynamicConsistency,
    };

    explicit HomeworkActivityWidget(const HomeworkAssignmentActivityResponse& activity, QWidget* parent = nullptr);

    StyledLabel* valueLabel(Row row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addRow(const QString& label, const QString& value, bool good);

    QList<StyledLabel*> m_values;
};

} // namespace kadenzo
