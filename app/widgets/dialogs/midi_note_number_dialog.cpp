/*
 * Lets the user assign MIDI notes to the slots of a kit part with a scrolling number wheel in a
 * bottom sheet. The wheel keeps a pixel offset and derives the selected entry from it; drags,
 * clicks, keys and the mouse wheel all end in setOffset, which reports a changed entry. The sheet
 * writes that entry into the selected slot and passes the full list of notes on at once, with no
 * confirming step. Switching slots moves the wheel silently, so that it does not count as an edit.
 */
#include "widgets/dialogs/midi_note_number_dialog.h"

#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
constexpr int kSettleMs = 150;
// A press that moves less than this is a click, not a drag.
constexpr int kClickSlop = 4;
constexpr int kBandInset = 16;

// A thin line across the sheet.
class SheetDivider : public QWidget
{
public:
    explicit SheetDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::divider); }
};
} // namespace

NoteNumberWheel::NoteNumberWheel(QWidget* parent) : QWidget(parent), m_settle(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("noteNumberWheel"));
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    m_settle->setDuration(kSettleMs);
    m_settle->setEasingCurve(QEasingCurve::OutCubic);
    // Each step of the settling animation goes through setOffset, so entries passed on the way are
    // reported too.
    connect(m_settle, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble(), true); });
}

QString NoteNumberWheel::entryText(int entry)
{
    // Entry 0 stands for no note, which shifts the notes by one: entry 1 shows "0" and entry 37
    // shows "36".
    return entry <= 0 ? QStringLiteral("---") : QString::number(entry - 1);
}

QSize NoteNumberWheel::sizeHint() const
{
    return {240, kHeight};
}

void NoteNumberWheel::selectEntry(int entry)
{
    // A settling animation still running would overwrite the new offset with its next step.
    m_settle->stop();
    setOffset(double(std::clamp(entry, 0, kEntryCount - 1)) * kEntryHeight, true);
}

// Like selectEntry but without entryChanged: for showing a value that is already stored.
void NoteNumberWheel::jumpTo(int entry)
{
    m_settle->stop();
    setOffset(double(std::clamp(entry, 0, kEntryCount - 1)) * kEntryHeight, false);
}

void NoteNumberWheel::setOffset(double offset, bool report)
{
    // All movement ends here, so the clamp keeps the wheel within its first and last entry
    // whatever a drag or a key asks for.
    m_offset = std::clamp(offset, 0.0, maximumOffset());
    const int selected = std::clamp(int(std::lround(m_offset / kEntryHeight)), 0, kEntryCount - 1);
    // Repaints before the early return, because the numbers move even while the same entry stays
    // nearest to the centre.
    update();
    if (selected == m_selected)
    {
        return;
    }
    // Stored before the signal goes out, so a receiver that asks for the selection sees the new
    // entry.
    m_selected = selected;
    if (report)
    {
        emit entryChanged(selected);
    }
}

void NoteNumberWheel::settleTo(int entry)
{
    entry = std::clamp(entry, 0, kEntryCount - 1);
    m_settle->stop();
    // Starts from the present offset, which may lie between two entries, so the wheel glides on
    // without a jump.
    m_settle->setStartValue(m_offset);
    m_settle->setEndValue(double(entry) * kEntryHeight);
    m_settle->start();
}

void NoteNumberWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double centre = height() / 2.0;
    // The selection band behind the centred entry.
    const QRectF band(kBandInset, centre - kEntryHeight / 2.0, width() - 2.0 * kBandInset, kEntryHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x76, 0x76, 0x80, 0x1F));
    painter.drawRoundedRect(band, 8, 8);

    const QFont base = Theme::font(Theme::TextStyle::titleLarge);
    // The entries at the top and bottom edges, with one more on either side so that partly visible
    // numbers are drawn, limited to entries that exist.
    const int first = std::max(0, int(std::floor((m_offset - centre) / kEntryHeight)) - 1);
    const int last = std::min(kEntryCount - 1, int(std::ceil((m_offset + centre) / kEntryHeight)) + 1);
    for (int entry = first; entry <= last; ++entry)
    {
        const double y = centre + entry * double(kEntryHeight) - m_offset;
        // Entries further from the band are smaller and fainter, as on a drum.
        const double distance = std::min(1.0, std::abs(y - centre) / centre);
        QFont font = base;
        font.setPixelSize(std::max(1, int(std::lround(base.pixelSize() * (1.0 - 0.25 * distance)))));
        painter.setFont(font);
        QColor color = Theme::darkText;
        color.setAlphaF(float(1.0 - 0.75 * distance));
        painter.setPen(color);
        painter.drawText(QRectF(0, y - kEntryHeight / 2.0, width(), kEntryHeight), Qt::AlignCenter,
                         entryText(entry));
    }
}

void NoteNumberWheel::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units. Finer devices send less, so fractions add up: two events
    // of 60 give 0.5 and then 1.0, which is one step. The cast cuts towards zero, so this works in
    // both directions.
    m_wheelRemainder += event->angleDelta().y() / 120.0;
    const int steps = int(m_wheelRemainder);
    m_wheelRemainder -= steps;
    if (steps != 0)
    {
        // Turning the wheel up gives positive steps and moves to lower entries.
        selectEntry(m_selected - steps);
    }
    event->accept();
}

void NoteNumberWheel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    // Pressing catches a wheel that is still settling; the drag is then measured from where it
    // stopped.
    m_settle->stop();
    m_pressY = event->position().y();
    m_pressOffset = m_offset;
    m_dragged = false;
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void NoteNumberWheel::mouseMoveEvent(QMouseEvent* event)
{
    // m_pressY is set only between a left press and its release, so it also tells whether a drag
    // can be under way.
    if (!m_pressY)
    {
        return;
    }
    const double moved = event->position().y() - *m_pressY;
    // Once past the slop the press stays a drag, even if the pointer returns to where it began;
    // otherwise the release would count as a click.
    m_dragged = m_dragged || std::abs(moved) >= kClickSlop;
    if (m_dragged)
    {
        // Computed from the offset at the press, not from the last move, so rounding cannot add
        // up. Pulling down shows lower entries.
        setOffset(m_pressOffset - moved, true);
    }
    event->accept();
}

void NoteNumberWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressY || event->button() != Qt::LeftButton)
    {
        return;
    }
    m_pressY.reset();
    setCursor(Qt::OpenHandCursor);
    if (m_dragged)
    {
        // A drag can end between two entries; this brings the nearest one to the centre.
        settleTo(m_selected);
    }
    else
    {
        const double y = event->position().y() - height() / 2.0;
        // A click brings the entry under the pointer to the centre: with entry 5 centred, a click
        // one entry height lower gives 6. Clicks past either end are clamped by settleTo.
        settleTo(int(std::lround((m_offset + y) / kEntryHeight)));
    }
    event->accept();
}

void NoteNumberWheel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Up:
        selectEntry(m_selected - 1);
        break;
    case Qt::Key_Down:
        selectEntry(m_selected + 1);
        break;
    case Qt::Key_PageUp:
        selectEntry(m_selected - 10);
        break;
    case Qt::Key_PageDown:
        selectEntry(m_selected + 10);
        break;
    case Qt::Key_Home:
        selectEntry(0);
        break;
    case Qt::Key_End:
        selectEntry(kEntryCount - 1);
        break;
    default:
        // Other keys go to the base class, so that the sheet's parents can still handle them, such
        // as Escape.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

const QString MidiNoteNumberDialog::kTitle = QStringLiteral("Edit MIDI Note Number");

MidiNoteNumberDialog::MidiNoteNumberDialog(AssignmentType type, const std::vector<int>& notes,
                                           Changed onChanged, QWidget* parent)
    : QWidget(parent), m_type(type), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("midiNoteNumberDialog"));
    // Stops at the shorter of the two: notes beyond the last slot are dropped, and slots without a
    // note keep their initial state.
    for (std::size_t slot = 0; slot < m_assignments.size() && slot < notes.size(); ++slot)
    {
        m_assignments[slot] = notes[slot];
    }

    auto* body = new QWidget;
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(16, 0, 16, 16);
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    outer->addStretch(1);
    outer->addLayout(column, 100);
    outer->addStretch(1);

    auto* name = new StyledLabel(Theme::TextStyle::titleLarge, body);
    name->setObjectName(QStringLiteral("kitPartName"));
    name->setAlignment(Qt::AlignHCenter);
    name->setText(AssignmentContent::name(type, appContext().texts()));
    column->addWidget(name);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    for (int slot = 0; slot < int(m_slotButtons.size()); ++slot)
    {
        auto* button = new KadenzoButton(KadenzoButtonStyle::secondaryAssignment, KadenzoButtonSize::small,
                                         QString(), body);
        button->setObjectName(QStringLiteral("noteSlot%1").arg(slot));
        // The shadow margins come on top, so the button without them is at least 96 wide.
        button->setMinimumWidth(96 + 2 * button->shadowMargin());
        button->setOnPressed([this, slot] { selectSlot(slot); });
        m_slotButtons[std::size_t(slot)] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(new SheetDivider(body));

    m_scrollController = new NoteNumberWheel(body);
    m_scrollController->setMaximumWidth(kMaximumContentWidth);
    m_scrollController->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_scrollController, 0, Qt::AlignHCenter);
    connect(m_scrollController, &NoteNumberWheel::entryChanged, this,
            [this](int entry) { wheelChanged(entry); });

    PageScaffoldOptions options;
    options.title = kTitle;
    options.implyBackButton = false;
    m_scaffold = new PageScaffold(body, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // Done after the connection but silently, so opening the sheet does not call onChanged.
    m_scrollController->jumpTo(entryOf(m_assignments[0]));
    refreshSlots();
    // Focus given to the sheet lands on the wheel, which handles the arrow, page, Home and End
    // keys.
    setFocusProxy(m_scrollController);
}

bool MidiNoteNumberDialog::show(QWidget* context, AssignmentType type, const std::vector<int>& notes,
                                Changed onChanged)
{
    auto* sheet = new MidiNoteNumberDialog(type, notes, std::move(onChanged));
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
    {
        // The sheet has no parent yet, so nothing else would free it.
        delete sheet;
        return false;
    }
    DialogOptions options;
    options.bottomSheet = true;
    options.barrierDismissible = true;
    navigator->showDialog(sheet, options);
    sheet->m_scrollController->setFocus();
    return true;
}

QSize MidiNoteNumberDialog::sizeHint() const
{
    return {kMaximumContentWidth, layout()->sizeHint().height()};
}

void MidiNoteNumberDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The sheet's top corners are rounded.
    QPainterPath path;
    const QRectF r = rect();
    // The rectangle reaches one corner radius below the widget, which puts its lower rounded
    // corners outside and leaves the bottom edge square. The mask depends on the size and is
    // therefore rebuilt on each resize.
    path.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() + kCornerRadius), kCornerRadius,
                        kCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void MidiNoteNumberDialog::selectSlot(int slot)
{
    // Set before the wheel moves, so that later wheel changes are written to the new slot.
    m_selectedSlot = slot;
    m_scrollController->jumpTo(entryOf(m_assignments[std::size_t(slot)]));
    refreshSlots();
}

void MidiNoteNumberDialog::wheelChanged(int entry)
{
    // Undoes the shift of the wheel's entries: 0 empties the slot and 37 stores note 36.
    m_assignments[std::size_t(m_selectedSlot)] = entry == 0 ? std::nullopt : std::optional<int>(entry - 1);
    refreshSlots();
    std::vector<int> notes;
    for (const std::optional<int>& note : m_assignments)
    {
        // Empty slots are left out, so the list does not tell which slot a note came from: an
        // empty first slot followed by 38 gives just {38}. Equal notes in two slots are both kept.
        if (note)
        {
            notes.push_back(*note);
        }
    }
    if (m_onChanged)
    {
        m_onChanged(notes);
    }
}

void MidiNoteNumberDialog::refreshSlots()
{
    for (std::size_t slot = 0; slot < m_slotButtons.size(); ++slot)
    {
        KadenzoButton* button = m_slotButtons[slot];
        button->setTitle(m_assignments[slot] ? QString::number(*m_assignments[slot]) : QString());
        button->setButtonStyle(int(slot) == m_selectedSlot ? KadenzoButtonStyle::notSelected
                                                           : KadenzoButtonStyle::secondaryAssignment);
    }
}

} // namespace kadenzo
