#pragma once

#include "models/enums/assignment_type.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace kadenzo
{

class KadenzoButton;
class PageScaffold;

// The number wheel of the note sheet: entry 0 reads "---", entry i (1 to
// 128) the note i - 1. The selected entry is the one centred under the
// selection band. The mouse wheel and the arrow keys turn it one entry at a
// time, a drag turns it freely and settles on the nearest entry, a click
// turns the clicked entry to the band. Every change of the selected entry
// made by the user is signalled at once. UI thread.
class NoteNumberWheel : public QWidget
{
    Q_OBJECT
public:
    explicit NoteNumberWheel(QWidget* parent = nullptr);

    int selectedEntry() const { return m_selected; }
    // Turns the wheel to `entry` as the user would: signals a change.
    void selectEntry(int entry);
    // Moves the wheel to `entry` at once, without animation or signal.
    void jumpTo(int entry);
    // The text of an entry.
    static QString entryText(int entry);

    QSize sizeHint() const override;

    static constexpr int kEntryCount = 129;
    static constexpr int kEntryHeight = 40;
    static constexpr int kHeight = 200;

signals:
    void entryChanged(int entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setOffset(double offset, bool report);
    void settleTo(int entry);
    double maximumOffset() const { return double(kEntryCount - 1) * kEntryHeight; }

    double m_offset = 0; // the scroll position: entry × kEntryHeight at rest
    int m_selected = 0;
    QVariantAnimation* m_settle;
    std::optional<double> m_pressY;
    double m_pressOffset = 0;
    bool m_dragged = false;
    double m_wheelRemainder = 0;
};

// The bottom sheet that sets the notes of one kit part by number: three
// slots, the selected one set by the wheel. Every change is reported at
// once with the notes of the slots that hold one, in slot order; there is
// no confirm step. UI thread.
class MidiNoteNumberDialog : public QWidget
{
    Q_OBJECT
public:
    using Changed = std::function<void(const std::vector<int>&)>;

    MidiNoteNumberDialog(AssignmentType type, const std::vector<int>& notes, Changed onChanged,
                         QWidget* parent = nullptr);

    // Shows the sheet at the bottom of the navigator that holds `context`,
    // over a dimmed barrier a tap on which closes it.
    static bool show(QWidget* context, AssignmentType type, const std::vector<int>& notes, Changed onChanged);

    AssignmentType type() const { return m_type; }
    const std::array<std::optional<int>, 3>& noteSlots() const { return m_assignments; }
    int selectedSlot() const { return m_selectedSlot; }
    KadenzoButton* slotButton(int slot) const { return m_slotButtons[std::size_t(slot)]; }
    NoteNumberWheel* wheel() const { return m_scrollController; }
    PageScaffold* scaffold() const { return m_scaffold; }

    // The entry of a slot's note: the note + 1, or 0 for none.
    static int entryOf(std::optional<int> note) { return note ? *note + 1 : 0; }

    QSize sizeHint() const override;

    // The sheet's title, the same in every language.
    static const QString kTitle;
    static constexpr int kCornerRadius = 20;
    static constexpr int kMaximumContentWidth = 560;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void selectSlot(int slot);
    void wheelChanged(int entry);
    void refreshSlots();

    AssignmentType m_type;
    Changed m_onChanged;
    std::array<std::optional<int>, 3> m_assignments;
    int m_selectedSlot = 0;
    std::array<KadenzoButton*, 3> m_slotButtons{};
    NoteNumberWheel* m_scrollController;
    PageScaffold* m_scaffold;
};

} // namespace kadenzo
