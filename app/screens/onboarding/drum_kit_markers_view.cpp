/*
 * Paints the kit's picture as a background and lays one marker widget per piece over it, at fixed
 * offsets.
 */
#include "screens/onboarding/drum_kit_markers_view.h"

#include "widgets/asset_image.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_item_widget.h"

#include <QPainter>

namespace kadenzo
{

const QString DrumKitMarkersView::kKitPicture =
    QStringLiteral("assets/images/onboarding/onboarding-drum-kit.png");

DrumKitMarkersView::DrumKitMarkersView(bool colored, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("drumKitMarkers"));
    setFixedSize(kWidth, kHeight);
    for (const DrumKitExplanationItemType type : DrumKitExplanationItems::all())
    {
        m_markers.append(new DrumKitExplanationItemWidget(type, kOffsetY, kOffsetX, false, colored, this));
    }
}

DrumKitExplanationItemWidget* DrumKitMarkersView::marker(DrumKitExplanationItemType type) const
{
    // The piece's enum value serves as list index, so DrumKitExplanationItems::all() must list the
    // pieces in enum order; an index out of range gives null.
    return m_markers.value(int(type));
}

void DrumKitMarkersView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap kit = assetPixmap(kKitPicture, devicePixelRatioF());
    // If the picture cannot be loaded, the markers still show.
    if (!kit.isNull())
    {
        painter.drawPixmap(kKitOrigin, kit);
    }
}

} // namespace kadenzo
