#pragma once

#include <QLocale>
#include <QStringList>

#include <optional>

namespace kadenzo
{

// The locale the app's texts use: the chosen one, else the first of the
// system's preferred languages that has a table, else English.
QLocale resolveAppLocale(const std::optional<QLocale>& chosen, const QStringList& systemLanguages);

// The language code of a locale ("pt" for pt_BR).
QString languageCodeOf(const QLocale& locale);

} // namespace kadenzo
