/*
 * Links a language's enum value, its two-letter code and its localised name. The position in
 * codes() is the enum value, so the list and the enum must keep the same order. displayName() runs
 * from a locale through getLanguage() to name().
 */
#include "models/enums/language_type.h"

#include "services/localization/text_lookup.h"

namespace kadenzo::LanguageContent
{

const QStringList& codes()
{
    static const QStringList list = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es"),
                                     QStringLiteral("ja"), QStringLiteral("pt")};
    return list;
}

std::optional<LanguageType> getLanguage(const QString& code)
{
    // Case-sensitive: "de" is found at 1, which is german, while "DE" gives none.
    const qsizetype index = codes().indexOf(code);
    if (index < 0)
    {
        return std::nullopt;
    }
    return LanguageType(index);
}

QString code(LanguageType type)
{
    // value() returns an empty string for an index outside the list.
    return codes().value(int(type));
}

QString name(LanguageType type, const TextLookup& texts)
{
    switch (type)
    {
    case LanguageType::english:
        return textOf(texts, QStringLiteral("english"));
    case LanguageType::german:
        return textOf(texts, QStringLiteral("german"));
    case LanguageType::spanish:
        return textOf(texts, QStringLiteral("spanish"));
    case LanguageType::japanese:
        return textOf(texts, QStringLiteral("japanese"));
    case LanguageType::portuguese:
        return textOf(texts, QStringLiteral("portuguese"));
    }
    return {};
}

QString displayName(const QLocale& locale, const TextLookup& texts)
{
    const QString localeName = locale.name();
    // "pt_BR" gives "pt". Without "_", as in "C", the index is -1 and left() returns the whole
    // name.
    const QString languageCode = localeName.left(localeName.indexOf(QLatin1Char('_')));
    if (const std::optional<LanguageType> type = getLanguage(languageCode))
    {
        return name(*type, texts);
    }
    return languageCode;
}

} // namespace kadenzo::LanguageContent
