#pragma once

#include "services/clock/timer_set.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace kadenzo
{

class AnimationController;
class Clock;
class FrameTicker;
class NotesModel;
class StyledLabel;

// Curves of the animations (cubic Béziers through (0, 0) and (1, 1)).
double easeInCurve(double t);
double easeOutCurve(double t);

// The searching picture of the device pages: a 224 × 224 square with the
// fixed sensor picture and, over it, one of three wave frames that take
// turns every 500 ms (1, 2, 3, 1, …), each fading in over its 500 ms while
// the one before fades out over the first 300 ms. With the searching text
// on, "Searching..." stands centred 32 below the square. UI thread.
class NoSensorsAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSide = 224;
    static constexpr int kFrameMs = 500;
    static constexpr int kSwitchMs = 300;

    // `ticker` steps the frames (the app's animation timer when null).
    explicit NoSensorsAnimationWidget(bool showsSearchingText, FrameTicker* ticker = nullptr,
                                      QWidget* parent = nullptr);
    ~NoSensorsAnimationWidget() override;

    int frameNumber() const { return m_frame; }
    QString frameAsset() const;
    static QString frameAsset(int frame);
    // The current frame's opacity (0 to 1).
    double frameOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void nextFrame();

    AnimationController* m_controller;
    StyledLabel* m_title = nullptr;
    int m_frame = 1;
    int m_previousFrame = 0; // 0: none
};

// The note indicator of one device: lights with every hit of that device
// in proportion to its velocity (to v / 128, in the part of 50 ms that the
// distance takes), holds for 150 ms, then fades over (500 × v) / 128 ms.
// A note without velocity counts as 90; notes of other devices leave it
// dark; a hit during the hold lights it again from where it stands and
// holds anew. UI thread.
class NoteAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultVelocity = 90;
    static constexpr int kForwardMs = 50;
    static constexpr int kHoldMs = 150;
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 56;

    // `deviceId` is the device name the notes carry. `ticker` steps the
    // light and `clock` times the hold (the app's when null).
    NoteAnimationWidget(NotesModel* notes, const QString& deviceId, FrameTicker* ticker = nullptr,
                        Clock* clock = nullptr, QWidget* parent = nullptr);
    ~NoteAnimationWidget() override;

    // The light's level (0 to 1) and the fade's duration of the last hit.
    double level() const;
    int reverseDurationMs() const;
    const AnimationController& controller() const { return *m_controller; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void noteArrived();
    void statusChanged();

    QPointer<NotesModel> m_notes;
    QString m_deviceId;
    AnimationController* m_controller;
    TimerSet m_hold;
};

} // namespace kadenzo
