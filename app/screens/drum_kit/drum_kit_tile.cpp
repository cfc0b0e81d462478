/*
 * Paints one kit as a rounded card with a picture or a pad grid, a title and, if selected, a
 * border. All geometry is derived from the widget's size: cardRect() insets it, pictureRect()
 * takes out the title strip, and gridRect() divides the rest into cells. Mirroring exists in two
 * forms, as a painter transform while drawing and as computed positions in padRect(). Mouse events
 * are passed to m_tap, whose pressed state also tints the card.
 */
#include "screens/drum_kit/drum_kit_tile.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr double kCardInset = 6.0;
constexpr double kCardRadius = 12.0;
constexpr double kPicturePadding = 10.0;
constexpr double kTitleHeight = 34.0;
constexpr double kBorderWidth = 3.0;
constexpr double kPadGap = 4.0;
constexpr int kPadColumns = 4;
} // namespace

const QColor DrumKitTile::kEmptyPad(0xD6, 0xD6, 0xD6);

DrumKitTile::DrumKitTile(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_tap(this, std::move(onTap))
{
    setObjectName(QStringLiteral("drumKitTile"));
    setCursor(Qt::PointingHandCursor);
}

void DrumKitTile::setData(DrumKitTileData data)
{
    m_data = std::move(data);
    update();
}

QRectF DrumKitTile::cardRect() const
{
    return QRectF(rect()).adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset);
}

QRectF DrumKitTile::pictureRect() const
{
    const QRectF card = cardRect();
    // The bottom gives up the title's height instead of the padding. A 188 by 188 tile has a 176
    // by 176 card and a picture area of 156 by 132.
    return card.adjusted(kPicturePadding, kPicturePadding, -kPicturePadding, -kTitleHeight);
}

// Gives the unmirrored cell of a pad, with square cells centred in the picture area. For 16 pads
// in 156 by 132 there are 4 rows, and the cell is the smaller of (156 - 12) / 4 = 36 and (132 -
// 12) / 4 = 30, hence 30.
QRectF DrumKitTile::gridRect(int index) const
{
    const QRectF area = pictureRect();
    // Rounds up, so 5 pads take 2 rows. The minimum of 1 avoids a division by zero when there are
    // no pads.
    const int rows = std::max(1, int((m_data.pads.size() + kPadColumns - 1) / kPadColumns));
    const double cell = std::min((area.width() - (kPadColumns - 1) * kPadGap) / kPadColumns,
                                 (area.height() - (rows - 1) * kPadGap) / rows);
    const double width = kPadColumns * cell + (kPadColumns - 1) * kPadGap;
    const double height = rows * cell + (rows - 1) * kPadGap;
    const QPointF origin(area.center().x() - width / 2, area.center().y() - height / 2);
    const int row = index / kPadColumns;
    const int column = index % kPadColumns;
    return QRectF(origin.x() + column * (cell + kPadGap), origin.y() + row * (cell + kPadGap), cell, cell);
}

QRectF DrumKitTile::padRect(int index) const
{
    const QRectF place = gridRect(index);
    if (!m_data.mirrored)
    {
        return place;
    }
    const double axis = pictureRect().center().x();
    // Reflects the cell about the picture's centre line, with its right edge becoming the left
    // one. With the axis at 94, a cell from 28 to 58 moves to 188 - 58 = 130.
    return QRectF(2 * axis - place.right(), place.top(), place.width(), place.height());
}

void DrumKitTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = cardRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_tap.isDown() ? Theme::card.darker(104) : QColor(Qt::white));
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);

    // The saved state is restored before the title is drawn, so a mirrored tile still has readable
    // text.
    painter.save();
    if (m_data.mirrored)
    {
        // About the picture's vertical centre line.
        const double axis = pictureRect().center().x();
        painter.translate(axis, 0);
        painter.scale(-1, 1);
        painter.translate(-axis, 0);
    }
    if (m_data.showPads)
    {
        paintPads(painter);
    }
    else
    {
        paintImage(painter);
    }
    painter.restore();

    painter.setPen(Theme::darkText);
    painter.setFont(Theme::font(Theme::TextStyle::titleSmall, 1));
    const QRectF title(card.left() + 4, card.bottom() - kTitleHeight, card.width() - 8, kTitleHeight - 4);
    painter.drawText(title, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(m_data.title, Qt::ElideRight, int(title.width())));

    if (m_data.selected)
    {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::accentBlue, kBorderWidth));
        // A pen is centred on its path, so the path moves in by half the width, 1.5, to keep the
        // whole stroke inside the card. The radius shrinks by the same amount to follow the card's
        // corners.
        const double half = kBorderWidth / 2;
        painter.drawRoundedRect(card.adjusted(half, half, -half, -half), kCardRadius - half,
                                kCardRadius - half);
    }
}

void DrumKitTile::paintPads(QPainter& painter) const
{
    for (int i = 0; i < m_data.pads.size(); ++i)
    {
        const FingerDrummingPad& pad = m_data.pads.at(i);
        // A place without a pad is still drawn, in the empty colour, so the grid keeps its shape.
        painter.setBrush(pad ? QColor::fromRgba(coloredDrumKitItemColor(*pad)) : kEmptyPad);
        // Uses gridRect(), not padRect(), because the painter is already flipped for a mirrored
        // tile and the two would cancel out. No outline appears since paintEvent() has set no pen.
        painter.drawRoundedRect(gridRect(i), 4, 4);
    }
}

void DrumKitTile::paintImage(QPainter& painter) const
{
    const QPixmap picture = assetPixmap(m_data.imageAsset, devicePixelRatioF());
    // Without a picture the area stays blank, while the title and border are still painted.
    if (picture.isNull())
    {
        return;
    }
    // Fitted into the free area, keeping its proportions.
    const QRectF area = pictureRect();
    QSizeF size = picture.deviceIndependentSize();
    // A 300 by 200 picture in a 156 by 132 area becomes 156 by 104 and is then centred; smaller
    // pictures are enlarged in the same way.
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(area.center());
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

void DrumKitTile::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler is not called, as it would ignore the press and let it travel on to
    // the parent.
    m_tap.press(*event);
}

void DrumKitTile::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

} // namespace kadenzo
