#include "widgets/sheet_music/sheet_music_widget.h"

#include "utils/theme.h"

#include <QPainter>

namespace kadenzo
{

SheetMusicWidget::SheetMusicWidget(const SessionModels& session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("sheetMusicWidget"));
}

SheetMusicWidget::~SheetMusicWidget() = default;

void SheetMusicWidget::setFrame(double time, std::optional<int> countInBeat, bool running)
{
    m_time = time;
    m_countInBeat = countInBeat;
    m_running = running;
    update();
}

void SheetMusicWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()).adjusted(8, 8, -8, -8), 12, 12);
}

} // namespace kadenzo
