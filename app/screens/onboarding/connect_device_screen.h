#pragma once

#include "models/classes/sensor.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "widgets/navigation/back_request_handler.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ModelRegistry;
class OnboardingModel;
class OnboardingSheetWidget;
class ScreenFactory;
class SensorsModel;

// The guide's device choice, also opened outside the guide for a user who
// has not seen the connection help. Without devices it offers "Electronic
// Drum Kit" and "No Device"; with devices it names them and offers to
// calibrate or continue. It moves on by itself, once, when an electronic
// kit (to the kit's connected page) or a second-generation set (to the
// headphones page) appears. Escape does not close it. UI thread.
class ConnectDeviceScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    // `screens` shows the connection screen for "Add more" and opens the
    // guide's next pages.
    ConnectDeviceScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);
    ~ConnectDeviceScreen() override;

    // "1 sensor connected.", "3 sensors connected.", … for a device kind; empty for none.
    static QString description(std::optional<SensorsType> kind, int count);

    bool navigated() const { return m_navigated; }
    OnboardingSheetWidget* sheet() const { return m_sheet; }

    bool handleBackRequest() override;

private:
    void check();
    void rebuild();
    void electronicKitChosen();
    void noDeviceChosen();
    void primaryPressed();
    void addMorePressed();
    int secondsSinceCreation() const;

    ModelRegistry& m_models;
    QPointer<SensorsModel> m_sensors;
    QPointer<OnboardingModel> m_onboarding;
    QPointer<OnboardingSheetWidget> m_sheet;
    QDateTime m_createdAt;
    bool m_navigated = false;
    ScreenFactory& m_screens;
};

} // namespace kadenzo
