#pragma once

#include "models/state/assignment_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ConfettiController;
class NotesModel;
class PositionModel;
class TopDownDrumItem;

// The exercise's top-down kit, 944 × 945, moved sideways so that the
// current piece stands where the snare stands. Bottom to top: the round
// floor picture, the pieces up to the current one (later ones are not
// drawn), both sticks where they point, a dotted guide line from the
// current piece to each stick that points elsewhere, and the confetti,
// which bursts from just above-left of the piece's centre. Empty without a
// current piece. UI thread.
class PlayDrumKitCanvas : public QWidget
{
    Q_OBJECT
public:
    static const QString kFloorPicture;
    static const QString kStickPicture;
    static constexpr double kStickTravel = 200.0; // pixels per radian of the vertical angle

    PlayDrumKitCanvas(std::optional<AssignmentStepType> current, NotesModel* notes, PositionModel* positions,
                      ConfettiController* confetti, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    double shift() const;
    const QList<TopDownDrumItem*>& items() const { return m_items; }
    // Whether stick `index` (0 right, 1 left) gets a guide line now.
    bool guideLineShown(int index) const;
    // The top-left corner of stick `index`'s picture on the canvas, as it
    // is drawn (without the sideways move).
    QPointF stickTip(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintStick(QPainter& painter, int index) const;

    std::optional<AssignmentStepType> m_current;
    QPointer<PositionModel> m_positions;
    QPointer<ConfettiController> m_confetti;
    QList<TopDownDrumItem*> m_items;
};

} // namespace kadenzo
