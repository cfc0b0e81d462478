#pragma once

#include <QString>

namespace kadenzo
{

// Loads every Work Sans weight from `folder` (the program's
// data/glintel_assets/fonts) into the application's fonts. Japanese texts
// fall back to the system's CJK fonts. Also loads the sheet music's digits
// (MScoreBC.otf). Returns the family, for the theme (AppContext::fontFamily),
// or an empty text (one log line) when no font could be loaded.
QString loadAppFonts(const QString& folder);

} // namespace kadenzo
