#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kadenzo
{

// Reads any ISO-8601 date-time: date only or with a time, 'T' or space,
// any number of fraction digits (kept to the millisecond), and "Z", a
// "+hh:mm"/"+hhmm"/"+hh" offset or no zone. A time with a zone comes back
// in UTC, one without in local time. None when the text is not such a time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// Writes the extended form with milliseconds, "Z" for a UTC time and no
// suffix for a local time (other zones are written in UTC).
QString formatIsoDateTime(const QDateTime& value);

} // namespace kadenzo
