// Draws the first-run guide's moving pictures and its kit backdrop:
//   - three silent looping clips (MP4, H.264), drawn frame by frame here and
//     encoded by ffmpeg: "onboarding-intro-desktop.mp4" (a kit played with
//     two sensor sticks), "onboarding-bashing-desktop.mp4" (sticks that clash,
//     then rest still in front of the player for a second) and
//     "onboarding-angle-desktop.mp4" (a wild swing crossed out beside a small,
//     controlled one), and the two calibration clips
//     "onboarding-calibrate-desktop-1.mp4" (the sticks laid in front of the
//     player, buttons up, and the foot sensors; a finger presses each
//     button) and "onboarding-calibrate-desktop-2.mp4" (the sticks held and
//     pointed forward, the thumbs pressing their buttons once);
//   - "background-circle.webp", the soft round floor under the play-the-drum
//     exercise's kit, encoded by img2webp.
//
// Usage: kadenzo_render_onboarding_media <assets folder> <ffmpeg> <img2webp> <work folder>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

// The guide's header is 750 × 454: the clips share its shape, so that they
// fill it. The scenes are laid out on 640 × 360 and centred in the height.
constexpr int kWidth = 640;
// The frame height follows from 750 × 454: 640 × 454 / 750 is about 387.4, taken up to 388 because
// the yuv420p format asked of the encoder needs even sides. The 28 extra rows are shared, 14 above
// the scene and 14 below.
constexpr int kHeight = 360;
constexpr int kFrameHeight = 388;
constexpr int kFramesPerSecond = 25;
const QColor kOrange(0xFF, 0x7F, 0x00);
const QColor kGreen(0x66, 0xB3, 0x2E);
const QColor kRed(0xE5, 0x39, 0x35);

// Expects t within 0..1 and does not clamp it: at 1.5 the second half would already have fallen
// back to 0.5, so callers limit t first. The two halves meet at 0.5, and 0.25 gives 0.125.
double easeInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

// 0 → 1 → 0 over one period, smooth.
double swing(double phase)
{
    // A phase of 0 gives 0, 0.25 gives 0.5 and 0.5 gives 1. Both ends of the period are 0, so a
    // motion driven by it repeats without a jump.
    return 0.5 - 0.5 * std::cos(2 * M_PI * phase);
}

void backdrop(QPainter& painter)
{
    QLinearGradient fill(0, 0, 0, kHeight);
    fill.setColorAt(0, QColor(0xFA, 0xFA, 0xFA));
    fill.setColorAt(1, QColor(0xE9, 0xE9, 0xEC));
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), fill);
    // The floor reaches 28 units below the scene, since the frame goes on for 14 rows under y =
    // 360; whatever falls beyond the image is clipped.
    painter.fillRect(QRectF(0, kHeight - 70, kWidth, 70 + kFrameHeight - kHeight), QColor(0xDD, 0xDD, 0xE2));
    QRadialGradient spot(kWidth / 2.0, kHeight - 70, 260);
    spot.setColorAt(0, QColor(255, 255, 255, 150));
    spot.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), spot);
}

// A sensor stick from its grip end `grip` along `angle` (degrees, 0 is up).
void stick(QPainter& painter, QPointF grip, double angle, double length = 190, double alpha = 1.0)
{
    // The move, the turn and the opacity all belong to the painter, so they are restored at the
    // end; otherwise the next shape would be drawn in this stick's tilted frame.
    painter.save();
    // Moving before turning makes the grip the pivot. The tip therefore lies at grip + length ×
    // (sin angle, -cos angle), and a positive angle leans to the right.
    painter.translate(grip);
    painter.rotate(angle);
    painter.setOpacity(alpha);
    QLinearGradient wood(-6, 0, 6, 0);
    wood.setColorAt(0, QColor(0x3A, 0x3A, 0x3E));
    wood.setColorAt(0.5, QColor(0x5C, 0x5C, 0x64));
    wood.setColorAt(1, QColor(0x2A, 0x2A, 0x2E));
    QPainterPath body;
    body.moveTo(-6, 0);
    // The body narrows from 12 units at the grip to 8 at the tip. The curve's control point is 8
    // above the end, so the rounded tip rises 4 beyond the given length.
    body.lineTo(-4, -length);
    body.quadTo(0, -length - 8, 4, -length);
    body.lineTo(6, 0);
    body.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(wood);
    painter.drawPath(body);
    painter.setBrush(kOrange);
    painter.drawRoundedRect(QRectF(-7, -46, 14, 30), 4, 4);
    painter.setBrush(QColor(255, 255, 255, 200));
    // This dot is the button, 31 units up from the grip. The calibration scenes repeat that
    // distance to aim the finger, so all of them have to change together.
    painter.drawEllipse(QPointF(0, -31), 2.5, 2.5);
    painter.restore();
}

// Drawn after the stick so that it covers the grip end. It reaches 14 units above the grip while
// the orange band starts at 16, which leaves the button in view on a nearly upright stick.
void hand(QPainter& painter, QPointF at)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE8, 0xB8, 0x96));
    painter.drawRoundedRect(QRectF(at.x() - 16, at.y() - 14, 32, 34), 12, 12);
    painter.setBrush(QColor(0xD9, 0xA5, 0x82));
    painter.drawRoundedRect(QRectF(at.x() - 16, at.y() + 8, 32, 12), 6, 6);
}

void drum(QPainter& painter, QRectF head, QColor shell, double pulse)
{
    // The shell starts at the middle of the head, so the head, painted last, hides its flat top
    // edge. For the snare, a head of 30 units at y = 230 gives a shell from 245 to 311, closed by
    // an ellipse around its lower edge.
    const QRectF body(head.left(), head.center().y(), head.width(), head.height() * 2.2);
    painter.setPen(Qt::NoPen);
    QLinearGradient side(body.left(), 0, body.right(), 0);
    side.setColorAt(0, shell.darker(140));
    side.setColorAt(0.45, shell.lighter(115));
    side.setColorAt(1, shell.darker(160));
    painter.setBrush(side);
    painter.drawRect(body);
    painter.drawEllipse(QRectF(body.left(), body.bottom() - head.height() / 2, body.width(), head.height()));
    painter.setBrush(QColor(0xC8, 0xC8, 0xCC));
    painter.drawRect(QRectF(body.left(), body.top() + 4, body.width(), 4));
    // A factor of 100 leaves the colour as it is; a full pulse gives 112, a slight darkening at
    // the moment of the stroke.
    painter.setBrush(QColor(0xF4, 0xF2, 0xEC).darker(100 + int(12 * pulse)));
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB6), 3));
    painter.drawEllipse(head);
    if (pulse > 0.01)
    {
        painter.setPen(QPen(QColor(255, 127, 0, int(200 * pulse)), 4));
        painter.setBrush(Qt::NoBrush);
        // The ring grows as the pulse dies. At 1 it sits on the head's outline, at 0.5 it is 5
        // units wider and 2 higher on each side with half the opacity.
        painter.drawEllipse(
            head.adjusted(-10 * (1 - pulse), -4 * (1 - pulse), 10 * (1 - pulse), 4 * (1 - pulse)));
    }
}

void cymbal(QPainter& painter, QPointF centre, double radius, double tilt, double pulse)
{
    painter.save();
    painter.translate(centre);
    // As the pulse falls from 1 to 0 the sine runs through 9 radians, nearly one and a half
    // swings, while the factor in front shrinks them to nothing. The cymbal thus wobbles by less
    // than 4 degrees and settles at its own tilt.
    painter.rotate(tilt + 4 * pulse * std::sin(pulse * 9));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9A, 0x9A, 0xA0));
    painter.drawRect(QRectF(-2, 0, 4, 150));
    QLinearGradient bronze(-radius, 0, radius, 0);
    bronze.setColorAt(0, QColor(0xB8, 0x86, 0x2E));
    bronze.setColorAt(0.5, QColor(0xF2, 0xCF, 0x6E));
    bronze.setColorAt(1, QColor(0xA8, 0x76, 0x22));
    painter.setBrush(bronze);
    painter.drawEllipse(QRectF(-radius, -radius * 0.16, 2 * radius, radius * 0.32));
    painter.setBrush(QColor(0x8C, 0x62, 0x1C));
    painter.drawEllipse(QRectF(-radius * 0.18, -radius * 0.07, radius * 0.36, radius * 0.14));
    painter.restore();
}

// A kit played by two sticks in turn: hi-hat eighths, the snare on 2 and 4.
void introFrame(QPainter& painter, double t)
{
    // Four seconds at two beats a second are eight beats, a whole number of the two-beat pattern,
    // so the clip's end runs into its start. Another length or tempo has to keep that.
    backdrop(painter);
    const double beat = t * 2.0; // 120 beats a minute
    const double eighth = beat * 2.0;
    // The lift is 0 on the eighth itself and 1 halfway to the next one, so the stick is down just
    // when the hat's pulse peaks.
    const double rightLift = swing(std::fmod(eighth, 1.0));
    // Beats are counted from 0 here, so the odd ones are the musician's 2 and 4.
    const bool snareBeat = int(std::floor(beat)) % 2 == 1;
    // On the other beats this runs from -1 to 0 and must not be used, hence the test on snareBeat
    // in both places below. At beat 3.25 it is 0.25: the left stick is half raised and the snare's
    // pulse has just died out.
    const double leftPhase = std::fmod(beat, 2.0) - 1.0; // 0..1 on beats 2 and 4
    const double leftLift = snareBeat ? swing(leftPhase) : 0.0;
    const double hatPulse = std::max(0.0, 1.0 - std::fmod(eighth, 1.0) * 4);
    const double snarePulse = snareBeat ? std::max(0.0, 1.0 - leftPhase * 4) : 0.0;

    // Painted from back to front: each later shape covers the earlier ones, and the sticks with
    // their hands come last.
    cymbal(painter, QPointF(190, 150), 78, -8, hatPulse);
    cymbal(painter, QPointF(480, 110), 92, 6, 0);
    // Kick drum front.
    painter.setPen(QPen(QColor(0x30, 0x30, 0x34), 6));
    painter.setBrush(QColor(0xF6, 0xF6, 0xF6));
    painter.drawEllipse(QPointF(330, 240), 82, 82);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOrange);
    painter.drawEllipse(QPointF(330, 240), 26, 26);
    drum(painter, QRectF(240, 168, 84, 24), QColor(0x3D, 0x5A, 0x9E), 0);
    drum(painter, QRectF(338, 162, 90, 26), QColor(0x3D, 0x5A, 0x9E), 0);
    drum(painter, QRectF(250, 230, 110, 30), QColor(0xC0, 0xC0, 0xC6), snarePulse);
    drum(painter, QRectF(440, 226, 120, 34), QColor(0x3D, 0x5A, 0x9E), 0);

    // Right hand on the hi-hat, left on the snare.
    const QPointF rightGrip(150 + 10 * rightLift, 300 - 22 * rightLift);
    stick(painter, rightGrip, 28 + 26 * rightLift);
    hand(painter, rightGrip);
    const QPointF leftGrip(420 - 8 * leftLift, 320 - 24 * leftLift);
    // With no lift the tip lands near (276, 230), at the edge of the snare's head. Full lift turns
    // the stick to -30 degrees, which carries the tip well above the drum. Moving the snare means
    // adjusting the grip and both angles.
    stick(painter, leftGrip, -58 + 28 * leftLift, 170);
    hand(painter, leftGrip);
}

void crossMark(QPainter& painter, QPointF centre, double size, QColor colour, double alpha)
{
    painter.save();
    painter.setOpacity(alpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, size, size);
    painter.setPen(QPen(Qt::white, size / 4, Qt::SolidLine, Qt::RoundCap));
    // The ends of the cross lie about 0.6 of the radius from the centre, so even with the thick
    // round pen they stay inside the disc.
    const double arm = size * 0.42;
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    painter.restore();
}

void checkMark(QPainter& painter, QPointF centre, double size, double alpha)
{
    painter.save();
    painter.setOpacity(alpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawEllipse(centre, size, size);
    painter.setPen(QPen(Qt::white, size / 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(centre + QPointF(-size * 0.45, 0));
    tick.lineTo(centre + QPointF(-size * 0.1, size * 0.35));
    tick.lineTo(centre + QPointF(size * 0.5, -size * 0.35));
    // Drawing a path also fills it, and an open one is filled as if closed; without a brush only
    // the stroke of the tick is painted.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    painter.restore();
}

// 0-1.6 s: the sticks swing together and clash (a red burst and a cross);
// then they are held still in front of the player while a ring fills for
// one second, and a tick shows.
void bashingFrame(QPainter& painter, double t)
{
    backdrop(painter);
    const double clashAt = 1.2;
    const QPointF leftGrip(230, 320);
    const QPointF rightGrip(410, 320);
    if (t < 1.6)
    {
        const double approach = easeInOut(std::min(1.0, t / clashAt));
        // After the clash the sticks spring apart and return: half a sine over 0.4 s, at most a
        // quarter of the way. At 1.4 s closing is 0.75, so the left stick leans 30.5 degrees
        // instead of 38.
        const double bounce = t > clashAt ? std::sin((t - clashAt) / 0.4 * M_PI) * 0.25 : 0.0;
        const double closing = approach - bounce;
        stick(painter, leftGrip, 8 + 30 * closing);
        stick(painter, rightGrip, -8 - 30 * closing);
        hand(painter, leftGrip);
        hand(painter, rightGrip);
        if (t > clashAt)
        {
            // Goes from 0 to 1 between the clash and the end of this part. Ten rays, 36 degrees
            // apart, move outwards and lengthen from 14 to 34 units while they fade; the cross is
            // fully visible halfway, at 1.4 s.
            const double burst = std::min(1.0, (t - clashAt) / 0.4);
            const QPointF at(320, 175);
            painter.setPen(QPen(QColor(229, 57, 53, int(220 * (1 - burst))), 5, Qt::SolidLine, Qt::RoundCap));
            for (int ray = 0; ray < 10; ++ray)
            {
                const double a = ray * M_PI / 5;
                const QPointF direction(std::cos(a), std::sin(a));
                painter.drawLine(at + direction * (20 + 40 * burst), at + direction * (34 + 60 * burst));
            }
            crossMark(painter, QPointF(320, 70), 34, kRed, std::min(1.0, burst * 2));
        }
        return;
    }
    // From 1.6 to 1.9 s the hands rise by 10 units and the sticks straighten from 8 to 4 degrees.
    // The ring starts only at 1.9 s, once nothing moves any more.
    const double still = std::min(1.0, (t - 1.6) / 0.3);
    stick(painter, leftGrip + QPointF(0, -10 * still), 8 - 4 * still);
    stick(painter, rightGrip + QPointF(0, -10 * still), -8 + 4 * still);
    hand(painter, leftGrip + QPointF(0, -10 * still));
    hand(painter, rightGrip + QPointF(0, -10 * still));
    const double held = std::clamp((t - 1.9) / 1.0, 0.0, 1.0);
    const QRectF ring(290, 40, 60, 60);
    painter.setPen(QPen(QColor(0xD4, 0xD4, 0xD8), 8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    painter.setPen(QPen(kOrange, 8, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. The start at
    // 90 × 16 is the top, and the negative span fills clockwise: half held gives -2880, half a
    // circle.
    painter.drawArc(ring, 90 * 16, int(-360 * 16 * held));
    if (held >= 1.0)
    {
        // The tick starts at 0.3 opacity so that it shows at once when the ring closes, and is
        // complete 0.14 s later, at 3.04 s. The rest of the clip's 3.6 s leaves time to see it.
        checkMark(painter, ring.center(), 22, std::min(1.0, (t - 2.9) / 0.2 + 0.3));
    }
}

// Left: a stick swinging far, with its trail, crossed out. Right: a small
// controlled stroke with a tick.
void angleFrame(QPainter& painter, double t)
{
    backdrop(painter);
    painter.setPen(QPen(QColor(0xD4, 0xD4, 0xD8), 2, Qt::DashLine));
    painter.drawLine(QPointF(kWidth / 2.0, 30), QPointF(kWidth / 2.0, kHeight - 30));

    // One wide swing lasts a second and one small stroke half a second, so the clip loops cleanly
    // at any whole number of seconds.
    const double phase = std::fmod(t, 1.0);
    const double wide = std::sin(phase * 2 * M_PI);
    const QPointF wildGrip(170, 300);
    // The oldest ghost is drawn first and faintest: 0.125 s behind at 0.08 opacity, up to 0.025 s
    // behind at 0.4. The solid stick then covers them.
    for (int trail = 5; trail >= 1; --trail)
    {
        // Just after a new second this phase is negative; the sine repeats, so the trail still
        // carries on from the previous swing.
        const double past = std::sin((phase - trail * 0.025) * 2 * M_PI);
        stick(painter, wildGrip, 70 * past, 170, 0.08 * (6 - trail));
    }
    stick(painter, wildGrip, 70 * wide, 170);
    hand(painter, wildGrip);
    crossMark(painter, QPointF(170, 56), 26, kRed, 1.0);

    const double small = swing(std::fmod(t * 2, 1.0));
    const QPointF calmGrip(470, 300);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3D, 0x5A, 0x9E));
    painter.drawEllipse(QRectF(470 - 90, 112, 140, 26));
    // The stick moves between -12 and 6 degrees, 18 in all against 140 on the left, and its tip
    // stays over the blue ellipse throughout.
    stick(painter, calmGrip, -12 + 18 * small, 170);
    hand(painter, calmGrip);
    checkMark(painter, QPointF(470, 56), 26, 1.0);
}

// A press on a sensor button at `at`: the fingertip comes down over
// 0.25 s from `start`, stays for 0.3 s, and rings spread from the button.
void buttonPress(QPainter& painter, QPointF at, double t, double start)
{
    const double down = std::clamp((t - start) / 0.25, 0.0, 1.0);
    const double up = std::clamp((t - start - 0.55) / 0.25, 0.0, 1.0);
    // The product of the way down and what is left of the way up: 0 is away, 1 is touching. A
    // press starting at 0.3 s touches at 0.55, begins to lift at 0.85 and is gone at 1.1.
    const double reach = easeInOut(down) * (1.0 - easeInOut(up));
    const double ring = std::clamp((t - start - 0.25) / 0.9, 0.0, 1.0);
    if (ring > 0.0 && ring < 1.0)
    {
        painter.setBrush(Qt::NoBrush);
        for (int wave = 0; wave < 2; ++wave)
        {
            // The second ring runs a quarter behind the first, which is 0.225 s, and is skipped
            // until its turn comes. Each grows from radius 10 towards 44 and loses its colour on
            // the way.
            const double spread = std::clamp(ring - wave * 0.25, 0.0, 1.0);
            if (spread <= 0.0)
            {
                continue;
            }
            QColor colour = kOrange;
            colour.setAlphaF(0.8 * (1.0 - spread));
            painter.setPen(QPen(colour, 3));
            painter.drawEllipse(at, 10 + 34 * spread, 10 + 34 * spread);
        }
    }
    if (reach > 0.0 || (t > start && up < 1.0))
    {
        // Away, the finger hovers 18 units to the right and 64 above. At full reach the tip point
        // is 4 above the button, and since the finger is drawn 4 beyond that point, its end meets
        // the button's centre.
        const QPointF tip = at + QPointF(18 * (1.0 - reach), -60 * (1.0 - reach) - 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE8, 0xB8, 0x96));
        painter.drawRoundedRect(QRectF(tip.x() - 9, tip.y() - 70, 18, 74), 9, 9);
        painter.setBrush(QColor(0xF5, 0xD6, 0xC0));
        painter.drawEllipse(QRectF(tip.x() - 6, tip.y() - 8, 12, 9));
    }
}

// A foot sensor seen from above: a strap with its puck.
void footSensor(QPainter& painter, QPointF centre, double glow)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3A, 0x3A, 0x3E));
    painter.drawRoundedRect(QRectF(centre.x() - 34, centre.y() - 10, 68, 20), 10, 10);
    painter.setBrush(QColor(0x5C, 0x5C, 0x64));
    painter.drawEllipse(centre, 17, 17);
    QColor light = kOrange;
    // The light never goes out: it has 0.35 opacity at rest and 1.0 at full glow. Glow has to stay
    // within 0..1 for the opacity to be valid.
    light.setAlphaF(0.35 + 0.65 * glow);
    painter.setBrush(light);
    painter.drawEllipse(centre, 6, 6);
}

// The sticks laid side by side in front of the player, buttons up, the
// foot sensors below; a finger presses the sticks' buttons, then the foot
// sensors light, and a tick closes.
void calibrateLaidFrame(QPainter& painter, double t)
{
    backdrop(painter);
    const QPointF leftGrip(270, 300);
    const QPointF rightGrip(370, 300);
    stick(painter, leftGrip, 0, 230);
    stick(painter, rightGrip, 0, 230);
    // Rises from 1.9 to 2.3 s, holds, and falls from 2.8 to 3.1 s. The rise begins as the second
    // finger leaves, 0.8 s after its start at 1.1.
    const double pulse =
        std::clamp((t - 1.9) / 0.4, 0.0, 1.0) * (1.0 - std::clamp((t - 2.8) / 0.3, 0.0, 1.0));
    footSensor(painter, QPointF(130, 300), pulse);
    footSensor(painter, QPointF(510, 300), pulse);
    // The sticks stand upright here, so the button is straight above the grip and needs no
    // turning. The first finger has left at 1.1 s, just when the second sets out.
    buttonPress(painter, leftGrip + QPointF(0, -31), t, 0.3);
    buttonPress(painter, rightGrip + QPointF(0, -31), t, 1.1);
    if (t > 2.4)
    {
        checkMark(painter, QPointF(kWidth / 2.0, 56), 24, std::min(1.0, (t - 2.4) / 0.2));
    }
}

// The sticks held and pointed forward; the thumbs press both buttons once.
void calibratePointedFrame(QPainter& painter, double t)
{
    backdrop(painter);
    const double settle = easeInOut(std::clamp(t / 0.6, 0.0, 1.0));
    const QPointF leftGrip(240, 330);
    const QPointF rightGrip(400, 330);
    stick(painter, leftGrip, -14 + 10 * settle, 210);
    stick(painter, rightGrip, 14 - 10 * settle, 210);
    hand(painter, leftGrip);
    hand(painter, rightGrip);
    const auto button = [&](QPointF grip, double angle)
    {
        const double radians = angle * M_PI / 180.0;
        // The same turn that the painter applies to the stick, worked out by hand because the
        // press is drawn outside the stick's frame. For -4 degrees the offset is about (-2.2,
        // -30.9).
        return grip + QPointF(31 * std::sin(radians), -31 * std::cos(radians));
    };
    // The angles of -4 and 4 are those the sticks have once settled. They settle at 0.6 s and the
    // press begins at 0.9, so the finger meets the drawn button; a change to either the angles or
    // the timing must keep this match.
    buttonPress(painter, button(leftGrip, -4), t, 0.9);
    buttonPress(painter, button(rightGrip, 4), t, 0.9);
    if (t > 2.2)
    {
        checkMark(painter, QPointF(kWidth / 2.0, 56), 24, std::min(1.0, (t - 2.2) / 0.2));
    }
}

// Returns false as soon as the folder, an image or the encoder fails. The poster may already be
// written by then.
bool encodeClip(const QString& ffmpeg, const QString& work, const QString& name, double seconds,
                const std::function<void(QPainter&, double)>& draw, const QString& output,
                const QString& poster)
{
    const QString frames = work + QLatin1Char('/') + name;
    // ffmpeg reads the numbered frames until a number is missing, so leftovers of an earlier,
    // longer run would be added to the end of the clip.
    QDir(frames).removeRecursively();
    if (!QDir().mkpath(frames))
    {
        return false;
    }
    // Rounded, because a product a hair below a whole number would otherwise lose a frame. 3.6 s
    // gives 90 frames, the last one at 3.56 s; the end time itself is not drawn, since it would
    // double the first frame of a loop.
    const int count = int(std::lround(seconds * kFramesPerSecond));
    for (int frame = 0; frame < count; ++frame)
    {
        QImage image(kWidth, kFrameHeight, QImage::Format_RGB32);
        // A new image holds arbitrary memory, so it has to be filled. The colour equals the top of
        // the backdrop's gradient, which hides the seam above the scene.
        image.fill(QColor(0xFA, 0xFA, 0xFA));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, (kFrameHeight - kHeight) / 2.0);
        draw(painter, double(frame) / kFramesPerSecond);
        // Painting has to be finished before the image is saved.
        painter.end();
        // The first frame is also the clip's poster, shown while the player starts.
        if (frame == 0 && !image.save(poster, "JPG", 90))
        {
            return false;
        }
        // Frames for the encoder only: stored, not compressed (quality 100).
        if (!image.save(frames + QStringLiteral("/frame-%1.png").arg(frame, 3, 10, QLatin1Char('0')), "PNG",
                        100))
        {
            return false;
        }
    }
    // The frame rate stands before the input because it describes how the images are read. An
    // existing clip is overwritten without a question, there is no sound track, and faststart puts
    // the index at the front so that playback can begin early.
    const QStringList arguments = {QStringLiteral("-y"),
                                   QStringLiteral("-loglevel"),
                                   QStringLiteral("error"),
                                   QStringLiteral("-framerate"),
                                   QString::number(kFramesPerSecond),
                                   QStringLiteral("-i"),
                                   frames + QStringLiteral("/frame-%03d.png"),
                                   QStringLiteral("-an"),
                                   QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"),
                                   QStringLiteral("-preset"),
                                   QStringLiteral("medium"),
                                   QStringLiteral("-crf"),
                                   QStringLiteral("24"),
                                   QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p"),
                                   QStringLiteral("-movflags"),
                                   QStringLiteral("+faststart"),
                                   output};
    // Waits for ffmpeg to finish. A program that cannot be started or crashes gives a negative
    // result, so the comparison with 0 covers those cases as well.
    return QProcess::execute(ffmpeg, arguments) == 0;
}

// A round floor: a light disc with soft rings, fading out at its edge.
bool drawBackgroundCircle(const QString& img2webp, const QString& work, const QString& output)
{
    constexpr int size = 900;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    QRadialGradient floor(centre, size / 2.0);
    floor.setColorAt(0.0, QColor(0xF2, 0xF2, 0xF4));
    floor.setColorAt(0.78, QColor(0xE7, 0xE7, 0xEB));
    // The floor is opaque up to radius 351, has 140 of 255 left at 414 and reaches nothing at 450,
    // exactly where the ellipse ends, so no hard edge shows.
    floor.setColorAt(0.92, QColor(0xEE, 0xEE, 0xF0, 140));
    floor.setColorAt(1.0, QColor(0xF5, 0xF5, 0xF5, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(floor);
    painter.drawEllipse(centre, size / 2.0, size / 2.0);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring)
    {
        // The radii are 168, 276 and 384, with opacities 130, 100 and 70. The outermost ring lies
        // where the disc is already fading, hence the weakest line.
        painter.setPen(QPen(QColor(0xDC, 0xDC, 0xE2, 160 - ring * 30), 2));
        painter.drawEllipse(centre, size * 0.12 * ring + 60, size * 0.12 * ring + 60);
    }
    painter.end();
    const QString png = work + QStringLiteral("/background-circle.png");
    if (!image.save(png))
    {
        return false;
    }
    return QProcess::execute(img2webp, {png, QStringLiteral("-o"), output}) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 5)
    {
        std::fprintf(
            stderr,
            "usage: kadenzo_render_onboarding_media <assets folder> <ffmpeg> <img2webp> <work folder>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/assets/images/onboarding");
    const QString ffmpeg = QString::fromLocal8Bit(argv[2]);
    const QString img2webp = QString::fromLocal8Bit(argv[3]);
    const QString work = QString::fromLocal8Bit(argv[4]);
    if (!QDir().mkpath(output) || !QDir().mkpath(work))
    {
        std::fprintf(stderr, "cannot create the output folders\n");
        return 1;
    }
    struct Clip
    {
        const char* name;
        // In seconds. The intro and angle scenes repeat, so theirs must hold whole periods; the
        // others need enough time for their last tick to appear.
        double seconds;
        std::function<void(QPainter&, double)> draw;
    };
    const Clip clips[] = {
        {"onboarding-intro-desktop", 4.0, introFrame},
        {"onboarding-bashing-desktop", 3.6, bashingFrame},
        {"onboarding-angle-desktop", 3.0, angleFrame},
        {"onboarding-calibrate-desktop-1", 3.4, calibrateLaidFrame},
        {"onboarding-calibrate-desktop-2", 3.0, calibratePointedFrame},
    };
    // The name serves for the frame folder, the clip and its poster, so it must be unique. The
    // first failure ends the run and leaves the files written before it.
    for (const Clip& clip : clips)
    {
        const QString name = QString::fromLatin1(clip.name);
        if (!encodeClip(ffmpeg, work, name, clip.seconds, clip.draw,
                        output + QLatin1Char('/') + name + ".mp4",
                        output + QLatin1Char('/') + name + "-poster.jpg"))
        {
            std::fprintf(stderr, "ffmpeg failed for %s\n", clip.name);
            return 1;
        }
    }
    if (!drawBackgroundCircle(img2webp, work, output + QStringLiteral("/background-circle.webp")))
    {
        std::fprintf(stderr, "img2webp failed for background-circle\n");
        return 1;
    }
    return 0;
}
