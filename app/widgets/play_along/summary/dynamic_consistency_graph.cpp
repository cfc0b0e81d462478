/*
 * Draws the ring graph back to front: white disc, rim shading, shadow, inner disc, then the arcs,
 * which must come last to lie over the discs. The arcs take their extent from the reveal's
 * progress, and each change of its value requests a repaint. The widget holds its own copy of the
 * consistency data.
 */
#include "widgets/play_along/summary/dynamic_consistency_graph.h"

#include "utils/painters/dynamic_consistency_painter.h"
#include "widgets/canvas/box_shadow.h"
#include "widgets/play_along/summary/graph_reveal.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kadenzo
{

namespace
{

constexpr int kSide = 167;
constexpr int kMargin = 8; // the arcs' strokes reach 6 beyond the square
const QColor kInnerDisc(0xF8, 0xF8, 0xF8);

} // namespace

DynamicConsistencyGraph::DynamicConsistencyGraph(const SummaryDynamicConsistency& consistency, Clock& clock,
                                                 QWidget* parent)
    : QWidget(parent), m_consistency(consistency), m_reveal(new GraphReveal(clock, this))
{
    setObjectName(QStringLiteral("dynamicConsistencyGraph"));
    setFixedSize(sizeHint());
    connect(m_reveal, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize DynamicConsistencyGraph::sizeHint() const
{
    // 167 for the disc plus 8 on either side makes 183 each way.
    return QSize(kSide + 2 * kMargin, kSide + 2 * kMargin);
}

void DynamicConsistencyGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kMargin, kMargin);
    const QRectF square(0, 0, kSide, kSide);

    QPainterPath outer;
    outer.addEllipse(square);
    painter.fillPath(outer, Qt::white);
    // Inner shadow: darker towards the rim, offset downwards.
    painter.save();
    // The clip confines the square fill to the disc. It has to be dropped by restore() before the
    // arcs, whose strokes reach past the disc.
    painter.setClipPath(outer);
    QRadialGradient rim(square.center() - QPointF(0, 3), kSide / 2.0);
    rim.setColorAt(0.0, QColor(0, 0, 0, 0));
    // Transparent up to 0.82 of the radius, about 68 of 83.5, so only the outer band darkens.
    rim.setColorAt(0.82, QColor(0, 0, 0, 0));
    rim.setColorAt(1.0, QColor(0, 0, 0, 0x20));
    painter.fillRect(square, rim);
    painter.restore();

    const QRectF inner = square.adjusted(24, 24, -24, -24);
    BoxShadowPainter::paint(painter, inner, inner.width() / 2, {BoxShadow{QColor(0, 0, 0, 16), {3, 3}, 10}},
                            devicePixelRatioF());
    QPainterPath disc;
    disc.addEllipse(inner);
    painter.fillPath(disc, kInnerDisc);

    DynamicConsistencyPainter(m_consistency.hands.value, m_consistency.feet.value, m_reveal->progress())
        .paint(painter, square.size());
}

} // namespace kadenzo
