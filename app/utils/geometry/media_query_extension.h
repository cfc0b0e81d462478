#pragma once

#include <QString>

namespace kadenzo
{

// The asset sub-folder made for a display's pixel density: "3.0x/" above
// 2.5, "2.0x/" above 1.5, else "". Put between an asset folder and a file name.
QString scaleFolder(double devicePixelRatio);

} // namespace kadenzo
