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
    const qsizetype index = codes().indexOf(code);
    if (index < 0)
    {
        return std::nullopt;
    }
    return LanguageType(index);
}

QString code(LanguageType type)
{
    return codes().value(int(type));
}

QString name(LanguageType type)
{
    switch (type)
    {
    case LanguageType::english:
        return localizedText(QStringLiteral("english"));
    case LanguageType::german:
        return localizedText(QStringLiteral("german"));
    case LanguageType::spanish:
        return localizedText(QStringLiteral("spanish"));
    case LanguageType::japanese:
        return localizedText(QStringLiteral("japanese"));
    case LanguageType::portuguese:
        return localizedText(QStringLiteral("portuguese"));
    }
    return {};
}

QString displayName(const QLocale& locale)
{
    const QString localeName = locale.name();
    const QString languageCode = localeName.left(localeName.indexOf(QLatin1Char('_')));
    if (const std::optional<LanguageType> type = getLanguage(languageCode))
    {
        return name(*type);
    }
    return languageCode;
}

} // namespace kadenzo::LanguageContent
