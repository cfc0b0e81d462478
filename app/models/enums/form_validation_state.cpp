/*
 * Translates between server error codes, form states and the texts shown to the user. One table
 * pairs each state with its own spelling, and codeOf() derives the server code from that spelling,
 * apart from a few exceptions. formValidationStateCode() reads the table by position, while
 * formValidationStateFromCode() searches a hash built once from the same rows, so both directions
 * follow the same rule. userMessage() is independent of the codes and picks the text from the
 * state alone.
 */
#include "models/enums/form_validation_state.h"

#include "services/localization/text_lookup.h"

#include <QHash>

namespace kadenzo
{

namespace
{

// The code is the value's name in lower-case words joined by "-", apart from
// the exceptions below.
QString nameToCode(const char* name)
{
    QString code;
    // Each capital opens a new word, even two in a row: "userIsNotATeacher" becomes
    // "user-is-not-a-teacher". A name has to start in lower case, or its code would begin with
    // "-".
    for (const char* c = name; *c != '\0'; ++c)
    {
        const QChar ch = QLatin1Char(*c);
        if (ch.isUpper())
        {
            code += QLatin1Char('-');
            code += ch.toLower();
        }
        else
        {
            code += ch;
        }
    }
    return code;
}

struct Entry
{
    FormValidationState state;
    const char* name;
};

// The # operator spells out the enumerator itself, so state and name cannot drift apart. It also
// means that renaming an enumerator changes the code that server answers are matched against,
// unless codeOf() treats that state as an exception.
#define KADENZO_STATE(value)                                                                                 \
    Entry                                                                                                    \
    {                                                                                                        \
        FormValidationState::value, #value                                                                   \
    }
// Row n must hold the state with value n, because formValidationStateCode() indexes by value. The
// hash in codeTable() does not depend on the order.
constexpr Entry kEntries[] = {
    KADENZO_STATE(formMissingFields),
    KADENZO_STATE(emailMissing),
    KADENZO_STATE(passwordInvalid),
    KADENZO_STATE(emailInvalid),
    KADENZO_STATE(wrongEmail),
    KADENZO_STATE(emailEmpty),
    KADENZO_STATE(sameEmail),
    KADENZO_STATE(emailNotVerified),
    KADENZO_STATE(wrongPassword),
    KADENZO_STATE(usernameTooLong),
    KADENZO_STATE(nameTooLong),
    KADENZO_STATE(nameInvalid),
    KADENZO_STATE(nameMissing),
    KADENZO_STATE(usernameEmpty),
    KADENZO_STATE(usernameInvalid),
    KADENZO_STATE(idInvalid),
    KADENZO_STATE(ratingMissing),
    KADENZO_STATE(passwordShort),
    KADENZO_STATE(usernameExists),
    KADENZO_STATE(codeInvalid),
    KADENZO_STATE(invalidCode),
    KADENZO_STATE(expiredCode),
    KADENZO_STATE(missingDevice),
    KADENZO_STATE(inputNone),
    KADENZO_STATE(emailExists),
    KADENZO_STATE(acceptTermsMissing),
    KADENZO_STATE(passwordsDoNotMatch),
    KADENZO_STATE(issuerInvalid),
    KADENZO_STATE(audienceInvalid),
    KADENZO_STATE(tokenExpired),
    KADENZO_STATE(codeHashInvalid),
    KADENZO_STATE(notLoggedIn),
    KADENZO_STATE(invalidCredentials),
    KADENZO_STATE(invalidDevice),
    KADENZO_STATE(invalidDeviceModel),
    KADENZO_STATE(invalidFeedback),
    KADENZO_STATE(invalidAppVersion),
    KADENZO_STATE(networkIssue),
    KADENZO_STATE(codeResent),
    KADENZO_STATE(studentEnrollmentNotFound),
    KADENZO_STATE(teacherIsNotTeachingStudent),
    KADENZO_STATE(studentAlreadyExist),
    KADENZO_STATE(studentAlreadyAcceptedInvitation),
    KADENZO_STATE(noAccessToNotes),
    KADENZO_STATE(noteNotFound),
    KADENZO_STATE(noAccessToHomework),
    KADENZO_STATE(userIsNotATeacher),
    KADENZO_STATE(userIsATeacher),
    KADENZO_STATE(userIsNotAStudent),
};
#undef KADENZO_STATE
// Catches a missing or surplus row, but not two swapped ones. A new state means changing the enum,
// the count and this table together.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == kFormValidationStateCount);

QString codeOf(const Entry& entry)
{
    switch (entry.state)
    {
    // The server's "email-invalid" belongs to this state and not to emailInvalid, although the
    // latter's name would yield exactly that code.
    case FormValidationState::wrongEmail:
        return QStringLiteral("email-invalid");
    // An empty code marks a state that no server code leads to. If emailInvalid went through
    // nameToCode(), two states would claim "email-invalid", and its code would read back as
    // wrongEmail.
    case FormValidationState::emailInvalid:
    case FormValidationState::usernameEmpty:
    case FormValidationState::codeResent:
        return QString();
    default:
        return nameToCode(entry.name);
    }
}

// Filled on the first call and only read afterwards. The language guarantees that a local static
// is initialised once, even with concurrent callers.
const QHash<QString, FormValidationState>& codeTable()
{
    static const QHash<QString, FormValidationState> table = []
    {
        QHash<QString, FormValidationState> codes;
        for (const Entry& entry : kEntries)
        {
            const QString code = codeOf(entry);
            // Without this test the three states that have no code would share the key "", and an
            // empty code would be taken for one of them.
            if (!code.isEmpty())
            {
                codes.insert(code, entry.state);
            }
        }
        return codes;
    }();
    return table;
}

} // namespace

// The match is exact and case-sensitive. "token-expired" gives tokenExpired, but "wrong-email"
// gives none, because wrongEmail is filed under "email-invalid".
std::optional<FormValidationState> formValidationStateFromCode(const QString& code)
{
    const auto& table = codeTable();
    const auto it = table.constFind(code);
    if (it == table.constEnd())
    {
        return std::nullopt;
    }
    return *it;
}

// The state must be a declared enumerator, as the index is not checked. A non-empty result leads
// back to the same state through formValidationStateFromCode().
QString formValidationStateCode(FormValidationState state)
{
    return codeOf(kEntries[static_cast<int>(state)]);
}

namespace
{
QString text(const TextLookup& texts, const char* key)
{
    return textOf(texts, QString::fromLatin1(key));
}

// Puts the limit into the localised text: with 20, each "{maxLength}" becomes "20". A text without
// the placeholder comes back unchanged.
QString withLimit(const TextLookup& texts, const char* key, int limit)
{
    return text(texts, key).replace(QStringLiteral("{maxLength}"), QString::number(limit));
}
} // namespace

QString userMessage(FormValidationState state, const TextLookup& texts)
{
    using S = FormValidationState;
    switch (state)
    {
    case S::formMissingFields:
        return text(texts, "formMissingFieldsFormState");
    case S::emailMissing:
        return text(texts, "emailMissingFormState");
    case S::passwordInvalid:
        return text(texts, "passwordInvalidFormState");
    case S::emailInvalid:
        return text(texts, "emailInvalidFormState");
    case S::wrongEmail:
        return text(texts, "wrongEmailFormState");
    case S::emailEmpty:
        return text(texts, "emailEmptyFormState");
    case S::sameEmail:
        return text(texts, "sameEmailFormState");
    case S::emailNotVerified:
        return text(texts, "emailNotVerifiedFormState");
    case S::wrongPassword:
        return text(texts, "wrongPasswordFormState");
    case S::usernameTooLong:
        // The number only feeds the message; nothing here measures the input. If the accepted
        // length changes, this value has to change with it.
        return withLimit(texts, "usernameTooLongFormState", 20);
    case S::nameTooLong:
        return withLimit(texts, "nameTooLongFormState", 50);
    case S::nameInvalid:
        return text(texts, "nameInvalidFormState");
    case S::nameMissing:
        return text(texts, "nameMissingFormState");
    case S::usernameEmpty:
        return text(texts, "usernameEmptyFormState");
    case S::usernameInvalid:
        return text(texts, "usernameInvalidFormState");
    case S::idInvalid:
        return text(texts, "idInvalidFormState");
    case S::ratingMissing:
        return text(texts, "ratingMissingFormState");
    case S::passwordShort:
        return text(texts, "passwordShortFormState");
    case S::usernameExists:
        return text(texts, "usernameExistsFormState");
    // The server codes "code-invalid" and "invalid-code" stay separate states but share one text.
    case S::codeInvalid:
    case S::invalidCode:
        return text(texts, "invalidCodeFormState");
    case S::expiredCode:
        return text(texts, "expiredCodeFormState");
    case S::missingDevice:
        return text(texts, "missingDeviceFormState");
    case S::inputNone:
        return text(texts, "inputNoneFormState");
    case S::emailExists:
        return text(texts, "emailExistsFormState");
    case S::acceptTermsMissing:
        return text(texts, "acceptTermsMissingFormState");
    case S::passwordsDoNotMatch:
        return text(texts, "passwordsDoNotMatchFormState");
    // These ten states look the same to the user; only the state or its code still tells them
    // apart.
    case S::issuerInvalid:
    case S::audienceInvalid:
    case S::tokenExpired:
    case S::codeHashInvalid:
    case S::notLoggedIn:
    case S::invalidCredentials:
    case S::invalidDevice:
    case S::invalidDeviceModel:
    case S::invalidFeedback:
    case S::invalidAppVersion:
        return text(texts, "genericIssueFormState");
    case S::networkIssue:
        return text(texts, "networkIssueFormState");
    case S::codeResent:
        return text(texts, "codeResentFormState");
    case S::studentEnrollmentNotFound:
        return QStringLiteral("Student not found.");
    case S::teacherIsNotTeachingStudent:
        return QStringLiteral("You're not assigned to teach this student.");
    case S::studentAlreadyExist:
        return QStringLiteral("The student already exists.");
    case S::studentAlreadyAcceptedInvitation:
        return QStringLiteral("The student has already accepted the invitation.");
    case S::noAccessToNotes:
        return QStringLiteral("You don't have access to view notes.");
    case S::noteNotFound:
        return QStringLiteral("The requested note was not found.");
    case S::noAccessToHomework:
        return QStringLiteral("You don't have access to view homework.");
    case S::userIsNotATeacher:
        return QStringLiteral("You're not registered as a teacher.");
    case S::userIsATeacher:
        return QStringLiteral("You can't add a teacher as a student.");
    case S::userIsNotAStudent:
        return QStringLiteral("You're not registered as a student.");
    }
    // The switch has no default, so a compiler that checks enum switches can report a state
    // without a case. This line answers a value outside the enumeration.
    return text(texts, "genericIssueFormState");
}

} // namespace kadenzo
