/*
 * Lets the user teach MIDI notes to the kit parts by playing. A hit reaches notesChanged() as the
 * pending note, and the next tap on a part adds it there; a second tap on that part takes it back,
 * until the notes model changes again. In edit mode a tap opens a dialog that replaces the part's
 * whole list. The pending note and the last assigned part are never both set, and refresh()
 * derives the header, the buttons and Save from this state after each change. Save stores and
 * reports the notes, while going back asks first.
 */
#include "screens/onboarding/ekit/electronic_kit_setup_screen.h"

#include "screens/onboarding/ekit/electronic_kit_background.h"

#include "models/provider/model_registry.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/dialogs/midi_note_number_dialog.h"
#include "widgets/dialogs/midi_preset_confirmation_dialog.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{

Q_LOGGING_CATEGORY(midiLearnLog, "kadenzo.midi_learn")

const QString kHeaderAsset = QStringLiteral("assets/images/hardware/midi-setup-button.png");
const QString kDrumHitAsset = QStringLiteral("assets/images/hardware/setup-drum-hit.png");
// Picture and hit are enlarged alike: the header's 150 becomes 200, and a hit picture 30 wide
// would be drawn 40 wide.
constexpr double kHeaderScale = 4.0 / 3.0;
constexpr int kHeaderSize = 150;
constexpr int kPartIconSize = 14;

// The edit or cancel picture of the top bar: a button that is its image,
// dimmed while pressed.
class MidiSetupImageButton : public QAbstractButton
{
public:
    explicit MidiSetupImageButton(QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    // refresh() calls this to swap the edit and cancel pictures. The button does not know the mode
    // itself; its click just toggles it on the screen.
    void setAsset(const QString& asset)
    {
        m_asset = asset;
        setAccessibleName(asset);
        update();
    }
    const QString& asset() const { return m_asset; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap image = assetPixmap(m_asset, devicePixelRatioF());
        // With no asset set, or one that cannot be loaded, nothing is drawn, but the button keeps
        // its size and still takes clicks.
        if (image.isNull())
        {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(isDown() ? 0.5 : 1.0);
        // The size is in logical pixels: an image 96 pixels wide with a device pixel ratio of 2 is
        // drawn 48 wide and fills the button's hinted width exactly.
        const QSizeF size = image.deviceIndependentSize();
        painter.drawPixmap(
            QRectF(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size), image,
            QRectF(image.rect()));
    }

private:
    QString m_asset;
};

// The MIDI picture at the top of the card with, over its centre, the hit
// picture or the pending note's number.
class MidiSetupHeader : public QWidget
{
public:
    explicit MidiSetupHeader(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("midiSetupHeader"));
        // The product of 150 and 4/3 is a floating-point value, so it is rounded to 200; a plain
        // cast could cut it to 199.
        const int side = int(std::lround(kHeaderSize * kHeaderScale));
        setFixedHeight(side);
        setMinimumWidth(side);
    }

    void setPendingHit(std::optional<int> note)
    {
        m_note = note;
        update();
    }
    std::optional<int> pendingHit() const { return m_note; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double side = kHeaderSize * kHeaderScale;
        const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        // The picture is asked for at the enlarged resolution, so that it stays sharp: on a screen
        // with ratio 2 that is about 2.67.
        const QPixmap button = assetPixmap(kHeaderAsset, devicePixelRatioF() * kHeaderScale);
        if (!button.isNull())
        {
            painter.drawPixmap(box, button, QRectF(button.rect()));
        }
        // Without a pending note the hit picture invites the user to play. With one, its number
        // takes the same place, so the two are never drawn over each other.
        if (!m_note)
        {
            const QPixmap hit = assetPixmap(kDrumHitAsset, devicePixelRatioF() * kHeaderScale);
            if (!hit.isNull())
            {
                const QSizeF drawn = hit.deviceIndependentSize() * kHeaderScale;
                painter.drawPixmap(
                    QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), hit,
                    QRectF(hit.rect()));
            }
            return;
        }
        QFont font = Theme::font(Theme::TextStyle::headlineLarge);
        font.setPixelSize(Theme::spec(Theme::TextStyle::headlineLarge).pixelSize + 15);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QString::number(*m_note));
    }

private:
    std::optional<int> m_note;
};

// Under a kit part's name: its notes joined by "/" and the undo or edit icon.
class PartNotesRow : public QWidget
{
public:
    explicit PartNotesRow(QWidget* parent = nullptr)
        : QWidget(parent), m_text(new StyledLabel(Theme::TextStyle::titleSmall, this)),
          m_icon(new AssetImageView(QString(), QSize(kPartIconSize, kPartIconSize), this))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // This stretch and the one at the end share the spare width, which keeps notes and icon
        // centred together.
        row->addStretch(1);
        m_text->setObjectName(QStringLiteral("partNotes"));
        row->addWidget(m_text);
        m_icon->setObjectName(QStringLiteral("partIcon"));
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        row->addStretch(1);
        // Mouse events pass through to the button that holds this row, so a tap on the notes
        // counts as a tap on the part.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void set(const QString& notes, const QString& icon, bool enabled)
    {
        m_text->setText(notes);
        // A hidden widget takes no room in the layout. In edit mode a part without notes thus
        // shows its icon alone, in the centre.
        m_text->setVisible(!notes.isEmpty());
        m_text->setColor(enabled ? Theme::text : QColor::fromRgb(ElectronicKitSetupScreen::kGreyedNotes));
        m_icon->setAssetPath(icon);
        m_icon->setVisible(!icon.isEmpty());
    }

private:
    StyledLabel* m_text;
    AssetImageView* m_icon;
};

// The notes 38 and 40 give "38/40", a single note gives just its number, and an empty list gives
// an empty string.
QString joinedNotes(const std::vector<int>& notes)
{
    QStringList parts;
    for (const int note : notes)
    {
        parts.append(QString::number(note));
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

// A null `notes` is replaced by a fresh list. Otherwise the caller's own list is put in order here
// and edited in place from then on, so the caller sees the changes even if the user does not save.
ElectronicKitSetupScreen::ElectronicKitSetupScreen(std::shared_ptr<LearnedNotes> notes, Saved onSaved,
                                                   QWidget* parent)
    : QWidget(parent), m_notes(notes ? std::move(notes) : std::make_shared<LearnedNotes>()),
      m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("electronicKitSetupScreen"));
    // One list per kit part, in the parts' order; the caller's map may name
    // only some of them.
    LearnedNotes ordered;
    // Afterwards an entry's index equals the value of its type, which notesOf() and notesRef()
    // depend on. Several entries for one type are joined: type 1 with [38] and again with [40]
    // becomes a single entry with [38, 40].
    for (int index = 0; index < kAssignmentTypeCount; ++index)
    {
        const auto type = AssignmentType(index);
        std::vector<int> merged;
        for (const auto& [given, list] : *m_notes)
        {
            if (given == type)
            {
                merged.insert(merged.end(), list.begin(), list.end());
            }
        }
        ordered.emplace_back(type, std::move(merged));
    }
    *m_notes = std::move(ordered);

    const AppLocalizations& texts = localizations(this);
    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto* header = new MidiSetupHeader(card);
    m_header = header;
    column->addWidget(header, 0, Qt::AlignHCenter);

    auto* explanation = new StyledLabel(Theme::TextStyle::bodyMedium, card);
    explanation->setObjectName(QStringLiteral("drumHitExplanation"));
    explanation->setAlignment(Qt::AlignHCenter);
    explanation->setText(texts.drumHitExplanation());
    column->addWidget(explanation);

    auto* gridHolder = new QWidget;
    auto* grid = new QGridLayout(gridHolder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (int index = 0; index < kAssignmentTypeCount; ++index)
    {
        const auto type = AssignmentType(index);
        auto* button =
            new KadenzoButton(KadenzoButtonStyle::secondaryAssignment, KadenzoButtonSize::smallFixedWidth,
                              AssignmentContent::name(type, appContext().texts()));
        button->setObjectName(QStringLiteral("part_") + QLatin1String(AssignmentContent::nameKey(type)));
        button->setOnPressed([this, type] { partTapped(type); });
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_partButtons[std::size_t(index)] = button;
        // Two parts to a row, from left to right: index 5 goes to row 2, column 1.
        grid->addWidget(button, index / 2, index % 2);
    }
    // The row after the last pair is empty and takes up all spare height, which keeps the buttons
    // together at the top.
    grid->setRowStretch(kAssignmentTypeCount / 2, 1);
    // The scroll area fills what it takes; the card shows through.
    QScrollArea* scroll = transparentScrollArea(gridHolder, card);
    scroll->setObjectName(QStringLiteral("kitPartGrid"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);

    m_save = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small, texts.savePresetTitle(),
                               card);
    m_save->setObjectName(QStringLiteral("savePresetButton"));
    m_save->setMinimumWidth(DialogCard::kMaximumWidth / 2);
    m_save->setOnPressed([this] { save(); });
    column->addWidget(m_save, 0, Qt::AlignHCenter);

    auto* editButton = new MidiSetupImageButton;
    editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton = editButton;
    connect(editButton, &QAbstractButton::clicked, this, [this] { setEditMode(!m_edit); });

    PageScaffoldOptions options;
    options.title = texts.midiSetupTitle();
    options.rightWidget = editButton;
    m_scaffold = new PageScaffold(new ElectronicKitBackground(card), options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // The library is to play the kit's own notes while the user learns them.
    if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
    {
        // An empty JSON array means no assignments at all. Confirming the back request has the
        // stored ones sent again.
        sender->sendDrumKitAssignment(QStringLiteral("[]"));
    }

    m_notesModel = ModelScope::modelsFor(parent).get<NotesModel>();
    if (m_notesModel)
    {
        m_notesModelListener = connect(m_notesModel, &StateModel::changed, this, [this] { notesChanged(); });
    }
    // The buttons, Save and the edit picture have no state until this first call, so it is needed
    // even without a notes model.
    refresh();
}

ElectronicKitSetupScreen::~ElectronicKitSetupScreen()
{
    // Qt would end the connection in the QObject destructor too, but this class's members are
    // destroyed before that. Ending it here keeps a late change from reaching notesChanged() on a
    // half-destroyed screen. Without a model there is no connection and the call does nothing.
    disconnect(m_notesModelListener);
}

const std::vector<int>& ElectronicKitSetupScreen::notesOf(AssignmentType type) const
{
    // Indexes by the type's value without a search, which is right only while the list keeps the
    // full, ordered form made by the constructor.
    return (*m_notes)[std::size_t(type)].second;
}

std::vector<int>& ElectronicKitSetupScreen::notesRef(AssignmentType type)
{
    return (*m_notes)[std::size_t(type)].second;
}

// In edit mode every part can be tapped. With a pending note, only the parts that still have room
// can. With neither, only the last assigned part can, for its undo; an empty m_lastAssigned equals
// no type, so all parts are then off.
bool ElectronicKitSetupScreen::isPartEnabled(AssignmentType type) const
{
    if (m_edit)
    {
        return true;
    }
    if (m_pendingHit)
    {
        return int(notesOf(type).size()) < kMaximumNotesPerPart;
    }
    return m_lastAssigned == type;
}

void ElectronicKitSetupScreen::notesChanged()
{
    const std::shared_ptr<Note> note = m_notesModel ? m_notesModel->currentNote() : nullptr;
    m_pendingHit = note ? std::optional<int>(int(note->midiNote)) : std::nullopt;
    // Any change of the notes model ends the chance to undo, even if it brings no current note.
    // This also keeps a pending note and an undo from existing together.
    m_lastAssigned.reset();
    refresh();
}

void ElectronicKitSetupScreen::partTapped(AssignmentType type)
{
    if (m_edit)
    {
        QPointer<ElectronicKitSetupScreen> self(this);
        // The dialog gets the current notes and hands back a full list that replaces them. It may
        // answer after the screen has gone, hence the QPointer.
        MidiNoteNumberDialog::show(this, type, notesOf(type),
                                   [self, type](const std::vector<int>& notes)
                                   {
                                       if (self)
                                       {
                                           self->notesRef(type) = notes;
                                           self->refresh();
                                       }
                                   });
        return;
    }
    if (!isPartEnabled(type))
    {
        return;
    }
    // A tap with note 38 pending appends it and makes this part the last assigned one. The next
    // tap lands here, removes the 38 again and leaves no part enabled until another hit comes.
    if (m_lastAssigned == type)
    {
        std::vector<int>& notes = notesRef(type);
        // The list can be empty even after an assignment, because the edit dialog may have cleared
        // it in between; pop_back() on an empty vector is undefined.
        if (!notes.empty())
        {
            notes.pop_back();
        }
        m_lastAssigned.reset();
    }
    else if (m_pendingHit)
    {
        notesRef(type).push_back(*m_pendingHit);
        m_pendingHit.reset();
        m_lastAssigned = type;
    }
    refresh();
}

void ElectronicKitSetupScreen::setEditMode(bool edit)
{
    // Only the mode changes. The pending note and the undo are kept, so they are there again when
    // edit mode ends, unless the notes model has changed meanwhile.
    m_edit = edit;
    refresh();
}

void ElectronicKitSetupScreen::save()
{
    ModelRegistry& models = ModelScope::modelsFor(this);
    auto* sensors = models.get<SensorsModel>();
    // Without a connected device there is no name to save under, so nothing is stored and the page
    // stays open.
    if (!sensors || sensors->items().isEmpty())
    {
        return;
    }
    const QString deviceName = sensors->items().first().name;
    // The work is handed over with the model as its object, not this page, because the page closes
    // below without waiting for the result. A failure is therefore only logged, and the owner is
    // told of the save either way.
    whenFinished(
        sensors, sensors->insertAssignments(*m_notes, models.get<ElectronicDrumKitModel>()), [] {},
        [](std::exception_ptr error)
        {
            try
            {
                std::rethrow_exception(error);
            }
            catch (const std::exception& e)
            {
                qCWarning(midiLearnLog) << "the MIDI setup was not stored:" << e.what();
            }
            catch (...)
            {
                qCWarning(midiLearnLog) << "the MIDI setup was not stored";
            }
        });
    DeviceName saved;
    saved.deviceName = deviceName;
    saved.userDefined = true;
    // Copied to a local because closing may destroy the screen and m_onSaved with it. From the
    // close on, only locals are used.
    const Saved onSaved = m_onSaved;
    // Closed without asking: popped directly, not through the back request.
    KadenzoDialog::close(this);
    if (onSaved)
    {
        onSaved(saved);
    }
}

// Answers true at once, before the user has decided. The page is closed later, from the dialog's
// first callback, and the second one leaves everything as it is.
bool ElectronicKitSetupScreen::handleBackRequest()
{
    QPointer<ElectronicKitSetupScreen> self(this);
    MidiPresetConfirmationDialog::show(
        this,
        [self]
        {
            if (!self)
            {
                return;
            }
            ModelRegistry& models = ModelScope::modelsFor(self);
            // The library plays by the stored rows again.
            if (auto* sensors = models.get<SensorsModel>())
            {
                // As in save(), the model and not the page is the object of this work, since the
                // page is closed right after it starts.
                whenFinished(
                    sensors, sensors->resendAssignments(), [] {},
                    [](std::exception_ptr)
                    { qCWarning(midiLearnLog) << "the stored MIDI setup was not sent"; });
            }
            KadenzoDialog::close(self);
        },
        [] {});
    return true;
}

void ElectronicKitSetupScreen::refresh()
{
    // The casts here and on the next line hold because the constructor stores exactly these types
    // in the two members.
    static_cast<MidiSetupHeader*>(m_header)->setPendingHit(m_pendingHit);
    static_cast<MidiSetupImageButton*>(m_editButton)
        ->setAsset(QStringLiteral("assets/images/general/") +
                   (m_edit ? QStringLiteral("cancel") : QStringLiteral("edit")) +
                   QStringLiteral("-button.png"));
    bool complete = true;
    for (int index = 0; index < kAssignmentTypeCount; ++index)
    {
        const auto type = AssignmentType(index);
        const std::vector<int>& notes = notesOf(type);
        // Save is enabled only when every part has at least one note; a single empty part is
        // enough to keep it off.
        complete = complete && !notes.empty();
        const bool enabled = isPartEnabled(type);
        KadenzoButton* button = m_partButtons[std::size_t(index)];
        button->setButtonEnabled(enabled);
        QString icon;
        // Undo is tested first, so the last assigned part keeps its undo icon in edit mode too,
        // although a tap there opens the dialog.
        if (m_lastAssigned == type)
        {
            icon = QStringLiteral("assets/images/connection/undo.png");
        }
        else if (m_edit)
        {
            icon = QStringLiteral("assets/images/connection/edit.png");
        }
        // The line under the name, while the part holds notes or in edit mode.
        if (notes.empty() && !m_edit)
        {
            // Reached, for example, when an undo has taken a part's only note. `continue` skips
            // just the row; the button's enabled state is already set above.
            button->setBottomRow(nullptr);
            continue;
        }
        auto* row = static_cast<PartNotesRow*>(button->bottomRow());
        // The row is reused while the part keeps one and made anew after it was removed. Only
        // PartNotesRow objects are ever set as bottom rows here, so the cast holds.
        if (!row)
        {
            row = new PartNotesRow;
            button->setBottomRow(row);
        }
        row->set(joinedNotes(notes), icon, enabled);
        // Placed again for the row's new width.
        button->setBottomRow(row);
    }
    m_save->setButtonEnabled(complete);
}

} // namespace kadenzo
