#pragma once

#include <QString>

#include <functional>

namespace kadenzo
{

// Looks up a localised text by its key in the application's current
// language. The app installs the lookup of its text tables once at start-up;
// until then (and in tests that install none) a key reads as itself.
// UI thread only.
using TextLookup = std::function<QString(const QString& key)>;

void setTextLookup(TextLookup lookup);
QString localizedText(const QString& key);

} // namespace kadenzo
