/*
 * Shows one radio of a sensor's placement choice and reports taps on it. The mouse handlers feed
 * the tap gesture, whose callback hands the radio's own placement to the callback given at
 * construction. The selected state changes only in update, so a tap by itself does not turn the
 * image on.
 */
#include "screens/connection/sensor_placement_widget.h"

#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace kadenzo
{

SensorPlacementWidget::SensorPlacementWidget(Changed onChanged, const Sensor& sensor,
                                             SensorPlacement placement, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_placement(placement),
      m_image(new AssetImageView(QString(), QSize(20, 20), this)),
      m_name(new StyledLabel(Theme::TextStyle::bodyMedium, this)), m_tap(this,
                                                                         [this]
                                                                         {
                                                                             // An empty callback is allowed; the tap then does
                                                                             // nothing.
                                                                             if (m_onChanged)
                                                                             {
                                                                                 m_onChanged(m_placement);
                                                                             }
                                                                         })
{
    setObjectName(placement == SensorPlacement::foot ? QStringLiteral("footRadio")
                                                     : QStringLiteral("stickRadio"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);
    row->addWidget(m_image);
    m_name->setText(sensorPlacementName(placement, appContext().texts()));
    m_name->setColor(Theme::darkText);
    row->addWidget(m_name);
    // Gives the image its first asset, since the view was created with an empty path.
    update(sensor);
}

QString SensorPlacementWidget::imageAsset() const
{
    return QStringLiteral("assets/images/account/radio-button-") +
           (m_selected ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(".png");
}

// The name hides QWidget's own update overloads in this class, so a plain repaint request needs
// the QWidget:: qualifier.
void SensorPlacementWidget::update(const Sensor& sensor)
{
    m_selected = sensor.placement == m_placement;
    m_image->setAssetPath(imageAsset());
}

void SensorPlacementWidget::mousePressEvent(QMouseEvent* event)
{
    // The base handler, which would ignore the event and let it go on to the parent, is not
    // called.
    m_tap.press(*event);
}

void SensorPlacementWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

} // namespace kadenzo
