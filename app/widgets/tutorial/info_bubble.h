#pragma once

#include "widgets/tutorial/tutorial_dialog.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace kadenzo
{

// The explanation bubble of a statistics card's info button: a
// TutorialDialog 375 wide on the root navigator, above the button when the
// button is in the lower half of the view (its box ending 40 below the
// button, the arrow down), else below it (its box starting 10 above the
// button, the arrow up). UI thread.
struct InfoBubblePlacement
{
    static constexpr int kWidth = 375;
    static constexpr int kBelowAnchor = 40;
    static constexpr int kAboveAnchor = 10;

    QRect box; // in the view's coordinates
    TutorialDialog::Direction direction = TutorialDialog::Direction::up;
    double arrowX = 0.0;

    // The margin between the box and the view's bottom (arrow down) or top (arrow up).
    int margin(int viewHeight) const;
};

// Where the bubble of an anchor whose top left corner is at `anchor` (view
// coordinates) stands in a view `viewHeight` high, its arrow `arrowShift`
// left of the anchor.
InfoBubblePlacement infoBubblePlacement(QPoint anchor, int viewHeight, double arrowShift);

// Shows the bubble for `anchor` on the root navigator (else the anchor's);
// tapping outside closes it. False, showing nothing, when the anchor is not
// on screen or there is no navigator.
bool openInfoBubble(QWidget* anchor, const QString& title, const QString& text, double arrowShift,
                    const QString& objectName);

} // namespace kadenzo
