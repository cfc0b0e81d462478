#pragma once

#include "screens/onboarding/technique_video_screen.h"

namespace kadenzo
{

// To play with controlled movement: its clip in the header. Continue pushes the kit walk-through; back closes
// it, back to the step beneath. UI thread.
class ExcessiveMovementScreen : public TechniqueVideoScreen
{
    Q_OBJECT
public:
    explicit ExcessiveMovementScreen(ModelRegistry& models, QWidget* parent = nullptr);

protected:
    void proceed() override;
    void back() override;
};

} // namespace kadenzo
