/*
 * Turns a deletion reason into the forms needed around it: the ordered list of reasons, a fixed
 * word, a localised text and a flag for asking more. The two switches work alike: they list the
 * values without a default, and `other` breaks out to the final return, which also catches a value
 * outside the enumeration.
 */
#include "models/enums/delete_account_reason.h"

#include "services/localization/text_lookup.h"

namespace kadenzo
{

// The list is written by hand, so a new enum value stays out of it until it is added here as well.
QList<DeleteAccountReason> allDeleteAccountReasons()
{
    return {DeleteAccountReason::notUsing,       DeleteAccountReason::technicalIssues,
            DeleteAccountReason::competitorsApp, DeleteAccountReason::marketing,
            DeleteAccountReason::personal,       DeleteAccountReason::customerSupport,
            DeleteAccountReason::other};
}

QString name(DeleteAccountReason reason, const TextLookup& texts)
{
    switch (reason)
    {
    case DeleteAccountReason::notUsing:
        return QStringLiteral("notUsing");
    case DeleteAccountReason::technicalIssues:
        return QStringLiteral("technicalIssues");
    case DeleteAccountReason::competitorsApp:
        return QStringLiteral("competitorsApp");
    case DeleteAccountReason::marketing:
        return QStringLiteral("marketing");
    case DeleteAccountReason::personal:
        return QStringLiteral("personal");
    case DeleteAccountReason::customerSupport:
        return QStringLiteral("customerSupport");
    case DeleteAccountReason::other:
        break;
    }
    return QStringLiteral("other");
}

// The text keys do not follow the enum names: notUsing reads "deletionReasonInactive". A key
// therefore cannot be built from the result of name().
QString description(DeleteAccountReason reason, const TextLookup& texts)
{
    switch (reason)
    {
    case DeleteAccountReason::notUsing:
        return textOf(texts, QStringLiteral("deletionReasonInactive"));
    case DeleteAccountReason::technicalIssues:
        return textOf(texts, QStringLiteral("deletionReasonTechnical"));
    case DeleteAccountReason::competitorsApp:
        return textOf(texts, QStringLiteral("deletionReasonCompetitor"));
    case DeleteAccountReason::marketing:
        return textOf(texts, QStringLiteral("deletionReasonMarketing"));
    case DeleteAccountReason::personal:
        return textOf(texts, QStringLiteral("deletionReasonPersonal"));
    case DeleteAccountReason::customerSupport:
        return textOf(texts, QStringLiteral("deletionReasonSupport"));
    case DeleteAccountReason::other:
        break;
    }
    return textOf(texts, QStringLiteral("deletionReasonOther"));
}

// A new reason counts as needing no explanation until it is added to this comparison.
bool needsExplanation(DeleteAccountReason reason)
{
    return reason == DeleteAccountReason::customerSupport || reason == DeleteAccountReason::other;
}

} // namespace kadenzo
