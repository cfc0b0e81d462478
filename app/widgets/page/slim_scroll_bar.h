#pragma once

class QScrollBar;

namespace kadenzo
{

// The app's scroll bar: a lane `kSlimScrollBarExtent` pixels across with a
// rounded grey handle, no arrow buttons, the page showing through; the
// handle darkens under the pointer and while dragged. Flat fills only, so a
// bar that moves every frame costs little to draw. Its own style sheet, so
// a parent's sheet (a transparent background) does not bring back the
// classic bar. `AppScrollBars` gives it to every scroll bar. UI thread.
inline constexpr int kSlimScrollBarExtent = 10;
void applySlimScrollBar(QScrollBar* bar);

} // namespace kadenzo
