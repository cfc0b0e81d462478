#pragma once

#include "models/classes/device_name.h"
#include "services/database/assignment_database_service.h"
#include "widgets/navigation/back_request_handler.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;

namespace kadenzo
{

class KadenzoButton;
class NotesModel;
class PageScaffold;
class StyledLabel;

// The MIDI learn page of an electronic kit: the user hits a pad, then taps
// the kit part the note belongs to (up to three notes a part; a second tap
// on the last assigned part undoes it). In edit mode a tap opens the note
// sheet for the part instead. Save stores the ten parts as the first
// connected device's own set-up and closes the page; a back request asks
// first whether to leave without saving.
//
// The page works on the caller's notes in place (`notes`, one entry per kit
// part once the page has started) and stores nothing itself before Save.
// While it is open the library plays the kit's notes unmapped, so that the
// learned notes are the ones the kit sends; a confirmed leave has the
// library play by the stored rows again. UI thread.
class ElectronicKitSetupScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    using LearnedNotes = AssignmentDatabaseService::LearnedNotes;
    using Saved = std::function<void(const DeviceName&)>;

    ElectronicKitSetupScreen(std::shared_ptr<LearnedNotes> notes, Saved onSaved, QWidget* parent = nullptr);
    ~ElectronicKitSetupScreen() override;

    bool handleBackRequest() override;

    const std::optional<int>& pendingHit() const { return m_pendingHit; }
    const std::optional<AssignmentType>& lastAssigned() const { return m_lastAssigned; }
    bool editMode() const { return m_edit; }
    const LearnedNotes& notes() const { return *m_notes; }
    const std::vector<int>& notesOf(AssignmentType type) const;

    // Whether a kit part's button takes taps now.
    bool isPartEnabled(AssignmentType type) const;
    // The controls, for tests and screenshots.
    KadenzoButton* partButton(AssignmentType type) const { return m_partButtons[std::size_t(type)]; }
    KadenzoButton* saveButton() const { return m_save; }
    QAbstractButton* editButton() const { return m_editButton; }
    PageScaffold* scaffold() const { return m_scaffold; }
    QWidget* header() const { return m_header; }

    static constexpr int kCardMaximumWidth = 750;
    static constexpr int kCardMaximumHeight = 830;
    static constexpr int kMaximumNotesPerPart = 3;
    static constexpr int kGreyedNotes = 0xC9C9C9;

private:
    void notesChanged();
    void partTapped(AssignmentType type);
    void setEditMode(bool edit);
    void save();
    void refresh();
    std::vector<int>& notesRef(AssignmentType type);

    std::shared_ptr<LearnedNotes> m_notes;
    Saved m_onSaved;
    std::optional<int> m_pendingHit;
    std::optional<AssignmentType> m_lastAssigned;
    bool m_edit = false;
    QPointer<NotesModel> m_notesModel;
    QMetaObject::Connection m_notesModelListener;

    PageScaffold* m_scaffold = nullptr;
    QAbstractButton* m_editButton = nullptr;
    QWidget* m_header = nullptr;
    std::array<KadenzoButton*, kAssignmentTypeCount> m_partButtons{};
    KadenzoButton* m_save = nullptr;
};

} // namespace kadenzo
