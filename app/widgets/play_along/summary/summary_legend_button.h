#pragma once

#include <QAbstractButton>
#include <QBrush>
#include <QFont>

namespace kadenzo
{

// A legend entry that switches a graph's view: a 10-across dot and, 6 to
// its right, a title. UI thread.
class SummaryLegendButton : public QAbstractButton
{
public:
    SummaryLegendButton(const QString& title, const QFont& font, QWidget* parent = nullptr);

    void setDot(const QBrush& dot);
    const QBrush& dot() const { return m_dot; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QBrush m_dot;
};

} // namespace kadenzo
