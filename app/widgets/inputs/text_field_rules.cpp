#include "widgets/inputs/text_field_rules.h"

namespace kadenzo
{

namespace
{
constexpr QChar kNoBreakSpace(0x00A0);

KadenzoTextInputExtension::Validator& validator()
{
    static KadenzoTextInputExtension::Validator value;
    return value;
}

EmailTypoChecker::Checker& checker()
{
    static EmailTypoChecker::Checker value;
    return value;
}
} // namespace

QString toString(TextFieldStyle style)
{
    switch (style)
    {
    case TextFieldStyle::regular:
        return QStringLiteral("TextFieldStyle.regular");
    case TextFieldStyle::inlineEnd:
        return QStringLiteral("TextFieldStyle.inlineEnd");
    case TextFieldStyle::inlineStart:
        return QStringLiteral("TextFieldStyle.inlineStart");
    }
    return {};
}

QString normalizeFieldSpaces(const QString& text)
{
    QString result = text;
    result.replace(kNoBreakSpace, QLatin1Char(' '));
    if (result.endsWith(QLatin1Char(' ')))
    {
        result[result.size() - 1] = kNoBreakSpace;
    }
    return result;
}

namespace KadenzoTextInputExtension
{
std::optional<QString> validatorString(KadenzoTextInput kind, const QString& value)
{
    return validator() ? validator()(kind, value) : std::nullopt;
}

void setValidator(Validator value)
{
    validator() = std::move(value);
}
} // namespace KadenzoTextInputExtension

namespace EmailTypoChecker
{
std::optional<QString> getSuggestion(const QString& email)
{
    return checker() ? checker()(email) : std::nullopt;
}

void setChecker(Checker value)
{
    checker() = std::move(value);
}
} // namespace EmailTypoChecker

} // namespace kadenzo
