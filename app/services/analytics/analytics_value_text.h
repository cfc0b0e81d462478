#pragma once

#include <QString>
#include <QVariant>

namespace kadenzo
{

// The text a usage-event parameter is sent as: a text unchanged, a truth
// value "Yes"/"No", an integer in decimal, a real as the shortest decimal
// that reads back as the same value (with ".0" when whole), and none or any
// other kind of value (an enumeration passed as such, a list) the empty text.
QString analyticsValueText(const QVariant& value);

} // namespace kadenzo
