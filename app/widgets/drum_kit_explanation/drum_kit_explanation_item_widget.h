#pragma once

#include "widgets/drum_kit_explanation/drum_kit_explanation_item_type.h"

#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

namespace kadenzo
{

// The labelled marker of one kit piece over the kit picture: a play icon, a
// line fading away from it towards the piece and the piece's short name
// slanting away from the kit (rising to the right above the kit, falling
// below it), all in the piece's colour or in orange. The marker's 100-wide
// box stands at the piece's anchor moved by the offsets; the widget is
// larger, to hold the slanted label, and takes presses only where it
// draws; a press is told to its picture. Hidden, it fades out over
// 300 ms and ignores presses at once; shown again, it fades in. Drawn at
// `scale`, everything (its place in the parent too) is that many times its
// size. UI thread.
class DrumKitExplanationItemWidget : public QWidget
{
    Q_OBJECT
public:
    static const QString kPlayIcon;
    static constexpr int kMarkerWidth = 100;
    static constexpr int kIconSize = 25;
    static constexpr int kLineWidth = 3;
    static constexpr int kLineInset = 11;
    static constexpr int kLineGap = 24;
    static constexpr double kLabelAngle = 0.7128; // radians
    static constexpr int kFadeMs = 300;

    DrumKitExplanationItemWidget(DrumKitExplanationItemType pieceType, double offsetY, double offsetX,
                                 bool hidden, bool colored, QWidget* parent = nullptr, double scale = 1.0);

    DrumKitExplanationItemType pieceType() const { return m_pieceType; }
    double scale() const { return m_scale; }
    QColor color() const;
    bool aboveKit() const;
    bool markerHidden() const { return m_hidden; }
    void setMarkerHidden(bool hidden);
    double opacity() const { return m_opacity; }
    // The marker's box in the parent's coordinates.
    QRectF markerRect() const;
    // The label's outline, in the parent's coordinates.
    QPolygonF labelOutline() const;
    QPointF iconCentre() const; // parent coordinates

signals:
    void pressed(DrumKitExplanationItemType pieceType);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int markerHeight() const;
    QRectF iconRect() const; // own coordinates
    QRectF lineRect() const;
    QTransform labelTransform() const;
    QRectF labelBox() const;
    void updateMask();

    DrumKitExplanationItemType m_pieceType;
    double m_offsetY;
    double m_offsetX;
    double m_scale;
    bool m_hidden;
    bool m_colored;
    double m_opacity;
    QVariantAnimation m_fade;
};

} // namespace kadenzo
