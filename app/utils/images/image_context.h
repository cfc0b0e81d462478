#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace kadenzo
{

// What a view that has a model load its pictures tells it: its display's
// device pixel ratio, itself (work for a view that has gone stops), and the
// program's asset folder the pictures are read from.
struct ImageContext
{
    double devicePixelRatio = 1.0;
    QPointer<QObject> view;
    QString assetsRoot;

    bool isShown() const { return !view.isNull(); }
};

} // namespace kadenzo
