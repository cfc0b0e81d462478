/*
 * Turns layout variants into text and evens out the spaces of a field's text.
 */
#include "widgets/inputs/text_field_rules.h"

namespace kadenzo
{

namespace
{
constexpr QChar kNoBreakSpace(0x00A0);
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
    // This has to come first: once "c" is typed after "ab" and a no-break space, that space is
    // inside the text and must be plain again.
    result.replace(kNoBreakSpace, QLatin1Char(' '));
    if (result.endsWith(QLatin1Char(' ')))
    {
        result[result.size() - 1] = kNoBreakSpace;
    }
    return result;
}

} // namespace kadenzo
