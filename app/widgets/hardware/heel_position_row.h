#pragma once

#include "models/enums/pedal_heel_position.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kadenzo
{

class PedalRadioChoice;

// The heel position: its title (with the explanation) at the left, then
// the choices "Heel Down" and "Heel Up"; none is marked while the position
// is unknown. A tap hands its position to the callback. UI thread.
class HeelPositionRow : public QWidget
{
    Q_OBJECT
public:
    HeelPositionRow(std::function<void(PedalHeelPosition)> onChanged,
                    std::optional<PedalHeelPosition> selected, QWidget* parent = nullptr);

    PedalRadioChoice* choice(PedalHeelPosition heel) const { return m_choices[std::size_t(heel)]; }

private:
    std::array<PedalRadioChoice*, 2> m_choices{};
};

} // namespace kadenzo
