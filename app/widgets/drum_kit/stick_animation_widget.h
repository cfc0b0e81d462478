#pragma once

#include "models/enums/colored_drum_kit_item_type.h"

#include <QWidget>

namespace kadenzo
{

class ModelRegistry;

// How to play one pad, laid by the kit view over its whole base area: a
// stick striking the drum or cymbal of `padKind`, or a foot on a pedal. Its
// coordinates are the kit's base units (455 x 299), drawn at `kitScale`
// about the top-left corner. Never takes the pointer. This build draws
// nothing yet; the play-along views bring the animation. UI thread.
class StickAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    StickAnimationWidget(ModelRegistry& models, ColoredDrumKitItemType padKind, QWidget* parent = nullptr);
    ~StickAnimationWidget() override;

    ColoredDrumKitItemType padKind() const { return m_padKind; }
    // A new pad kind (the next notes changed): the animation moves to it.
    void setPadKind(ColoredDrumKitItemType padKind);

    double kitScale() const { return m_kitScale; }
    void setKitScale(double scale);

protected:
    ModelRegistry& models() const { return m_models; }

private:
    ModelRegistry& m_models;
    ColoredDrumKitItemType m_padKind;
    double m_kitScale = 1.0;
};

} // namespace kadenzo
