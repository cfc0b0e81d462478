#pragma once

class QScrollArea;
class QWidget;

namespace kadenzo
{

// A frameless scroll area resizing `body` to its width, through which the
// page's own background shows: neither its viewport nor `body` fills
// itself. The body keeps the height its content needs as its texts wrap
// (ScrollBodyFollower). UI thread.
QScrollArea* transparentScrollArea(QWidget* body, QWidget* parent = nullptr);

// Puts `body` into `scroll` (which deletes what it showed before), keeping
// it see-through: placing a widget turns its filling on, so it is turned off
// after. UI thread.
void placeTransparentBody(QScrollArea* scroll, QWidget* body);

} // namespace kadenzo
