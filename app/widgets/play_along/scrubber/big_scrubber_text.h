#pragma once

#include <QColor>
#include <QWidget>

namespace kadenzo
{

class Clock;
class ClockAnimation;

// The words of a strip box in one row: an optional 8 gap, the selected
// mark (its box growing to 14 or shrinking to nothing over 300 ms), then
// the start time and, after two spaces, the name in a bolder weight. The
// row sits at the start, the centre or the end of the widget. Takes no
// input. UI thread.
class BigScrubberText : public QWidget
{
    Q_OBJECT
public:
    BigScrubberText(const QColor& textColor, const QString& timestamp, const QString& name,
                    Qt::Alignment alignment, bool selectedMark, bool leadingGap, QWidget* parent = nullptr,
                    Clock* clock = nullptr);
    ~BigScrubberText() override;

    void setTextColor(const QColor& color);
    void setSelectedMark(bool shown);
    bool hasSelectedMark() const { return m_selectedMark; }
    // The width of the mark's box now (0 to 14).
    double markWidth() const;
    // The row's natural width, with the mark as it will rest.
    double contentWidth() const;
    QString text() const;

    static constexpr double kMarkWidth = 14.0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double rowWidth(double mark) const;

    QColor m_textColor;
    QString m_timestamp;
    QString m_name;
    Qt::Alignment m_alignment;
    bool m_selectedMark;
    bool m_leadingGap;
    ClockAnimation* m_mark;
};

} // namespace kadenzo
