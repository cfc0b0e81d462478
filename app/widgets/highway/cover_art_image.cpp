#include "widgets/highway/cover_art_image.h"

#include "utils/theme.h"

#include <QPainter>

namespace kadenzo
{

CoverArtImage::CoverArtImage(const Chapter& chapter, QWidget* parent) : QWidget(parent), m_chapter(chapter)
{
    setObjectName(QStringLiteral("coverArtImage"));
}

CoverArtImage::~CoverArtImage() = default;

void CoverArtImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::divider);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace kadenzo
