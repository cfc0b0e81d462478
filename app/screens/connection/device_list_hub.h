#pragma once

class QWidget;

namespace kadenzo
{

class Clock;
class FrameTicker;
class ModelRegistry;

// The second-generation set's hub as the device list shows it in place of
// its rows: the set's own page, its sheets opening over `presentingContext`.
// `ticker` and `clock` step its animation and waits (the app's when null).
// UI thread.
QWidget* createVolantix2Hub(ModelRegistry& models, QWidget* presentingContext, QWidget* parent,
                            FrameTicker* ticker = nullptr, Clock* clock = nullptr);

} // namespace kadenzo
