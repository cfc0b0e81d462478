#pragma once

#include "utils/images/drum_head_layers.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

class QPainter;

namespace kadenzo
{

class DrumHeadSharedLayers;

// The layers of a drum head that depend only on where and how large it is
// drawn: the shadow, the grey base head and the coloured wedge. Each is made
// at rest size in the widget's device pixels (`ratio`) with the artwork
// centred at `centre`, and shared by every head placed the same (in
// `layers`), under keys that start with placementKey().
class DrumHeadPlacement
{
public:
    static inline const QString kHead = QStringLiteral("assets/images/courses/drum-head-big.png");

    DrumHeadPlacement(QSize size, QPointF centre, double restingScale, double ratio,
                      DrumHeadSharedLayers& layers);

    // Moves `painter` so that the artwork's units, scaled by `scale`, are
    // centred at `centre`.
    static void placeArt(QPainter& painter, QPointF centre, double scale);

    QString placementKey() const;
    // A clear image the size of the widget in its device pixels.
    QImage image() const;
    // The grey base head at `row`, at the size it is drawn at rest.
    QImage baseLayer(const DrumHeadLayers::ColourRow& row) const;
    // The shadow and the grey base at `row`.
    QImage belowWedge(const DrumHeadLayers::ColourRow& row, bool base) const;
    // The same at an unlock's `progress`, into `target` (its buffer reused;
    // one of the shared moments' buffers).
    void unlockingBelowWedge(QImage& target, double progress, bool base) const;
    // The coloured head clipped to `fill` eighths of the wedge.
    QImage wedge(double fill) const;

private:
    QSize m_size;
    QPointF m_centre;
    double m_restingScale;
    double m_ratio;
    DrumHeadSharedLayers& m_layers;
};

} // namespace kadenzo
