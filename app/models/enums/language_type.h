#pragma once

#include "services/localization/text_lookup.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace kadenzo
{

// The app's languages, in the order of the supported locales.
enum class LanguageType
{
    english,
    german,
    spanish,
    japanese,
    portuguese,
};

// What a language is called (names in the texts handed in). UI thread.
namespace LanguageContent
{
// The supported language codes in their order: "en", "de", "es", "ja", "pt".
const QStringList& codes();
// The language of exactly `code`; none for any other code.
std::optional<LanguageType> getLanguage(const QString& code);
QString code(LanguageType type);
// The language's name in the app's current language ("Englisch" in German).
QString name(LanguageType type, const TextLookup& texts);
// The name of the language of `locale`; its code when it is not supported.
QString displayName(const QLocale& locale, const TextLookup& texts);
} // namespace LanguageContent

} // namespace kadenzo
