/*
 * Writes dates through ICU patterns and gives the first weekday of a language. Both overloads end
 * in the QDateTime one, which maps the language to a known code, fetches this thread's cached
 * formatter and feeds it the wall-clock fields as if they were GMT. That only works while the
 * formatter's own zone stays GMT.
 */
#include "utils/text/date_format.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <utility>

namespace kadenzo
{
namespace
{

QString icuLanguageOf(const QString& languageCode)
{
    static const char* const kLanguages[] = {"en", "de", "es", "ja", "pt"};
    for (const char* language : kLanguages)
    {
        // The match is exact, so a code with a region such as "pt_BR" gets English.
        if (languageCode == QLatin1String(language))
        {
            return languageCode;
        }
    }
    return QStringLiteral("en");
}

icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// One formatter per language and skeleton, made on first use in this thread
// (a pattern generator takes far longer to build than a date takes to format).
// The formatter works in GMT: it is given the wall-clock fields as a GMT
// moment, so no time-zone rule can move them.
icu::SimpleDateFormat* formatterFor(const QString& language, const QString& skeleton)
{
    thread_local std::map<std::pair<QString, QString>, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    const auto key = std::make_pair(language, skeleton);
    const auto found = formatters.find(key);
    if (found != formatters.end())
    {
        // The map keeps ownership; callers only borrow the pointer.
        return found->second.get();
    }
    const icu::Locale locale(language.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    if (U_SUCCESS(status))
    {
        const icu::UnicodeString pattern = generator->getBestPattern(toUnicode(skeleton), status);
        if (U_SUCCESS(status))
        {
            formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
            if (U_SUCCESS(status))
            {
                // The formatter takes ownership of the zone it adopts, while getGMT returns ICU's
                // shared one, hence the clone.
                formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
            }
            else
            {
                formatter.reset();
            }
        }
    }
    // A failure is stored too, as a null formatter, so the same language and skeleton are not
    // tried again in this thread.
    return formatters.emplace(key, std::move(formatter)).first->second.get();
}

} // namespace

QString formatDateSkeleton(const QDateTime& moment, const QString& skeleton, const QString& languageCode)
{
    if (!moment.isValid())
    {
        return {};
    }
    icu::SimpleDateFormat* formatter = formatterFor(icuLanguageOf(languageCode), skeleton);
    if (formatter == nullptr)
    {
        return {};
    }
    // Relabels the fields as UTC without converting them: 09:30 at UTC+2 becomes 09:30 UTC, not
    // 07:30, and the GMT formatter writes 09:30.
    const QDateTime wallClock(moment.date(), moment.time(), Qt::UTC);
    icu::UnicodeString text;
    formatter->format(UDate(wallClock.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString formatDateSkeleton(const QDate& date, const QString& skeleton, const QString& languageCode)
{
    if (!date.isValid())
    {
        return {};
    }
    return formatDateSkeleton(QDateTime(date, QTime(0, 0), Qt::UTC), skeleton, languageCode);
}

int firstDayOfWeek(const QString& languageCode)
{
    // Qt counts Monday = 1 to Sunday = 7; the remainder turns Sunday into 0 and leaves the other
    // days as they are.
    return int(QLocale(icuLanguageOf(languageCode)).firstDayOfWeek()) % 7;
}

} // namespace kadenzo
