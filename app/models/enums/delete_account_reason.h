#pragma once

#include "services/localization/text_lookup.h"

#include <QList>
#include <QString>

namespace kadenzo
{

// Why a user deletes the account, in the order the page lists them.
enum class DeleteAccountReason
{
    notUsing,
    technicalIssues,
    competitorsApp,
    marketing,
    personal,
    customerSupport,
    other,
};

QList<DeleteAccountReason> allDeleteAccountReasons();
// The value's name, as the server gets it ("customerSupport").
QString name(DeleteAccountReason reason, const TextLookup& texts);
// The reason's text in the app language.
QString description(DeleteAccountReason reason, const TextLookup& texts);
// Whether the page asks for an explanation with it.
bool needsExplanation(DeleteAccountReason reason);

} // namespace kadenzo
