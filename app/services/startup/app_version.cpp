/*
 * Turns dotted versions into comparable numbers and uses them at start-up to notice that the
 * program is newer than the version stored last time.
 */
#include "services/startup/app_version.h"

#include "services/storage/preferences.h"

#include <QStringList>

namespace kadenzo
{

std::optional<int64_t> getExtendedVersionNumber(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 2)
    {
        return std::nullopt;
    }
    static const int64_t weights[] = {100000, 1000, 1};
    int64_t number = 0;
    // "1.2" ends the loop after two parts: 100000 + 2000 = 102000. "2.3.4" gives 203004.
    for (int i = 0; i < 3 && i < parts.size(); ++i)
    {
        const QString& part = parts.at(i);
        bool digitsOnly = !part.isEmpty();
        for (const QChar c : part)
        {
            // toLongLong also accepts a sign, so "-1" or "+1" has to be refused here; ok catches a
            // number too large for 64 bits.
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }
        bool ok = false;
        const int64_t value = part.toLongLong(&ok);
        if (!digitsOnly || !ok)
        {
            return std::nullopt;
        }
        number += value * weights[i];
    }
    return number;
}

QString runningVersion(const QString& programVersion)
{
    // "1.2.3+45" gives "1.2.3"; a text without "+" comes back whole.
    return programVersion.section(QLatin1Char('+'), 0, 0);
}

void recordRunningVersion(Preferences& preferences, const QString& running)
{
    if (preferences.getBool(QStringLiteral("tried_onboarding")).value_or(false))
    {
        const std::optional<QString> stored = preferences.getString(QStringLiteral("version"));
        // A stored text that is no version (damaged, hand-edited) counts as
        // 0, so it cannot stop the comparison for good; it is rewritten below.
        const int64_t storedNumber = stored ? getExtendedVersionNumber(*stored).value_or(0) : 0;
        if (storedNumber < getExtendedVersionNumber(running).value_or(0))
        {
            preferences.setBool(QStringLiteral("show_app_update"), true);
        }
    }
    // Must follow the comparison, which needs the previous version. It also runs when the guide
    // was never finished.
    preferences.setString(QStringLiteral("version"), running);
}

} // namespace kadenzo
