#pragma once

class QScrollBar;

namespace kadenzo
{

// Gives a vertical scroll bar the app's slim look: a 10-pixel lane with a
// rounded grey handle, no arrows, the page showing through. Flat fills only,
// so a bar that moves every frame costs little to draw. UI thread.
void applySlimScrollBar(QScrollBar* bar);

} // namespace kadenzo
