#pragma once

class QScrollArea;
class QWidget;

namespace kadenzo
{

// A frameless scroll area resizing `body` to its width, through which the
// page's own background shows: neither its viewport nor `body` fills
// itself. The body's filling is turned off after it is placed, because
// placing it turns it on. UI thread.
QScrollArea* transparentScrollArea(QWidget* body, QWidget* parent = nullptr);

} // namespace kadenzo
