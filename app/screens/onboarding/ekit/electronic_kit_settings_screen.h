#pragma once

#include "models/classes/device_name.h"
#include "services/database/assignment_database_service.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class ElectronicDrumKitModel;
class ModelRegistry;
class SensorsModel;
class SettingsButton;

// The drum module set-up of the connected electronic kit (the first
// connected device): choose its preset from the catalogue, write to
// support, create or edit the user's own MIDI set-up on the learn page, or
// remove it. Every new match is reported through `onMatch`. The rows
// follow the kit and sensor models; the page keeps no state of its own
// and is left with the top bar's back control. UI thread.
class ElectronicKitSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    using MatchChanged = std::function<void(const std::optional<DeviceName>&)>;
    using LearnedNotes = AssignmentDatabaseService::LearnedNotes;

    ElectronicKitSettingsScreen(ModelRegistry& models, MatchChanged onMatch, QWidget* parent = nullptr);

    // The rows as now shown: the preset row, the support row, the set-up row
    // and the removal row (null without a user set-up).
    SettingsButton* presetRow() const { return m_presetRow; }
    SettingsButton* supportRow() const { return m_supportRow; }
    SettingsButton* setupRow() const { return m_setupRow; }
    SettingsButton* removeRow() const { return m_removeRow; }

    // The learn page's starting notes: the ten kit parts, each with the
    // notes of `rows` that name it, in row order; rows of no kit part are
    // left out.
    static LearnedNotes learnedNotes(const std::vector<Assignment>& rows);

    void openPresetSearch();
    void openMidiSetup();
    void askToRemove();

private:
    void rebuild();
    bool hasUserSetup() const;
    std::optional<QString> firstDeviceName() const;
    void presetChosen(const DeviceName& preset);
    void report(const std::optional<DeviceName>& match);

    ModelRegistry& m_models;
    MatchChanged m_onMatch;
    QPointer<ElectronicDrumKitModel> m_eKit;
    QPointer<SensorsModel> m_sensors;
    QWidget* m_rows = nullptr;
    SettingsButton* m_presetRow = nullptr;
    SettingsButton* m_supportRow = nullptr;
    SettingsButton* m_setupRow = nullptr;
    SettingsButton* m_removeRow = nullptr;
};

} // namespace kadenzo
