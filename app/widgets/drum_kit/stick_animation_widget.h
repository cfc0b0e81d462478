#pragma once

#include "models/enums/colored_drum_kit_item_type.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockAnimation;
class ClockTimer;
class ModelRegistry;

// How to play one pad, laid by the kit view over its whole base area: a
// stick striking the drum or cymbal of `padKind` over and over (a second a
// stroke), or a foot on a pedal: pumping for the kick and the hi-hat pedal,
// pressing the hi-hat closed every 2.6 s for the closed hi-hat and opening
// it every 2.6 s for the open one. The frames are the hit effects the image
// model decodes for a session; nothing shows before they are decoded. A
// new pad kind cross-fades over 300 ms. Its coordinates are the kit's base
// units (455 x 299), drawn at `kitScale` about the top-left corner. Never
// takes the pointer. `clock` drives it (none: the system's). UI thread.
class StickAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    StickAnimationWidget(ModelRegistry& models, ColoredDrumKitItemType padKind, QWidget* parent = nullptr,
                         Clock* clock = nullptr);
    ~StickAnimationWidget() override;

    ColoredDrumKitItemType padKind() const { return m_padKind; }
    // A new pad kind (the next notes changed): the animation moves to it.
    void setPadKind(ColoredDrumKitItemType padKind);

    double kitScale() const { return m_kitScale; }
    void setKitScale(double scale);

    // The hit effects in drawing order.
    enum class Effect
    {
        tom,
        tom2,
        snare,
        ride,
        hiHat,
        footKick,
        footHiHat,
        floorTom,
        crash,
    };
    static constexpr int kEffectCount = 9;
    // Where an effect stands on the kit, in base units.
    static QRectF box(Effect effect);
    // Whether the pad kind shows the effect (the hi-hat foot also needs the
    // foot shown).
    bool shows(Effect effect) const;
    // The effect's opacity now (0 while its frames are missing).
    double opacity(Effect effect) const;
    // The animations' values, 0 to 34.
    double stickValue() const;
    double footValue() const;
    bool footHidden() const { return m_footHidden; }
    bool footRunning() const;

protected:
    ModelRegistry& models() const { return m_models; }
    void paintEvent(QPaintEvent* event) override;

private:
    void applyPadKind();
    void footStatusChanged();
    // The closed or open hi-hat's foot: wait 1 s, fade out, jump, fade in, run.
    void scheduleFootRestart(ColoredDrumKitItemType kind);
    void fadeTo();

    ModelRegistry& m_models;
    Clock& m_clock;
    ColoredDrumKitItemType m_padKind;
    std::optional<ColoredDrumKitItemType> m_previousKind;
    double m_kitScale = 1.0;
    bool m_footHidden = false;
    ClockAnimation* m_stick;
    ClockAnimation* m_foot;
    std::array<ClockAnimation*, kEffectCount> m_fades{};
    std::unique_ptr<ClockTimer> m_pending;
};

} // namespace kadenzo
