#pragma once

#include <QImage>
#include <QString>

namespace kadenzo
{

// Assets for the app's widgets, read from the program's asset folder.
// UI thread.

// An asset ("assets/images/learn/slider-thumb.png") in the density folder
// for `devicePixelRatio`, with that ratio set; a null image when the file is
// missing. Kept by the asset image service.
QImage loadAssetImage(const QString& assetPath, double devicePixelRatio);

} // namespace kadenzo
