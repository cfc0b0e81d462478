/*
 * Shows one row per twist gesture and carries each turn to the selected kit. A turn reaches
 * turned(), which locks all rows for a pause, records the value in m_changes and applies it; the
 * model's changed signal then leads to refresh(), which sets every switch from the kit. On a back
 * request the recorded values decide whether the question about the other kits is asked, and they
 * are what the answer applies.
 */
#include "screens/drum_kit/twist_gesture_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "screens/drum_kit/drum_kit_settings_dialog.h"
#include "screens/drum_kit/settings_card.h"
#include "screens/drum_kit/twist_gesture_row.h"
#include "services/analytics/account_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The order is shared by index with the titles, the descriptions and m_rows, so a gesture moved
// here must move there too.
constexpr DrumKitSettingType kGestures[] = {
    DrumKitSettingType::hiHatGesture, DrumKitSettingType::snareGesture, DrumKitSettingType::rideGesture};

// A stored value counts as on only when it is 1. Handedness is no gesture row; its case leaves the
// switch and is answered by the last line.
bool gestureOn(const DrumKit& kit, DrumKitSettingType setting)
{
    switch (setting)
    {
    case DrumKitSettingType::hiHatGesture:
        return kit.useHiHatGesture == 1;
    case DrumKitSettingType::snareGesture:
        return kit.useSnareGesture == 1;
    case DrumKitSettingType::rideGesture:
        return kit.useRideGesture == 1;
    case DrumKitSettingType::handedness:
        break;
    }
    return kit.leftHanded == 1;
}
} // namespace

TwistGestureScreen::TwistGestureScreen(ModelRegistry& models, Clock& clock, QWidget* parent)
    : QWidget(parent), m_drumKit(models.get<DrumKitModel>()), m_timers(clock)
{
    setObjectName(QStringLiteral("TwistGestureScreen"));
    const AppLocalizations& texts = localizations(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* intro = new StyledLabel(Theme::TextStyle::bodyLarge, body);
    intro->setObjectName(QStringLiteral("twistGestureBody"));
    intro->setText(texts.twistGestureBody());
    intro->setColor(Theme::darkText);
    column->addWidget(intro);

    auto* card = new SettingsCard(body);
    m_card = card;
    const QString titles[] = {texts.hiHat(), texts.snareDrum(), texts.rideCymbal()};
    const QString descriptions[] = {texts.twistHiHat(), texts.twistSnareDrum(), texts.twistRideCymbal()};
    // Without a selected kit the rows start as off, and refresh() hides them at the end of the
    // constructor.
    const DrumKit* kit = m_drumKit ? m_drumKit->selectedDrumKit() : nullptr;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        const DrumKitSettingType setting = kGestures[i];
        m_rows[i] = new TwistGestureRow(
            titles[i], descriptions[i], kit && gestureOn(*kit, setting),
            [this, setting](bool value) { turned(setting, value); }, card);
        card->addRow(m_rows[i]);
    }
    column->addWidget(card);
    column->addStretch(1);

    PageScaffoldOptions options;
    options.title = texts.twistGesture();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(body, options, this));

    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &TwistGestureScreen::refresh);
    }
    refresh();
}

void TwistGestureScreen::refresh()
{
    const DrumKit* kit = m_drumKit ? m_drumKit->selectedDrumKit() : nullptr;
    m_card->setVisible(kit != nullptr);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        // The rows are hidden themselves, not just through the card, so each row's own hidden
        // state tells that there is no kit.
        m_rows[i]->setVisible(kit != nullptr);
        m_rows[i]->setValue(kit && gestureOn(*kit, kGestures[i]));
    }
}

void TwistGestureScreen::setSwitchesEnabled(bool enabled)
{
    m_enabled = enabled;
    for (TwistGestureRow* row : m_rows)
    {
        row->setRowEnabled(enabled);
    }
}

void TwistGestureScreen::turned(DrumKitSettingType setting, bool value)
{
    // The rows already hold back turns during the pause; this also covers a model that no longer
    // exists.
    if (!m_enabled || !m_drumKit)
    {
        return;
    }
    // One turn locks all three rows, not just the one that was turned.
    setSwitchesEnabled(false);
    m_timers.start(kPauseMs, [this] { setSwitchesEnabled(true); });
    // One entry per gesture, the last value winning: turning the snare on and then off leaves a
    // single entry, false. The map is then still not empty, so leaving asks even though the kit is
    // back where it began.
    m_changes[setting] = value;
    // Not waited for: a failure changes nothing here.
    m_drumKit->applyDrumKitSetting({{setting, value}}, false);
}

bool TwistGestureScreen::handleBackRequest()
{
    if (m_changes.empty())
    {
        return false;
    }
    QPointer<DrumKitModel> drumKit = m_drumKit;
    // The answers work on this copy and need nothing of the page when they run.
    const std::map<DrumKitSettingType, bool> changes = m_changes;
    auto report = [changes](bool applyToAll)
    {
        for (const auto& entry : changes)
        {
            // One report per changed gesture, so two changed gestures give two reports with the
            // same applyToAll.
            AccountAnalytics::twistGestureChanged(int(entry.first), applyToAll, appContext().analytics());
        }
    };
    auto applyToAll = [drumKit, changes, report]
    {
        report(true);
        if (drumKit)
        {
            // All recorded gestures go in one call; the final true addresses every kit, where
            // turned() passes false for the selected one.
            drumKit->applyDrumKitSetting(changes, true);
        }
    };
    // The selected kit received each value when its switch was turned, so only the reports are
    // left to send.
    auto onlyThisKit = [report] { report(false); };
    DrumKitSettingsDialog::showOnLeaving(this, applyToAll, onlyThisKit);
    return true;
}

} // namespace kadenzo
