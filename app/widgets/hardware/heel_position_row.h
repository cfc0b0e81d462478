#pragma once

#include "models/enums/pedal_heel_position.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kadenzo
{

class PedalRadioChoice;
class PedalTitleWidget;

// The heel position: its title (with the explanation) at the left, then
// the choices "Heel Down" and "Heel Up"; none is marked while the position
// is unknown. Where the line is too narrow for all three, the choices go
// under the title (side by side, or one under the other). A tap hands its
// position to the callback. UI thread.
class HeelPositionRow : public QWidget
{
    Q_OBJECT
public:
    HeelPositionRow(std::function<void(PedalHeelPosition)> onChanged,
                    std::optional<PedalHeelPosition> selected, QWidget* parent = nullptr);

    PedalRadioChoice* choice(PedalHeelPosition heel) const { return m_choices[std::size_t(heel)]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // How many lines the title and the choices take at `width`: 1 to 3.
    int linesFor(int width) const;
    int lineHeight() const;

    PedalTitleWidget* m_title = nullptr;
    std::array<PedalRadioChoice*, 2> m_choices{};
};

} // namespace kadenzo
