/*
 * Checks the text of account form fields and turns a failed check into a message for the user.
 * accountFieldRules bundles this for a text field: its validate function runs validator and looks
 * up the message, and its suggestEmail is the typo checker. validator reports the first rule that
 * fails and gives no value when the text passes. The patterns are built on first use and shared by
 * later calls.
 */
#include "widgets/inputs/account_rules.h"

#include "utils/context/app_context.h"
#include "utils/text/email_typo_checker.h"

#include <QRegularExpression>

namespace kadenzo
{

namespace
{
// The name and username limits also stand in their patterns as {1,50} and {1,20}; change both
// places together, or the pattern will refuse lengths the limit allows.
constexpr qsizetype kNameLimit = 50;
constexpr qsizetype kUsernameLimit = 20;
constexpr qsizetype kPasswordMinimum = 8;

// Unicode properties on: `\s` is any white space, the no-break space too.
constexpr QRegularExpression::PatternOptions kPatternOptions = QRegularExpression::UseUnicodePropertiesOption;

// A local part of plain atoms separated by single full stops, or a quoted
// one; an "@"; a bracketed IPv4 literal or labels with a last one of two or
// more letters.
const QRegularExpression& emailPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(
            R"((?:[^<>()\[\]\\.,;:\s@"]+(?:\.[^<>()\[\]\\.,;:\s@"]+)*|"[\s\S]+")@)"
            R"((?:\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\]|(?:[a-zA-Z0-9-]+\.)+[a-zA-Z]{2,}))")),
        kPatternOptions);
    return pattern;
}

const QRegularExpression& namePattern()
{
    // The adjacent literals join into one character class, so the range A-Z runs across the first
    // break. The hyphen must stay last in the class to stand for itself.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(
                                                "[a-zA-"
                                                "ZàáâäãåąčćęèéêëėįìíîïłńòóôöõøùúûüųūÿýżźñçšžÀÁÂÄÃÅĄĆČĖĘÈÉÊËÌÍ"
                                                "ÎÏĮŁŃÒÓÔÖÕØÙÚÛÜŲŪŸÝŻŹÑßÇŒÆŠŽ∂ð ,.'-]{1,50}")),
                                            kPatternOptions);
    return pattern;
}

const QRegularExpression& usernamePattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9_]{1,20}")), kPatternOptions);
    return pattern;
}
} // namespace

namespace KadenzoTextInputExtension
{
std::optional<FormValidationState> validator(KadenzoTextInput kind, const std::optional<QString>& value)
{
    using S = FormValidationState;
    if (!value)
    {
        return S::formMissingFields;
    }
    // Applies to passwords too: six letters with a space on each side count as 6 and are too
    // short.
    const QString text = value->trimmed();
    switch (kind)
    {
    case KadenzoTextInput::email:
        if (text.isEmpty())
        {
            return S::emailEmpty;
        }
        if (!emailPattern().match(text).hasMatch())
        {
            return S::emailInvalid;
        }
        break;
    case KadenzoTextInput::name:
        if (text.isEmpty())
        {
            return S::nameMissing;
        }
        // Tested before the pattern, which would also refuse 51 letters but report them as invalid
        // instead of too long.
        if (text.size() > kNameLimit)
        {
            return S::nameTooLong;
        }
        if (!namePattern().match(text).hasMatch())
        {
            return S::nameInvalid;
        }
        break;
    case KadenzoTextInput::password:
        // An empty password ends here as well, with no state of its own.
        if (text.size() < kPasswordMinimum)
        {
            return S::passwordShort;
        }
        break;
    case KadenzoTextInput::username:
        if (text.isEmpty())
        {
            return S::usernameEmpty;
        }
        if (text.size() > kUsernameLimit)
        {
            return S::usernameTooLong;
        }
        if (!usernamePattern().match(text).hasMatch())
        {
            return S::usernameInvalid;
        }
        break;
    }
    return std::nullopt;
}

QStringList autofillHints(KadenzoTextInput kind)
{
    switch (kind)
    {
    case KadenzoTextInput::email:
        return {QStringLiteral("email")};
    case KadenzoTextInput::name:
        return {QStringLiteral("name")};
    case KadenzoTextInput::password:
        return {QStringLiteral("password")};
    case KadenzoTextInput::username:
        return {QStringLiteral("username")};
    }
    // Reached only by a value outside the listed kinds.
    return {};
}
} // namespace KadenzoTextInputExtension

TextFieldRules accountFieldRules()
{
    TextFieldRules rules;
    rules.validate = [](KadenzoTextInput kind, const QString& value) -> std::optional<QString>
    {
        // The value is always present here, so formMissingFields can come only from a direct call
        // to validator with no value.
        const std::optional<FormValidationState> state = KadenzoTextInputExtension::validator(kind, value);
        // The texts are fetched at each check, not when the rules are made.
        return state ? std::optional<QString>(userMessage(*state, appContext().texts())) : std::nullopt;
    };
    rules.suggestEmail = &EmailTypo::getSuggestion;
    return rules;
}

} // namespace kadenzo
