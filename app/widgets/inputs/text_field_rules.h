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

// What a text field checks its text with.
struct TextFieldRules
{
    // The user text of the first rule of `kind` that `value` breaks; none
    // when it is valid. Unset: every value passes.
    std::function<std::optional<QString>(KadenzoTextInput kind, const QString& value)> validate;
    // The corrected address for an e-mail with a mistyped provider domain;
    // none when there is none. Unset: never a suggestion.
    std::function<std::optional<QString>(const QString& email)> suggestEmail;
};

} // namespace kadenzo
