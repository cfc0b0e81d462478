/*
 * Paints survey progress as a row of equal bars, repainting whenever setProgress stores new
 * numbers.
 */
#include "widgets/survey/survey_progress_widget.h"

#include <QPainter>

namespace kadenzo
{

SurveyProgressWidget::SurveyProgressWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SurveyProgressWidget"));
    setFixedHeight(kHeight);
}

void SurveyProgressWidget::setProgress(int current, int total)
{
    m_current = current;
    // At least one bar, since paintEvent divides by m_total.
    m_total = std::max(1, total);
    update();
}

void SurveyProgressWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Gaps lie only between bars: width 200 with 5 bars gives (200 - 24) / 5 = 35.2 each.
    const double segment = (width() - kGap * double(m_total - 1)) / m_total;
    for (int i = 0; i < m_total; ++i)
    {
        painter.setBrush(i <= m_current ? kFilled : kEmpty);
        painter.drawRoundedRect(QRectF(i * (segment + kGap), 0, segment, kHeight), kHeight / 2.0,
                                kHeight / 2.0);
    }
}

} // namespace kadenzo
