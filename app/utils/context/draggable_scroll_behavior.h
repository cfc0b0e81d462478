#pragma once

class QAbstractScrollArea;

namespace kadenzo
{

// Lets the mouse drag a scroll view as a finger would (carousels,
// scrubbers): a kinetic scroller on the view's viewport that starts at the
// press, without delay.
void applyDraggableScrollBehavior(QAbstractScrollArea* view);

} // namespace kadenzo
