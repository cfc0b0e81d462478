#pragma once

#include "models/state/assignment_model.h"

#include <QMarginsF>
#include <QPointF>
#include <QString>

#include <optional>

namespace kadenzo
{

// A kit piece of the play-the-drum exercise on its top-down canvas (944 ×
// 945): where its picture stands (top-left) and how high it is drawn, the
// note that pulses it, its name in the exercise's sentences (fixed English
// words) and the next piece's name, and the inset of the area in which its
// target circles are centred.
struct PlayDrumPiece
{
    AssignmentStepType step = AssignmentStepType::snare;
    QPointF position;
    double height = 0.0;
    int note = 0;
    QString name;
    std::optional<QString> nextName; // none for the last piece
    QString picture;
    QMarginsF targetInset;

    static constexpr double kCanvasWidth = 944.0;
    static constexpr double kCanvasHeight = 945.0;
    // The canvas moves right by this less the current piece's x, so that
    // the current piece always stands where the snare stands.
    static constexpr double kAnchorX = 388.0;

    static const PlayDrumPiece& of(AssignmentStepType step);
    // The step's place in the walk (0 to 6).
    static int indexOf(AssignmentStepType step);
    QPointF centre() const { return position + QPointF(height / 2.0, height / 2.0); }
};

} // namespace kadenzo
