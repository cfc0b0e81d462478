/*
 * Ties a two-part control to the kit's handedness in both directions. A choice goes through
 * choose() to the model, and the model's changed signal comes back through refresh(), which sets
 * the control from the model's value. Each accepted choice also starts a pause in which further
 * ones are refused.
 */
#include "screens/drum_kit/handedness_widget.h"

#include "models/state/drum_kit_model.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "widgets/inputs/kadenzo_segmented_control.h"

#include <QVBoxLayout>

namespace kadenzo
{

HandednessWidget::HandednessWidget(DrumKitModel* drumKit, Clock& clock, std::function<void()> changed,
                                   QWidget* parent)
    : QWidget(parent), m_drumKit(drumKit), m_changed(std::move(changed)), m_timers(clock)
{
    setObjectName(QStringLiteral("handednessWidget"));
    const AppLocalizations& texts = AppLocalization::instance();
    // Item 0 is left-handed and item 1 right-handed; refresh() and choose() both rely on this
    // order.
    m_control = new KadenzoSegmentedControl(
        {ControlItem(texts.leftHanded()), ControlItem(texts.rightHanded())}, 1,
        [this](int index) { choose(index); }, this);
    m_control->setObjectName(QStringLiteral("handednessControl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &HandednessWidget::refresh);
    }
    refresh();
}

void HandednessWidget::refresh()
{
    m_control->setSelectedIndex(m_drumKit && m_drumKit->leftHanded() ? 0 : 1);
}

void HandednessWidget::setChoiceEnabled(bool enabled)
{
    m_enabled = enabled;
    m_control->setSegmentsEnabled(enabled);
}

void HandednessWidget::choose(int index)
{
    // A drag of the thumb reports too, also while the taps are ignored.
    if (!m_enabled || !m_drumKit)
    {
        // The refused choice may already have moved the control, so it is set back to the model's
        // value.
        refresh();
        return;
    }
    // Locked before the setting is applied, and the pause counts from the choice, not from its
    // completion.
    setChoiceEnabled(false);
    m_timers.start(kPauseMs, [this] { setChoiceEnabled(true); });
    QPointer<HandednessWidget> self(this);
    whenFinished(
        this, m_drumKit->applyDrumKitSetting({{DrumKitSettingType::handedness, index == 0}}, false),
        [self]
        {
            if (self && self->m_changed)
            {
                self->m_changed();
            }
        },
        // The kit keeps the change; only the question on leaving is not asked.
        [](std::exception_ptr) {});
}

} // namespace kadenzo
