#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRandomGenerator>
#include <QSizeF>
#include <QTimer>

class QPainter;

namespace kadenzo
{

// One piece of confetti in flight.
struct ConfettiParticle
{
    QPointF position;
    QPointF velocity; // pixels per frame
    QSizeF size;
    QColor color;
    double angle = 0.0; // degrees
    double spin = 0.0;  // degrees per frame
};

// A celebration: explosive blasts of stars from one point, in every
// direction, while the controller plays. Each frame (60 a second) a blast of
// 15 particles leaves with a chance of `emissionFrequency` (the first frame
// always blasts); a particle starts at a force between 5 and 20 pixels a
// frame, loses `drag` of its speed and gains `gravity` downwards each frame.
// Emission stops when `duration` is over; the particles in flight fall on.
// UI thread.
class ConfettiController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kParticlesPerEmission = 15;
    static constexpr double kEmissionFrequency = 0.02;
    static constexpr double kMinimumBlastForce = 5.0;
    static constexpr double kMaximumBlastForce = 20.0;
    static constexpr double kGravity = 0.2;
    static constexpr double kDrag = 0.05;
    static constexpr int kFrameMs = 16;

    explicit ConfettiController(int durationMs, QObject* parent = nullptr);

    void play();
    void stop();
    bool playing() const { return m_playing; }
    int durationMs() const { return m_durationMs; }

    // Advances the flight by one frame; `elapsedMs` since play decides
    // whether blasts may still come. The frame timer calls it.
    void step(qint64 elapsedMs);
    const QList<ConfettiParticle>& particles() const { return m_particles; }
    // Particles further than this from the emitter are dropped.
    void setBounds(double reach) { m_reach = reach; }
    // Seeds the random source (tests).
    void seed(quint32 value) { m_random.seed(value); }

    // The five-pointed star a particle is drawn as, in a box of `size`.
    static QPainterPath starPath(QSizeF size);
    // Paints every particle around `emitter`.
    void paint(QPainter& painter, QPointF emitter) const;

signals:
    void frame();

private:
    void blast();

    int m_durationMs;
    bool m_playing = false;
    bool m_blasted = false;
    double m_reach = 2000.0;
    QList<ConfettiParticle> m_particles;
    QRandomGenerator m_random{0x6b61647a};
    QTimer m_timer;
    QElapsedTimer m_elapsed;
};

} // namespace kadenzo
