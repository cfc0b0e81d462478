/*
 * Builds the display name of a kit; the user's own set-up takes a localized text and ignores both
 * stored names.
 */
#include "models/classes/device_name.h"

#include "services/localization/text_lookup.h"

namespace kadenzo
{

QString DeviceName::name(const TextLookup& texts) const
{
    if (userDefined)
    {
        return textOf(texts, QStringLiteral("userMidiSetup"));
    }
    if (manufacturerName.isEmpty())
    {
        return deviceName;
    }
    return manufacturerName + QLatin1Char(' ') + deviceName;
}

} // namespace kadenzo
