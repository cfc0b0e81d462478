/*
 * Fills a row with three cards that share its width through equal stretch factors; a tap on a card
 * passes that card's style to the callback.
 */
#include "widgets/hardware/pedal_playing_style_row.h"

#include "widgets/hardware/pedal_playing_style_widget.h"

#include <QHBoxLayout>

namespace kadenzo
{

PedalPlayingStyleRow::PedalPlayingStyleRow(std::function<void(PedalPlayingStyle)> onChanged,
                                           std::optional<PedalPlayingStyle> selected, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PedalPlayingStyleRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (PedalPlayingStyle style :
         {PedalPlayingStyle::soft, PedalPlayingStyle::medium, PedalPlayingStyle::hard})
    {
        auto* card =
            new PedalPlayingStyleWidget(style, selected == style, [onChanged, style] { onChanged(style); });
        // The enum value is the index, so the styles must be numbered 0 to 2.
        m_cards[std::size_t(style)] = card;
        row->addWidget(card, 1);
    }
}

} // namespace kadenzo
