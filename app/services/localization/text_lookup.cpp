#include "services/localization/text_lookup.h"

namespace kadenzo
{
namespace
{
TextLookup& installedLookup()
{
    static TextLookup lookup;
    return lookup;
}
} // namespace

void setTextLookup(TextLookup lookup)
{
    installedLookup() = std::move(lookup);
}

QString localizedText(const QString& key)
{
    const TextLookup& lookup = installedLookup();
    return lookup ? lookup(key) : key;
}

} // namespace kadenzo
