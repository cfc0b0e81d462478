#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace kadenzo
{

class AssetImageService;

// What a view that has a model load its pictures tells it: its display's
// device pixel ratio, itself (work for a view that has gone stops), the
// program's asset folder the pictures are read from and the store that
// decodes and keeps them (it outlives the loads).
struct ImageContext
{
    double devicePixelRatio = 1.0;
    QPointer<QObject> view;
    QString assetsRoot;
    AssetImageService* images = nullptr;

    bool isShown() const { return !view.isNull(); }
};

} // namespace kadenzo
