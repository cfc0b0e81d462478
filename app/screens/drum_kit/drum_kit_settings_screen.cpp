/*
 * Lays out the two setting rows inside a page scaffold and keeps them in step with the models. The
 * constructor builds both rows once; refresh() then rewrites the handedness value and shows or
 * hides the twist row each time the drum kit or sensors model changes. Tapping a row pushes a
 * newly created page that works on the same model registry and clock.
 */
#include "screens/drum_kit/drum_kit_settings_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/sensors_model.h"
#include "screens/drum_kit/handedness_screen.h"
#include "screens/drum_kit/twist_gesture_screen.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/profile_widget.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

// The registry and the clock are kept as references and used again at each tap, so both must
// outlive this screen.
DrumKitSettingsScreen::DrumKitSettingsScreen(ModelRegistry& models, Clock& clock, QWidget* parent)
    : QWidget(parent), m_models(models), m_clock(clock), m_drumKit(models.get<DrumKitModel>()),
      m_sensors(models.get<SensorsModel>())
{
    setObjectName(QStringLiteral("DrumKitSettingsScreen"));
    const AppLocalizations& texts = localizations(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    m_handedness = new StyledLabel(Theme::TextStyle::bodyLarge);
    m_handedness->setObjectName(QStringLiteral("handednessValue"));
    m_handedness->setAlignment(Qt::AlignRight);
    m_handednessRow = new ProfileWidget(texts.handednessTitle(), m_handedness, true);
    m_handednessRow->setObjectName(QStringLiteral("handednessRow"));
    column->addWidget(new TapArea(
        m_handednessRow, [this] { KadenzoNavigator::push(this, new HandednessScreen(m_models, m_clock)); },
        body));
    m_twistRow = new ProfileWidget(texts.twistGesture(), nullptr, true);
    m_twistRow->setObjectName(QStringLiteral("twistGestureRow"));
    // The area is kept as a member, unlike the one around the handedness row, because refresh()
    // has to hide it together with its row.
    m_twistTap = new TapArea(
        m_twistRow, [this] { KadenzoNavigator::push(this, new TwistGestureScreen(m_models, m_clock)); },
        body);
    column->addWidget(m_twistTap);
    column->addStretch(1);

    PageScaffoldOptions options;
    options.title = texts.settingsTitle();
    options.leftStyle = TopBarStyle::cancel;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(body, options, this));

    // Either model may be absent; the screen then still opens, with refresh() falling back to
    // fixed answers.
    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &DrumKitSettingsScreen::refresh);
    }
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &DrumKitSettingsScreen::refresh);
    }
    // The value label has no text until this first call, and the twist row's visibility has not
    // been decided yet.
    refresh();
}

// The null check comes first because the other terms use the model. No model or an empty item list
// gives false, so the row stays hidden with nothing connected.
bool DrumKitSettingsScreen::showsTwistGestureRow() const
{
    // First-generation sensors: something is connected, but neither a
    // second-generation set nor an electronic kit.
    return m_sensors && !m_sensors->volantix2Connected() && !m_sensors->electronicDrumKitConnected() &&
           !m_sensors->items().isEmpty();
}

void DrumKitSettingsScreen::refresh()
{
    const AppLocalizations& texts = localizations(this);
    // Without a drum kit model the value reads as right-handed.
    m_handedness->setText(m_drumKit && m_drumKit->leftHanded() ? texts.leftHanded() : texts.rightHanded());
    // The row goes with the area that holds it.
    m_twistTap->setVisible(showsTwistGestureRow());
    m_twistRow->setVisible(showsTwistGestureRow());
}

} // namespace kadenzo
