#pragma once

#include "services/localization/text_lookup.h"

#include <QString>

#include <optional>

namespace kadenzo
{

// The name of an electronic-kit preset, or of the user's own MIDI set-up.
struct DeviceName
{
    QString manufacturerName;
    QString deviceName;
    bool userDefined = false;

    // The display text: "User MIDI Setup" for the user's own set-up, else
    // the manufacturer, one blank and the device name (the device name alone
    // without a manufacturer).
    QString name(const TextLookup& texts) const;
};

} // namespace kadenzo
