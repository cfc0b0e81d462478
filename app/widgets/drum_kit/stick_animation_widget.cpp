/*
 * Plays the stick and foot motions of one drum pad as frame lists blended by opacity. One clock
 * animation holds the stick position, another the foot position, and one per effect its opacity; a
 * change of value asks for a repaint, and paintEvent turns the current values into frames. A new
 * pad kind goes through applyPadKind, which places the foot where the kind calls for it and lets
 * fadeTo send the opacities up or down by what shows() answers. The foot's end statuses then carry
 * its motion on through footStatusChanged and scheduleFootRestart. Since shows() reads m_padKind
 * and m_footHidden, both must be set before fadeTo runs.
 */
#include "widgets/drum_kit/stick_animation_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "services/clock/clock.h"
#include "widgets/play_along/clock_animation.h"

#include <QPainter>

#include <cmath>

namespace kadenzo
{

namespace
{

constexpr double kSpan = 34.0;      // the animations run from 0 to 34
constexpr double kFrameSpan = 35.0; // frames are spread over 0 to 35
constexpr std::chrono::milliseconds kStroke{1000};
constexpr std::chrono::milliseconds kFade{300};
// The pause at the end of a hi-hat stroke: stroke, pause, fade out and fade in add up to 1000 +
// 1000 + 300 + 300 = 2600 ms a cycle.
constexpr std::chrono::milliseconds kStill{1000};

using K = ColoredDrumKitItemType;
using E = StickAnimationWidget::Effect;

// The returned list belongs to `hits` and lasts no longer than it. The return after the switch is
// reached only by a value outside the enum.
const FrameList& framesOf(const HitImageInfo& hits, E effect)
{
    switch (effect)
    {
    case E::tom:
        return hits.hitTom;
    case E::tom2:
        return hits.hitTom2;
    case E::snare:
        return hits.hitSnare;
    case E::ride:
        return hits.hitRide;
    case E::hiHat:
        return hits.hitHiHat;
    case E::footKick:
        return hits.hitFootKick;
    case E::footHiHat:
        return hits.hitFootHiHat;
    case E::floorTom:
        return hits.hitFloorTom;
    case E::crash:
        return hits.hitCrash;
    }
    return hits.hitTom;
}

bool isFoot(E effect)
{
    return effect == E::footKick || effect == E::footHiHat;
}

// Null stands both for a missing image model and for an empty list, so callers need one check, and
// a list they do get has at least one frame.
const FrameList* frames(ModelRegistry& models, E effect)
{
    const AnimatedImageModel* images = models.get<AnimatedImageModel>();
    if (!images)
    {
        return nullptr;
    }
    const FrameList& list = framesOf(images->hitImages(), effect);
    return list.isEmpty() ? nullptr : &list;
}

} // namespace

// m_clock is declared before the animations in the class, so it is set by the time they are built
// on it. The signals are connected before applyPadKind so that the first foot run already reports
// its status.
StickAnimationWidget::StickAnimationWidget(ModelRegistry& models, ColoredDrumKitItemType padKind,
                                           QWidget* parent, Clock* clock)
    : QWidget(parent), m_models(models), m_clock(clockOrSystem(clock)), m_padKind(padKind),
      m_stick(new ClockAnimation(m_clock, kStroke, this)), m_foot(new ClockAnimation(m_clock, kStroke, this))
{
    setObjectName(QStringLiteral("stickAnimationWidget"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // An effect's enum value is its index in m_fades, so kEffectCount must stay equal to the
    // number of enumerators.
    for (int i = 0; i < kEffectCount; ++i)
    {
        m_fades[std::size_t(i)] = new ClockAnimation(m_clock, kFade, this);
        connect(m_fades[std::size_t(i)], &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    connect(m_stick, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_foot, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_foot, &ClockAnimation::statusChanged, this, &StickAnimationWidget::footStatusChanged);
    // The stick repeats whatever the pad kind is; a newly shown drum fades in at the point the
    // stroke has reached.
    m_stick->repeat();
    applyPadKind();
    // What shows at the start shows at once.
    for (int i = 0; i < kEffectCount; ++i)
    {
        m_fades[std::size_t(i)]->setValue(shows(E(i)) ? 1.0 : 0.0);
    }
}

StickAnimationWidget::~StickAnimationWidget() = default;

// Boxes are in the 455 x 299 base units and stay inside them: the ride reaches furthest right, 233
// + 90 = 323, and the kick foot lowest, 182 + 73 = 255.
QRectF StickAnimationWidget::box(Effect effect)
{
    switch (effect)
    {
    case E::tom:
        return QRectF(168, 71, 44, 79);
    case E::tom2:
        return QRectF(185, 75, 90, 77);
    case E::snare:
        return QRectF(161, 106, 55, 92);
    case E::ride:
        return QRectF(233, 91, 90, 91);
    case E::hiHat:
        return QRectF(125, 75, 51, 73);
    case E::footKick:
        return QRectF(212, 182, 68, 73);
    case E::footHiHat:
        return QRectF(118, 182, 54, 68);
    case E::floorTom:
        return QRectF(204, 125, 116, 60);
    case E::crash:
        return QRectF(154, 45, 39, 86);
    }
    return QRectF();
}

// Both hi-hat kinds show a stick and a foot, the pedal a foot alone. A pad kind not named here
// shows nothing.
bool StickAnimationWidget::shows(Effect effect) const
{
    const K k = m_padKind;
    switch (effect)
    {
    case E::tom:
        return k == K::hiTom;
    case E::tom2:
        return k == K::lowTom;
    case E::snare:
        return k == K::snare;
    case E::ride:
        return k == K::ride;
    case E::hiHat:
        return k == K::openHiHat || k == K::closedHiHat;
    case E::footKick:
        return k == K::kick;
    case E::footHiHat:
        return (k == K::openHiHat || k == K::closedHiHat || k == K::hiHatPedal) && !m_footHidden;
    case E::floorTom:
        return k == K::lowFloorTom;
    case E::crash:
        return k == K::crash1;
    }
    return false;
}

double StickAnimationWidget::opacity(Effect effect) const
{
    if (!frames(m_models, effect))
    {
        return 0.0;
    }
    return m_fades[std::size_t(effect)]->value();
}

double StickAnimationWidget::stickValue() const
{
    return m_stick->value() * kSpan;
}

double StickAnimationWidget::footValue() const
{
    return m_foot->value() * kSpan;
}

bool StickAnimationWidget::footRunning() const
{
    return m_foot->isAnimating();
}

// The kind is stored first because applyPadKind and shows() read the member.
void StickAnimationWidget::setPadKind(ColoredDrumKitItemType padKind)
{
    if (padKind == m_padKind)
    {
        return;
    }
    m_padKind = padKind;
    applyPadKind();
    update();
}

void StickAnimationWidget::setKitScale(double scale)
{
    m_kitScale = scale;
    update();
}

void StickAnimationWidget::applyPadKind()
{
    // m_previousKind is empty until the first call, and an empty optional equals no kind, so the
    // constructor's call gets past this check.
    if (m_previousKind == m_padKind)
    {
        return;
    }
    switch (m_padKind)
    {
    case K::closedHiHat:
        // The closed hi-hat's stroke starts at 0 and runs up, the open one's starts at 1 and runs
        // down, wherever the foot stood before.
        m_foot->stop();
        m_foot->setValue(0.0);
        m_foot->forward();
        break;
    case K::openHiHat:
        m_foot->stop();
        m_foot->setValue(1.0);
        m_foot->reverse();
        break;
    case K::hiHatPedal:
        // The pedal takes the foot over from where it is: it starts from either end, and a run
        // under way is left alone, since footStatusChanged turns it round when it ends.
        if (m_foot->status() == ClockAnimation::Status::dismissed && m_foot->value() == 0.0)
        {
            m_foot->forward();
        }
        else if (m_foot->status() == ClockAnimation::Status::completed)
        {
            m_foot->reverse();
        }
        break;
    default:
        break;
    }
    // A kind change may come while a restart has the foot hidden; clearing the flag before fadeTo
    // lets the new kind show its foot.
    m_footHidden = false;
    m_previousKind = m_padKind;
    fadeTo();
}

// Going from closed to open hi-hat leaves the same two effects shown, so both keep fading towards
// 1 and only the foot's motion changes.
void StickAnimationWidget::fadeTo()
{
    for (int i = 0; i < kEffectCount; ++i)
    {
        ClockAnimation* fade = m_fades[std::size_t(i)];
        if (shows(E(i)))
        {
            fade->forward();
        }
        else
        {
            fade->reverse();
        }
    }
}

// The closed hi-hat reacts only to completed and the open one only to dismissed. Moving the foot
// back to its starting end therefore cannot set off a second restart.
void StickAnimationWidget::footStatusChanged()
{
    const ClockAnimation::Status status = m_foot->status();
    if (status == ClockAnimation::Status::completed)
    {
        if (m_padKind == K::hiHatPedal || m_padKind == K::kick)
        {
            m_foot->reverse();
        }
        else if (m_padKind == K::closedHiHat)
        {
            scheduleFootRestart(K::closedHiHat);
        }
    }
    else if (status == ClockAnimation::Status::dismissed)
    {
        if (m_padKind == K::hiHatPedal || m_padKind == K::kick)
        {
            m_foot->forward();
        }
        else if (m_padKind == K::openHiHat)
        {
            scheduleFootRestart(K::openHiHat);
        }
    }
}

void StickAnimationWidget::scheduleFootRestart(ColoredDrumKitItemType kind)
{
    // Each step goes on only while the pad kind stays and the view is shown.
    const auto still = [this, kind]() { return m_padKind == kind && isVisible(); };
    const bool closed = kind == K::closedHiHat;
    // Counted from the end of a stroke: hidden from 1000 ms, put back at 1300 ms, running again at
    // 1600 ms. Each step starts the next, so a step that finds the kind changed or the widget not
    // visible ends the chain.
    m_pending = m_clock.singleShot(kStill,
                                   [this, still, closed]()
                                   {
                                       if (!still())
                                       {
                                           return;
                                       }
                                       // Only the foot fades; shows() ignores this flag for the
                                       // stick, which goes on striking.
                                       m_footHidden = true;
                                       fadeTo();
                                       m_pending = m_clock.singleShot(
                                           kFade,
                                           [this, still, closed]()
                                           {
                                               if (!still())
                                               {
                                                   return;
                                               }
                                               // The jump back comes once the fade out has had its
                                               // 300 ms, so the foot is not seen leaping from one
                                               // end to the other.
                                               m_foot->setValue(closed ? 0.0 : 1.0);
                                               m_footHidden = false;
                                               fadeTo();
                                               m_pending = m_clock.singleShot(kFade,
                                                                              [this, still, closed]()
                                                                              {
                                                                                  if (!still())
                                                                                  {
                                                                                      return;
                                                                                  }
                                                                                  if (closed)
                                                                                  {
                                                                                      m_foot->forward();
                                                                                  }
                                                                                  else
                                                                                  {
                                                                                      m_foot->reverse();
                                                                                  }
                                                                              });
                                           });
                                   });
}

void StickAnimationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The scale is set before drawing so that the boxes can stay in base units: at scale 2 the
    // snare box at (161, 106) lands at (322, 212) and measures 110 x 184.
    painter.scale(m_kitScale, m_kitScale);
    // Effects are painted in enum order, so where boxes overlap the later one covers the earlier.
    for (int i = 0; i < kEffectCount; ++i)
    {
        const E effect = E(i);
        const FrameList* list = frames(m_models, effect);
        const double alpha = list ? m_fades[std::size_t(i)]->value() : 0.0;
        if (alpha <= 0.0)
        {
            continue;
        }
        // Frame v × n / 35: the value stays below 35, so a frame always shows.
        const double v = isFoot(effect) ? footValue() : stickValue();
        const int n = int(list->size());
        // With 10 frames, v = 34 gives 34 × 10 / 35 = 9.7, so frame 9, the last. The list is not
        // empty here, so n - 1 is at least 0 and the clamp bounds are in order.
        const int frame = std::clamp(int(std::floor(v * n / kFrameSpan)), 0, n - 1);
        painter.setOpacity(alpha);
        list->draw(painter, box(effect), frame);
    }
}

} // namespace kadenzo
