#pragma once

#include "utils/images/asset_image_service.h"

#include <QImage>
#include <QString>

namespace kadenzo
{

// Assets for the app's widgets, read from the program's asset folder.
// UI thread.

// The one way to ask for an app picture: `path` ("assets/images/learn/x.png")
// below the app's asset folder (the app context's), read for the display's
// `devicePixelRatio`: the density folder's file, else the 1x file. Hand it
// to the asset image service (image, pixmap, tintedPixmap, load).
AssetImageService::Asset appAsset(const QString& path, double devicePixelRatio,
                                  QImage::Format format = QImage::Format_Invalid);

// An asset ("assets/images/learn/slider-thumb.png") for `devicePixelRatio`
// as appAsset() reads it, with its file's ratio set; a null image when it is
// missing. Kept by the asset image service.
QImage loadAssetImage(const QString& assetPath, double devicePixelRatio);

} // namespace kadenzo
