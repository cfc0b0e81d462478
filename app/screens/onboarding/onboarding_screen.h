#pragma once

#include <QWidget>

namespace kadenzo
{

class DrumKitApiService;
class ModelRegistry;
class ScreenFactory;

// The root of the first-run guide: a plain background under the guide's
// screens. Created, it reports the guide's start, asks `drumKits` (when
// there is one) for the electronic kit presets (not awaited) and stores "sheetMusicEnabled" = false when the
// key is absent; after its first frame it opens the intro, or the connect
// page for a verified user, on the window's navigator. The guide's pages
// show the connection screen through `screens`. UI thread.
class OnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    OnboardingScreen(ModelRegistry& models, ScreenFactory& screens, DrumKitApiService* drumKits,
                     QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openFirstScreen();

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
};

} // namespace kadenzo
