#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace kadenzo
{

// A legend entry of an activity chart: a 10 × 10 swatch rounded to a dot,
// 8 to its right the kind's name, and, when set, a second line beneath
// (the kind's total). Pressing it switches the chart's selection; an inert
// item takes no presses. UI thread.
class ActivityLegendItem : public QAbstractButton
{
    Q_OBJECT

public:
    ActivityLegendItem(const QString& name, QWidget* parent = nullptr);

    void setSwatch(const QColor& color);
    QColor swatch() const { return m_swatch; }
    void setDetail(const QString& detail);
    QString detail() const { return m_detail; }
    // Space around the contents on every side.
    void setMargin(int margin);
    // Whether presses reach the item (the day view's legend does not react).
    void setInert(bool inert);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_swatch;
    QString m_detail;
    int m_margin = 0;
};

} // namespace kadenzo
