#pragma once

#include <QString>
#include <QStringList>

namespace kadenzo
{

// Splits a comma-joined list of the native library (the output devices of
// "sendAudioOutputDevices"). Inside an item the library writes "\," for a
// comma and "\\" for a backslash; only unescaped commas separate items.
// A backslash at the very end is kept as it is.
QStringList splitReportList(const QString& text);

} // namespace kadenzo
