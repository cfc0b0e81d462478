#include "widgets/highway/dynamic_consistency_meter_widget.h"

namespace kadenzo
{

DynamicConsistencyMeterWidget::DynamicConsistencyMeterWidget(DrumKitItemType piece, bool vertical,
                                                             QWidget* parent)
    : QWidget(parent), m_piece(piece)
{
    setObjectName(QStringLiteral("dynamicConsistencyMeter"));
    if (vertical)
    {
        setFixedSize(4, 24);
    }
    else
    {
        setFixedSize(24, 4);
    }
}

DynamicConsistencyMeterWidget::~DynamicConsistencyMeterWidget() = default;

} // namespace kadenzo
