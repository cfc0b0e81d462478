/*
 * Converts between ISO date-time text and QDateTime. Parsing matches one pattern, checks the
 * calendar and clock ranges, then applies the zone.
 */
#include "models/classes/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kadenzo
{

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    // Built once and reused. Groups 1 to 7 are year to fraction and group 8 is the zone; a new
    // capturing group would shift these numbers.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
    {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    int ms = 0;
    if (const QString fraction = match.captured(7); !fraction.isEmpty())
    {
        // Padding makes the digits count as a decimal fraction: "5" becomes 500 ms, and "123456"
        // is cut to 123 without rounding.
        ms = (fraction + QStringLiteral("00")).left(3).toInt();
    }
    // Groups that did not match read as 0, so a date alone means midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
    {
        return std::nullopt;
    }
    const QString zone = match.captured(8);
    if (zone.isEmpty())
    {
        return QDateTime(date, time, Qt::LocalTime);
    }
    int offsetSeconds = 0;
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) != 0)
    {
        const QString digits = zone.mid(1).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
        {
            return std::nullopt;
        }
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // Local time is UTC plus the offset, so the offset is subtracted: 02:00+05:30 has 19800
    // seconds and becomes 20:30 UTC on the day before.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString formatIsoDateTime(const QDateTime& value)
{
    if (value.timeSpec() == Qt::LocalTime)
    {
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

} // namespace kadenzo
