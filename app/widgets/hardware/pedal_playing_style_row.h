#pragma once

#include "models/enums/pedal_playing_style.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kadenzo
{

class PedalPlayingStyleWidget;

// The three playing styles side by side in equal widths, the chosen one
// marked (none while unknown). A tap hands its style to the callback. UI
// thread.
class PedalPlayingStyleRow : public QWidget
{
    Q_OBJECT
public:
    PedalPlayingStyleRow(std::function<void(PedalPlayingStyle)> onChanged,
                         std::optional<PedalPlayingStyle> selected, QWidget* parent = nullptr);

    PedalPlayingStyleWidget* card(PedalPlayingStyle style) const { return m_cards[std::size_t(style)]; }

private:
    std::array<PedalPlayingStyleWidget*, 3> m_cards{};
};

} // namespace kadenzo
