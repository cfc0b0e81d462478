#pragma once

class QWidget;

namespace kadenzo
{

// The second-generation set's hub as the device list shows it in place of
// its rows (object name "Volantix2ConfigScreen"). UI thread.
QWidget* createVolantix2Hub(QWidget* parent);

} // namespace kadenzo
