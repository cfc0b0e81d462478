/*
 * Runs a particle simulation on a timer and paints it on request. play() starts the clock, each
 * timeout calls step(), and the frame() signal tells a view to repaint through paint(). Positions
 * are relative to the emitter, which is known only when painting. Movement is counted in frames,
 * not time, so late timeouts slow the flight, while the end of emission follows the clock.
 */
#include "widgets/confetti/confetti_controller.h"

#include "utils/styles/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kadenzo
{

ConfettiController::ConfettiController(int durationMs, QObject* parent)
    : QObject(parent), m_durationMs(durationMs)
{
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { step(m_elapsed.elapsed()); });
}

void ConfettiController::play()
{
    m_playing = true;
    // Makes the first frame blast without a draw. Particles left from an earlier play stay in
    // flight.
    m_blasted = false;
    m_elapsed.start();
    m_timer.start();
    step(0);
}

void ConfettiController::stop()
{
    m_playing = false;
    m_timer.stop();
    m_particles.clear();
    emit frame();
}

void ConfettiController::blast()
{
    static const QColor colors[] = {Theme::tutorial, Theme::red, Theme::darkText, Theme::accentBlue,
                                    Theme::success};
    for (int i = 0; i < kParticlesPerEmission; ++i)
    {
        ConfettiParticle particle;
        const double direction = m_random.bounded(2.0 * M_PI);
        const double force = kMinimumBlastForce + m_random.bounded(kMaximumBlastForce - kMinimumBlastForce);
        particle.velocity = QPointF(std::cos(direction), std::sin(direction)) * force;
        const double scale = m_random.bounded(1.0);
        particle.size = QSizeF(20 + 10 * scale, 10 + 5 * scale);
        // The bound must equal the number of colours above.
        particle.color = colors[m_random.bounded(5)];
        particle.angle = m_random.bounded(360.0);
        particle.spin = m_random.bounded(16.0) - 8.0;
        m_particles.append(particle);
    }
}

void ConfettiController::step(qint64 elapsedMs)
{
    const bool emitting = m_playing && elapsedMs < m_durationMs;
    // After the first blast, a chance of 0.02 at 62.5 frames a second gives about 1.25 blasts a
    // second.
    if (emitting && (!m_blasted || m_random.bounded(1.0) < kEmissionFrequency))
    {
        m_blasted = true;
        blast();
    }
    for (ConfettiParticle& particle : m_particles)
    {
        // Drag comes before gravity, so the fall settles where 5% of the speed equals 0.2, at 4
        // pixels a frame.
        particle.velocity *= 1.0 - kDrag;
        particle.velocity.ry() += kGravity;
        particle.position += particle.velocity;
        particle.angle += particle.spin;
    }
    m_particles.removeIf([this](const ConfettiParticle& particle)
                         { return std::hypot(particle.position.x(), particle.position.y()) > m_reach; });
    // playing() stays true after emission ends, until the last particle has passed the reach.
    if (!emitting && m_particles.isEmpty())
    {
        m_timer.stop();
        m_playing = false;
    }
    emit frame();
}

QPainterPath ConfettiController::starPath(QSizeF size)
{
    const double half = size.width() / 2.0;
    const double inner = half / 2.5;
    QPainterPath path;
    path.moveTo(size.width(), half);
    for (int point = 0; point < 5; ++point)
    {
        // Outer and inner corners alternate every 36 degrees. A width of 20 gives radii of 10 and
        // 4, with the first tip at (20, 10).
        const double a = point * 2 * M_PI / 5;
        path.lineTo(half + half * std::cos(a), half + half * std::sin(a));
        path.lineTo(half + inner * std::cos(a + M_PI / 5), half + inner * std::sin(a + M_PI / 5));
    }
    path.closeSubpath();
    return path;
}

void ConfettiController::paint(QPainter& painter, QPointF emitter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const ConfettiParticle& particle : m_particles)
    {
        painter.save();
        painter.translate(emitter + particle.position);
        painter.rotate(particle.angle);
        painter.translate(-particle.size.width() / 2, -particle.size.height() / 2);
        painter.setBrush(particle.color);
        painter.drawPath(starPath(particle.size));
        painter.restore();
    }
    painter.restore();
}

} // namespace kadenzo
