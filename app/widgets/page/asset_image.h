#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace kadenzo
{

// An asset ("assets/images/general/icon-alert.png") from the program's
// asset folder, in the density folder for `devicePixelRatio` (falling back
// to 1x); null when it is not there. Kept by the asset image service; a
// missing file is looked for once. UI thread.
QPixmap assetPixmap(const QString& assetPath, double devicePixelRatio);

// The same asset with every pixel in `color` (keeping its alpha), kept per
// colour.
QPixmap tintedAssetPixmap(const QString& assetPath, double devicePixelRatio, const QColor& color);

} // namespace kadenzo
