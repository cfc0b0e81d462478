#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kadenzo
{

// The kinds of account form field.
enum class KadenzoTextInput
{
    email,
    name,
    password,
    username,
};

// The layout variants of KadenzoTextField, in declaration order.
enum class TextFieldStyle
{
    regular,
    inlineEnd,
    inlineStart,
};

// "TextFieldStyle.regular", ...
QString toString(TextFieldStyle style);

// The spaces of a field's text after a change: every no-break space becomes
// a plain space, and a plain space at the very end becomes a no-break space
// (so that a trailing space stays visible). Same length as `text`.
QString normalizeFieldSpaces(const QString& text);

// The validator of each kind: the user text of the first failed rule, or
// none. The accounts screens install the real rules; until then every value
// passes. Tests install their own.
namespace KadenzoTextInputExtension
{
using Validator = std::function<std::optional<QString>(KadenzoTextInput kind, const QString& value)>;
std::optional<QString> validatorString(KadenzoTextInput kind, const QString& value);
void setValidator(Validator validator);
} // namespace KadenzoTextInputExtension

// The corrected address for an e-mail with a mistyped provider domain, or
// none. The accounts screens install the real checker; until then none.
namespace EmailTypoChecker
{
using Checker = std::function<std::optional<QString>(const QString& email)>;
std::optional<QString> getSuggestion(const QString& email);
void setChecker(Checker checker);
} // namespace EmailTypoChecker

} // namespace kadenzo
