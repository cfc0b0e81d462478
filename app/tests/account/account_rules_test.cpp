// The account field rules, the user texts of the form states and the e-mail
// typo suggestion: pure functions, one table each.
#include "account/account_test_support.h"
#include "utils/text/email_typo_checker.h"
#include "widgets/inputs/account_rules.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using S = FormValidationState;
using K = KadenzoTextInput;

// Checks which single state the validator reports for each value. An absent value gives
// formMissingFields, while an empty one gives the state of its kind, which for a password is
// passwordShort. Outer blanks are removed before the rules apply, so a name of three blanks counts
// as missing.
TEST(AccountRules, EachKindReportsItsFirstBrokenRule)
{
    // Invisible in source, so it is spelled by its code. It sits inside the address, where
    // trimming the ends cannot remove it.
    const QChar nbsp(0x00A0);
    struct Row
    {
        K kind;
        // No value at all is a different input from an empty string and leads to a different
        // state.
        std::optional<QString> value;
        // Empty when the value passes.
        std::optional<S> expected;
    };
    // Limits are tested on both sides: 50 letters pass as a name and 51 do not, and for usernames
    // the limit lies between 20 and 21. The password "  abcdefg  " has 11 characters but only 7
    // once trimmed, so it is too short, while 8 letters pass.
    const Row rows[] = {
        {K::email, std::nullopt, S::formMissingFields},
        {K::password, std::nullopt, S::formMissingFields},
        {K::email, QString(), S::emailEmpty},
        {K::name, QString(), S::nameMissing},
        {K::username, QString(), S::usernameEmpty},
        {K::password, QString(), S::passwordShort},
        {K::name, QStringLiteral("   "), S::nameMissing},
        {K::password, QStringLiteral("  abcdefg  "), S::passwordShort},
        {K::password, QStringLiteral("  abcdefgh  "), std::nullopt},
        {K::password, QStringLiteral("ä ß €\"<>@ x"), std::nullopt},
        {K::name, QString(50, QLatin1Char('a')), std::nullopt},
        {K::name, QString(51, QLatin1Char('a')), S::nameTooLong},
        {K::name, QStringLiteral("  Jane O'Neil-Åström  "), std::nullopt},
        {K::name, QStringLiteral("Jane 2"), S::nameInvalid},
        {K::username, QString(20, QLatin1Char('u')), std::nullopt},
        {K::username, QString(21, QLatin1Char('u')), S::usernameTooLong},
        {K::username, QStringLiteral("a.b"), S::usernameInvalid},
        {K::username, QStringLiteral("jane_doe_7"), std::nullopt},
        {K::email, QStringLiteral(" jane@example.com "), std::nullopt},
        {K::email, QStringLiteral("jane@example.c"), S::emailInvalid},
        {K::email, QStringLiteral("jane@localhost"), S::emailInvalid},
        {K::email, QStringLiteral("ja") + nbsp + QStringLiteral("ne@example.com"), S::emailInvalid},
        {K::email, QStringLiteral("jane..doe@example.com"), S::emailInvalid},
        {K::email, QStringLiteral("jane@example.com\n"), std::nullopt}, // trimmed first
        {K::email, QStringLiteral("jane@example.com\nx"), S::emailInvalid},
        {K::email, QStringLiteral("jane@[1.2.3.4]"), std::nullopt},
        {K::email, QStringLiteral("\"jane doe\"@example.com"), std::nullopt},
        {K::email, QStringLiteral("jane.doe@mail.example.co.uk"), std::nullopt},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(KadenzoTextInputExtension::validator(row.kind, row.value), row.expected)
            << static_cast<int>(row.kind) << " "
            << row.value.value_or(QStringLiteral("<none>")).toStdString();
    }
}

// The rules handed to the fields return the finished text where the validator returns a state, and
// nothing when the value is valid.
TEST(AccountRules, FieldsShowTheUserTextOfTheBrokenRule)
{
    const TextFieldRules rules = accountFieldRules();
    EXPECT_EQ(rules.validate(K::name, QString(51, QLatin1Char('a'))),
              QStringLiteral("Name can't be longer than 50 characters."));
    EXPECT_EQ(rules.validate(K::username, QString(21, QLatin1Char('a'))),
              QStringLiteral("Username can't be longer than 20 characters."));
    EXPECT_EQ(rules.validate(K::email, QStringLiteral("jane@example.com")), std::nullopt);
    // The typo suggestion reaches the fields through the same rules object.
    EXPECT_EQ(rules.suggestEmail(QStringLiteral("jane@gmial.com")), QStringLiteral("jane@gmail.com"));
    EXPECT_EQ(KadenzoTextInputExtension::autofillHints(K::username), QStringList{QStringLiteral("username")});
}

// Several states lead to one text: codeInvalid and invalidCode read alike, and tokenExpired and
// invalidAppVersion both fall to the generic message.
TEST(FormStateTexts, ValuesWithoutTextsOfTheirOwnShareOne)
{
    struct Row
    {
        QLocale::Language language;
        S state;
        QString expected;
    };
    const Row rows[] = {
        {QLocale::English, S::passwordInvalid, QStringLiteral("Incorrect password. Please try again.")},
        {QLocale::English, S::codeInvalid, QStringLiteral("Wrong verification code.")},
        {QLocale::English, S::invalidCode, QStringLiteral("Wrong verification code.")},
        {QLocale::English, S::tokenExpired, QStringLiteral("Something went wrong, please try again later")},
        {QLocale::English, S::invalidAppVersion,
         QStringLiteral("Something went wrong, please try again later")},
        {QLocale::English, S::emailNotVerified,
         QStringLiteral("Email address has not been verified. Please click here to continue")},
        {QLocale::German, S::studentEnrollmentNotFound, QStringLiteral("Student not found.")},
        {QLocale::German, S::userIsATeacher, QStringLiteral("You can't add a teacher as a student.")},
    };
    for (const Row& row : rows)
    {
        // The lookup points into this table, so the table has to outlive every use of it. Each row
        // builds its own because the language varies.
        TextTable table(row.language);
        EXPECT_EQ(userMessage(row.state, table.lookup()), row.expected) << static_cast<int>(row.state);
    }
    // The generic text follows the language.
    TextTable german(QLocale::German);
    // Requires only that the German text differs from the English one and is not empty, so
    // rewording it does not break the test.
    EXPECT_NE(userMessage(S::tokenExpired, german.lookup()),
              QStringLiteral("Something went wrong, please try again later"));
    EXPECT_FALSE(userMessage(S::tokenExpired, german.lookup()).isEmpty());
}

// A suggestion needs exactly one @ with a domain behind it that resembles a known provider without
// being one. The domain is compared without regard to case, so GMAIL.COM needs no correction.
TEST(EmailTypo, SuggestsTheFirstCloseProviderUnlessTheDomainIsOne)
{
    struct Row
    {
        QString typed;
        // Empty when nothing should be suggested.
        std::optional<QString> expected;
    };
    // Tolerance grows with length. "hotmaik.con" is two edits from "hotmail.com" (k to l, n to m)
    // and is corrected, while "aoll.cm", also two edits from "aol.com", is too short for that.
    // Swapped neighbours count separately: "me.cmo" is corrected although it has only 6 characters
    // and a swap costs two plain edits. The suggested domain takes the provider's spelling, so
    // "Yaho.com" becomes "yahoo.com", while "Jane.Doe" keeps its capitals.
    const Row rows[] = {
        {QStringLiteral("jane@gmial.com"), QStringLiteral("jane@gmail.com")},        // swap
        {QStringLiteral("jane@me.cmo"), QStringLiteral("jane@me.com")},              // swap, short entry
        {QStringLiteral("jane@gmal.com"), QStringLiteral("jane@gmail.com")},         // one edit
        {QStringLiteral("Jane.Doe@Yaho.com"), QStringLiteral("Jane.Doe@yahoo.com")}, // local part kept
        {QStringLiteral("@gmai.com"), QStringLiteral("@gmail.com")},
        {QStringLiteral("jane@hotmaik.con"), QStringLiteral("jane@hotmail.com")}, // two edits, 11 letters
        {QStringLiteral("jane@aoll.cm"), std::nullopt},                           // two edits, 7 letters
        {QStringLiteral("jane@GMAIL.COM"), std::nullopt},
        {QStringLiteral("jane@hotmail.fr"), std::nullopt}, // close to an earlier entry, listed itself
        {QStringLiteral("jane@example.org"), std::nullopt},
        {QStringLiteral("jane.gmail.com"), std::nullopt},
        {QStringLiteral("jane@doe@gmial.com"), std::nullopt},
        {QStringLiteral("jane@"), std::nullopt},
        {QStringLiteral("jane@gm"), std::nullopt},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(EmailTypo::getSuggestion(row.typed), row.expected) << row.typed.toStdString();
    }
}

// Tests the two measures behind the suggestions on their own. A transposition is exactly one swap
// of two neighbouring characters.
TEST(EmailTypo, DistanceAndTransposition)
{
    // Three edits: k becomes s, e becomes i, and a g is added.
    EXPECT_EQ(EmailTypo::levenshteinDistance(u"kitten", u"sitting"), 3);
    // From an empty text each character is one insertion.
    EXPECT_EQ(EmailTypo::levenshteinDistance(u"", u"abc"), 3);
    EXPECT_TRUE(EmailTypo::isTransposition(u"ab", u"ba"));
    EXPECT_FALSE(EmailTypo::isTransposition(u"abc", u"cba")); // the swap is not of neighbours
    // Two neighbouring pairs are swapped here, one more than allowed.
    EXPECT_FALSE(EmailTypo::isTransposition(u"abcd", u"badc"));
    // Equal texts contain no swap, so they do not count either.
    EXPECT_FALSE(EmailTypo::isTransposition(u"a", u"a"));
}

} // namespace
} // namespace kadenzo::test
