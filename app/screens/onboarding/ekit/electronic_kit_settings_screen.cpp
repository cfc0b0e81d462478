/*
 * Shows the drum module set-up as a column of rows that is discarded and built again from the kit
 * and sensor models whenever either reports a change. The rows lead to other pages and dialogs,
 * whose results come back through callbacks. A chosen preset is stored first and becomes the match
 * only when that succeeds, while a saved or removed MIDI set-up changes the match straight away.
 * Each of these outcomes also goes to the owner through report(). Callbacks given to other pages
 * hold this one by QPointer, since it may be gone when they run.
 */
#include "screens/onboarding/ekit/electronic_kit_settings_screen.h"

#include "models/enums/assignment_type.h"
#include "models/provider/model_registry.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/ekit/electronic_kit_background.h"
#include "screens/onboarding/ekit/electronic_kit_search_screen.h"
#include "screens/onboarding/ekit/electronic_kit_setup_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/dialogs/remove_preset_dialog.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/settings_button.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QLoggingCategory>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(drumModuleLog, "kadenzo.drum_module")

StyledLabel* textLabel(Theme::TextStyle style, const QString& text, const QString& name,
                       Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new StyledLabel(style);
    label->setObjectName(name);
    label->setText(text);
    label->setColor(Theme::darkText);
    label->setAlignment(alignment);
    return label;
}
} // namespace

// Both models are looked up once and either may be null. The page is still built then, with the
// prompt in place of a match and without a user set-up.
ElectronicKitSettingsScreen::ElectronicKitSettingsScreen(ModelRegistry& models, MatchChanged onMatch,
                                                         QWidget* parent)
    : QWidget(parent), m_models(models), m_onMatch(std::move(onMatch)),
      m_eKit(models.get<ElectronicDrumKitModel>()), m_sensors(models.get<SensorsModel>())
{
    setObjectName(QStringLiteral("ElectronicKitSettingsScreen"));
    auto* card = new QWidget();
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_rows = new QWidget();
    auto* column = new QVBoxLayout(m_rows);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(8);
    // The scroll area fills what it takes; the card shows through.
    QScrollArea* scroll = transparentScrollArea(m_rows);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardLayout->addWidget(scroll);

    PageScaffoldOptions options;
    options.title = QString();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(new ElectronicKitBackground(card), options));

    // Both models lead to the same full rebuild, so a row never has to know which of them changed.
    if (m_eKit)
    {
        connect(m_eKit, &StateModel::changed, this, &ElectronicKitSettingsScreen::rebuild);
    }
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &ElectronicKitSettingsScreen::rebuild);
    }
    rebuild();
}

// A true result also means that m_sensors is not null, which openMidiSetup() relies on when it
// reads the user's rows.
bool ElectronicKitSettingsScreen::hasUserSetup() const
{
    return m_sensors && !m_sensors->userSetup().empty();
}

// Gives the display name of the first connected device, or nothing when there is no sensors model
// or no device. Each updateMatch() call on this page passes it along with the match.
std::optional<QString> ElectronicKitSettingsScreen::firstDeviceName() const
{
    if (!m_sensors || m_sensors->items().isEmpty())
    {
        return std::nullopt;
    }
    return m_sensors->items().first().displayName;
}

void ElectronicKitSettingsScreen::rebuild()
{
    const AppLocalizations& texts = AppLocalization::instance();
    // The cast holds because the constructor gave m_rows a QVBoxLayout; changing that layout's
    // type means changing this line too.
    auto* column = static_cast<QVBoxLayout*>(m_rows->layout());
    while (QLayoutItem* item = column->takeAt(0))
    {
        // A row may be in the middle of its own press.
        if (QWidget* widget = item->widget())
        {
            widget->hide();
            // The old row is taken out of the page now and freed later from the event loop, so
            // that a rebuild started by the row's own click does not delete it under that click.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The column also holds spacings and a stretch. They have no widget, so deleting the item
        // is all they need.
        delete item;
    }
    // Only this row is conditional. The other three pointers are set again below, but without this
    // reset removeRow() would go on pointing to a deleted button once the set-up is gone.
    m_removeRow = nullptr;
    // Read once, so that the preset row, the set-up row and the removal row agree with each other
    // within one rebuild.
    const bool userSetup = hasUserSetup();

    column->addWidget(textLabel(Theme::TextStyle::headlineSmall, texts.drumModuleSetupTitle(),
                                QStringLiteral("title"), Qt::AlignHCenter));
    column->addSpacing(8);
    column->addWidget(
        textLabel(Theme::TextStyle::titleMedium, texts.drumModulePresets(), QStringLiteral("presetsTitle")));
    column->addWidget(
        textLabel(Theme::TextStyle::bodyMedium, texts.findDrumModule(), QStringLiteral("presetsText")));

    SettingsButtonOptions preset;
    // While the user's own set-up is in force, the preset row only says so: it is inactive and
    // gets no handler. Choosing a preset becomes possible again after the set-up has been removed.
    if (userSetup)
    {
        preset.title = texts.userMidiSetupAssigned();
        preset.isActive = false;
        preset.showsDisclosure = false;
    }
    else
    {
        // The conditional yields a temporary optional, and binding it to the reference keeps it
        // alive to the end of this block.
        const std::optional<DeviceName>& match = m_eKit ? m_eKit->matchedKit() : std::nullopt;
        preset.title = match ? match->name(appContext().texts()) : texts.selectYourDrumModule();
        preset.onPressed = [this] { openPresetSearch(); };
    }
    m_presetRow = new SettingsButton(preset);
    m_presetRow->setObjectName(QStringLiteral("presetRow"));
    column->addWidget(m_presetRow);

    column->addWidget(
        textLabel(Theme::TextStyle::bodyMedium, texts.missingDrumModule(), QStringLiteral("missingText")));
    SettingsButtonOptions support;
    support.title = texts.contactSupportTitle();
    support.showsDisclosure = false;
    support.onPressed = [] { FeedbackHelper::sendGenericSupportEmail(); };
    m_supportRow = new SettingsButton(support);
    m_supportRow->setObjectName(QStringLiteral("supportRow"));
    column->addWidget(m_supportRow);

    column->addSpacing(8);
    column->addWidget(
        textLabel(Theme::TextStyle::titleMedium, texts.userMidiSetup(), QStringLiteral("userSetupTitle")));
    column->addWidget(
        textLabel(Theme::TextStyle::bodyMedium, texts.createOwnPreset(), QStringLiteral("userSetupText")));
    SettingsButtonOptions setup;
    setup.title = userSetup ? texts.editMidiSetup() : texts.createMidiSetup();
    setup.onPressed = [this] { openMidiSetup(); };
    // With a user set-up the removal row follows directly, and the two are styled as the top and
    // bottom of one group; otherwise this row stands alone.
    setup.type = userSetup ? SettingsButtonType::top : SettingsButtonType::individual;
    m_setupRow = new SettingsButton(setup);
    m_setupRow->setObjectName(QStringLiteral("setupRow"));
    column->addWidget(m_setupRow);
    if (userSetup)
    {
        SettingsButtonOptions remove;
        remove.title = texts.removeMidiSetup();
        remove.showsDisclosure = false;
        remove.onPressed = [this] { askToRemove(); };
        remove.type = SettingsButtonType::bottom;
        m_removeRow = new SettingsButton(remove);
        m_removeRow->setObjectName(QStringLiteral("removeRow"));
        column->addWidget(m_removeRow);
    }
    column->addStretch(1);
}

ElectronicKitSettingsScreen::LearnedNotes
ElectronicKitSettingsScreen::learnedNotes(const std::vector<Assignment>& rows)
{
    LearnedNotes notes;
    // Every part gets an entry first, even if no row names it, so that an entry's index equals the
    // value of its type. The lookup by index below depends on this.
    for (int index = 0; index < kAssignmentTypeCount; ++index)
    {
        notes.emplace_back(AssignmentType(index), std::vector<int>{});
    }
    for (const Assignment& row : rows)
    {
        const std::optional<AssignmentType> type = assignmentTypeForPartId(int(row.assignmentPartId));
        if (!type)
        {
            continue;
        }
        // Rows naming type 2 with note 38, type 0 with note 36 and type 2 with note 40 give [36]
        // at index 0, [38, 40] at index 2 and empty lists elsewhere. Repeated notes are kept.
        notes[std::size_t(*type)].second.push_back(int(row.midiNote));
    }
    return notes;
}

void ElectronicKitSettingsScreen::report(const std::optional<DeviceName>& match)
{
    // Calling an empty std::function throws, so an owner that passes no callback is simply not
    // told.
    if (m_onMatch)
    {
        m_onMatch(match);
    }
}

void ElectronicKitSettingsScreen::openPresetSearch()
{
    // The search page calls back much later, on the user's tap, so the pointer is checked then
    // instead of capturing `this`.
    QPointer<ElectronicKitSettingsScreen> self(this);
    OnboardingFlow::pushOver(this, new ElectronicKitSearchScreen(m_models,
                                                                 [self](const DeviceName& preset)
                                                                 {
                                                                     if (self)
                                                                     {
                                                                         self->presetChosen(preset);
                                                                     }
                                                                 }));
}

void ElectronicKitSettingsScreen::presetChosen(const DeviceName& preset)
{
    // Shared by both paths below: it runs at once when there is no sensors model, and otherwise
    // only after the preset has been stored. It holds its own copy of the preset because the
    // caller's reference may be gone by then.
    auto applied = [this, preset]
    {
        if (m_eKit)
        {
            m_eKit->updateMatch(preset, firstDeviceName());
        }
        report(preset);
    };
    if (!m_sensors)
    {
        applied();
        return;
    }
    // If storing fails, `applied` does not run, so neither the kit's match nor the owner changes.
    whenFinished(this, m_sensors->assignMatch(preset), applied,
                 [](std::exception_ptr)
                 {
                     // The kit keeps playing by its former rows, which still match.
                     qCWarning(drumModuleLog) << "the chosen preset could not be stored";
                 });
}

void ElectronicKitSettingsScreen::openMidiSetup()
{
    // The learn page shares this list and edits it in place. It starts from the user's stored
    // rows, or from an empty list for each part when there is no set-up yet.
    auto notes = std::make_shared<LearnedNotes>(
        learnedNotes(hasUserSetup() ? m_sensors->userSetup() : std::vector<Assignment>{}));
    QPointer<ElectronicKitSettingsScreen> self(this);
    OnboardingFlow::pushOver(this, new ElectronicKitSetupScreen(notes,
                                                                [self](const DeviceName& saved)
                                                                {
                                                                    if (!self)
                                                                    {
                                                                        return;
                                                                    }
                                                                    // The learn page has already asked the sensors model
                                                                    // to store the notes, so only the match is left to
                                                                    // update and report here.
                                                                    if (self->m_eKit)
                                                                    {
                                                                        self->m_eKit->updateMatch(
                                                                            saved, self->firstDeviceName());
                                                                    }
                                                                    self->report(saved);
                                                                }));
}

void ElectronicKitSettingsScreen::askToRemove()
{
    QPointer<ElectronicKitSettingsScreen> self(this);
    RemovePresetConfirmationDialog::show(
        this,
        [self]
        {
            if (!self)
            {
                return;
            }
            // The removal is started and not waited for: the match is cleared and the owner told
            // right after, and a failed removal is only logged.
            if (self->m_sensors)
            {
                whenFinished(
                    self, self->m_sensors->removeAssignments(self->m_eKit), [] {},
                    [](std::exception_ptr)
                    { qCWarning(drumModuleLog) << "the MIDI setup could not be removed"; });
            }
            if (self->m_eKit)
            {
                // An empty match clears the kit's match; the owner then hears the same through
                // report().
                self->m_eKit->updateMatch(std::nullopt, self->firstDeviceName());
            }
            self->report(std::nullopt);
        });
}

} // namespace kadenzo
