#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kadenzo
{

// The corrected address of an e-mail whose provider domain is close to, but
// not, one of the common mail providers' domains. Pure functions without
// state; cheap enough for the UI thread (one small distance table per
// provider whose length is within 2 of the typed domain's).
namespace EmailTypo
{
// The typed local part, "@" and the provider domain, or none: no single
// "@", a domain under 3 characters, a domain that is a provider's (in any
// letter case), or no provider close enough. The first qualifying provider
// in the list wins.
std::optional<QString> getSuggestion(const QString& email);

// Levenshtein distance, one UTF-16 unit at a time.
int levenshteinDistance(QStringView a, QStringView b);
// Whether `a` and `b` differ by exactly one swap of neighbouring characters.
bool isTransposition(QStringView a, QStringView b);

// The provider domains in order (lower case).
QStringView providerDomain(int index);
int providerDomainCount();
} // namespace EmailTypo

} // namespace kadenzo
