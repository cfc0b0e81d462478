#pragma once

#include "models/enums/pedal_assignment_item.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kadenzo
{

class PedalRadioChoice;

// What one foot sensor plays: "Left Pedal" or "Right Pedal" at the left,
// then the choices "Hi-Hat" and "Kick"; none is marked while unknown. A tap
// hands (its item, the row's direction) to the callback. UI thread.
class PedalAssignmentRow : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(PedalAssignmentItem, PedalAssignmentDirection)>;

    PedalAssignmentRow(PedalAssignmentDirection direction, std::optional<PedalAssignmentItem> selected,
                       Callback onChanged, QWidget* parent = nullptr);

    PedalAssignmentDirection direction() const { return m_direction; }
    PedalRadioChoice* choice(PedalAssignmentItem item) const { return m_choices[std::size_t(item)]; }

private:
    PedalAssignmentDirection m_direction;
    std::array<PedalRadioChoice*, 2> m_choices{};
};

} // namespace kadenzo
