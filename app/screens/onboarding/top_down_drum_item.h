#pragma once

#include "models/state/assignment_model.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>

class QPainter;

namespace kadenzo
{

class NotesModel;
class PositionModel;

// One kit piece on the exercise's top-down canvas: its picture at its place
// with a round soft shadow beneath, the target circles when it is the
// current piece, and a short pulse on each hit of it: when the notes
// model's current note is both the personalised note and this piece's own,
// the scale runs to velocity / 128 (1 without a velocity) in 25 ms and
// back in 100 ms, growing the picture by up to 5 % about its centre. UI
// thread.
class TopDownDrumItem : public QObject
{
    Q_OBJECT
public:
    TopDownDrumItem(AssignmentStepType step, bool isCurrent, NotesModel* notes, PositionModel* positions,
                    QObject* parent = nullptr);

    AssignmentStepType step() const { return m_step; }
    bool isCurrent() const { return m_isCurrent; }
    // The picture's place on the canvas.
    QRectF pictureRect() const;
    // The pulse, 0 (rest) to 1 (full).
    double pulse() const { return m_pulse; }
    double scale() const { return 1.0 + 0.05 * m_pulse; }

    void paint(QPainter& painter) const;

signals:
    void changed();

private:
    void noteChanged();

    AssignmentStepType m_step;
    bool m_isCurrent;
    QPointer<NotesModel> m_notes;
    QPointer<PositionModel> m_positions;
    QVariantAnimation m_animation;
    double m_pulse = 0.0;
};

} // namespace kadenzo
