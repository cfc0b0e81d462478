#include "models/enums/delete_account_reason.h"

#include "services/localization/text_lookup.h"

namespace kadenzo
{

QList<DeleteAccountReason> allDeleteAccountReasons()
{
    return {DeleteAccountReason::notUsing,  DeleteAccountReason::technicalIssues,
            DeleteAccountReason::competitorsApp, DeleteAccountReason::marketing,
            DeleteAccountReason::personal,  DeleteAccountReason::customerSupport,
            DeleteAccountReason::other};
}

QString name(DeleteAccountReason reason)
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

QString description(DeleteAccountReason reason)
{
    switch (reason)
    {
    case DeleteAccountReason::notUsing:
        return localizedText(QStringLiteral("deletionReasonInactive"));
    case DeleteAccountReason::technicalIssues:
        return localizedText(QStringLiteral("deletionReasonTechnical"));
    case DeleteAccountReason::competitorsApp:
        return localizedText(QStringLiteral("deletionReasonCompetitor"));
    case DeleteAccountReason::marketing:
        return localizedText(QStringLiteral("deletionReasonMarketing"));
    case DeleteAccountReason::personal:
        return localizedText(QStringLiteral("deletionReasonPersonal"));
    case DeleteAccountReason::customerSupport:
        return localizedText(QStringLiteral("deletionReasonSupport"));
    case DeleteAccountReason::other:
        break;
    }
    return localizedText(QStringLiteral("deletionReasonOther"));
}

bool needsExplanation(DeleteAccountReason reason)
{
    return reason == DeleteAccountReason::customerSupport || reason == DeleteAccountReason::other;
}

} // namespace kadenzo
