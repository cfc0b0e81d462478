/*
 * Resolves a text key through a lookup that may be empty.
 */
#include "services/localization/text_lookup.h"

namespace kadenzo
{

QString textOf(const TextLookup& texts, const QString& key)
{
    return texts ? texts(key) : key;
}

} // namespace kadenzo
