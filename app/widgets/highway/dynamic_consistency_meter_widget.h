#pragma once

#include "models/enums/drum_kit_item_type.h"

#include <QWidget>

namespace kadenzo
{

// The live dynamic-consistency meter of one kit piece, upright beside its
// lane icon. Until the meter is built it is an empty slot of its size.
// UI thread.
class DynamicConsistencyMeterWidget : public QWidget
{
    Q_OBJECT
public:
    DynamicConsistencyMeterWidget(DrumKitItemType piece, bool vertical, QWidget* parent = nullptr);
    ~DynamicConsistencyMeterWidget() override;

    DrumKitItemType piece() const { return m_piece; }

private:
    DrumKitItemType m_piece;
};

} // namespace kadenzo
