#pragma once

#include "widgets/navigation/push_options.h"

#include <functional>

class QWidget;

namespace kadenzo
{

class Navigator;

// The device connection flow: one page at a time on a navigator (the device
// list or the Bluetooth search), the two replacing each other in place with
// a cross-fade. The flow ends when its page closes other than by such a
// replacement. UI thread.
namespace ConnectionFlow
{
// Pushes `page` on `navigator`; `ended` runs once, when the flow ends.
bool open(Navigator* navigator, QWidget* page, const PushOptions& options, std::function<void()> ended);
// Replaces `current` on `navigator` (its own when null) with `next`,
// handing on the flow that `current` holds.
bool replace(QWidget* current, QWidget* next, Navigator* navigator = nullptr);
} // namespace ConnectionFlow

} // namespace kadenzo
