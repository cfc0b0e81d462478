/*
 * Opens a card's explanation bubble beside its info button. openInfoBubble() converts the button's
 * corner to the root navigator's coordinates, infoBubblePlacement() picks side, box and arrow from
 * that, and showTutorialPopover() displays the result.
 */
#include "widgets/tutorial/info_bubble.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/navigator.h"

namespace kadenzo
{

int InfoBubblePlacement::margin(int viewHeight) const
{
    // QRect::bottom() is top + height - 1, hence the extra 1: a box from 0 with height 640 in a
    // view of 800 gives 800 - 639 - 1 = 160.
    return direction == TutorialDialog::Direction::down ? viewHeight - box.bottom() - 1 : box.top();
}

InfoBubblePlacement infoBubblePlacement(QPoint anchor, int viewHeight, double arrowShift)
{
    const int y = anchor.y();
    const double arrowX = anchor.x() - arrowShift;
    // In a view of 800, y = 600 gives a box from 0 to 640, arrow down; y = 100 gives one from 90
    // to 800, arrow up. Exactly 400 counts as the upper half.
    if (y > viewHeight / 2.0)
    {
        return {QRect(0, 0, InfoBubblePlacement::kWidth, y + InfoBubblePlacement::kBelowAnchor),
                TutorialDialog::Direction::down, arrowX};
    }
    const int top = y - InfoBubblePlacement::kAboveAnchor;
    return {QRect(0, top, InfoBubblePlacement::kWidth, viewHeight - top), TutorialDialog::Direction::up,
            arrowX};
}

bool openInfoBubble(QWidget* anchor, const QString& title, const QString& text, double arrowShift,
                    const QString& objectName)
{
    if (!anchor || !anchor->isVisible())
    {
        return false;
    }
    Navigator* root =
        appContext().applicationKey ? appContext().applicationKey.data() : Navigator::of(anchor);
    if (!root)
    {
        return false;
    }
    // Subtracting the two window positions leaves the anchor relative to the navigator, which
    // holds while both share a window.
    const QPoint corner =
        anchor->mapTo(anchor->window(), QPoint(0, 0)) - root->mapTo(root->window(), QPoint(0, 0));
    const InfoBubblePlacement placement = infoBubblePlacement(corner, root->height(), arrowShift);
    auto* dialog = new TutorialDialog(title, text, localizations(anchor).doneTitle(), placement.arrowX,
                                      placement.direction);
    dialog->setObjectName(objectName);
    return showTutorialPopover(root, dialog, placement.box);
}

} // namespace kadenzo
