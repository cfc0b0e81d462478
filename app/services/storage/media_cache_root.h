#pragma once

#include <QString>

namespace kadenzo
{

// The one folder of the app's downloaded media: "$XDG_CACHE_HOME/kadenzo"
// (~/.cache/kadenzo without it), created on first use and kept readable by
// the user alone (0700). Song files lie below "courses/", tooltip samples
// below "tooltips/"; the media cache screen measures and clears those and
// the image cache in the same root. Empty when the folder cannot be made.
QString mediaCacheRoot();

} // namespace kadenzo
