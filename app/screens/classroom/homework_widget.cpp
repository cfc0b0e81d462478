/*
 * Builds one homework card and keeps it current. The constructor creates the parts once, including
 * some that stay hidden, and `refresh` then decides from the homework and `m_repliesExpanded`
 * which of them show, rebuilding the reply items each time. Typed text travels from the fields to
 * the model through `saveNote` and `sendReply`; a reply that could not be sent comes back through
 * the model's `replyNotSent` signal. Focus drives the editing: `eventFilter` watches both fields,
 * slides their send buttons in and out, and saves the note when its field loses focus.
 */
#include "screens/classroom/homework_widget.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/classroom/active_homework_assignments_widget.h"
#include "widgets/classroom/disclosure_icon.h"
#include "widgets/classroom/homework_dialog.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/dialogs/reply_dialog.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace kadenzo
{

namespace
{
// Both the icon's size and the width at which the send button's animation ends.
constexpr int kSendWidth = 32;
constexpr int kSendAnimationMs = 300;

// A borderless text field that grows with its text from `minimumLines`.
QPlainTextEdit* textField(const QString& hint, int minimumLines, QWidget* parent)
{
    auto* field = new QPlainTextEdit(parent);
    field->setFrameShape(QFrame::NoFrame);
    field->setPlaceholderText(hint);
    field->setFont(Theme::font(Theme::TextStyle::bodyLarge));
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Theme::darkText);
    palette.setColor(QPalette::PlaceholderText, HomeworkParts::kHintGrey);
    field->setPalette(palette);
    const int line = QFontMetrics(field->font()).lineSpacing();
    // With a line spacing of 20, a two-line field starts at 2 * 20 + 10 = 50 pixels. Equal minimum
    // and maximum heights fix the size, so the layout can neither stretch nor squeeze it.
    const int minimum = line * minimumLines + 10;
    field->setMinimumHeight(minimum);
    field->setMaximumHeight(minimum);
    QObject::connect(field->document(), &QTextDocument::contentsChanged, field,
                     [field, line, minimum]
                     {
                         // The document of a QPlainTextEdit gives its height in lines, not pixels,
                         // hence the multiplication below. With a spacing of 20, five lines make
                         // 110 pixels, while one line in a two-line field stays at the minimum of
                         // 50.
                         const int lines = int(field->document()->size().height());
                         field->setMaximumHeight(std::max(minimum, lines * line + 10));
                         field->setMinimumHeight(std::max(minimum, lines * line + 10));
                     });
    // Capitals at sentence starts are the input method's business on a desktop.
    field->setInputMethodHints(Qt::ImhNone);
    return field;
}

// The send button beside a field: hidden (0 wide) until the field has focus.
QWidget* sendButton(std::function<void()> action, QWidget* parent)
{
    auto* tap = new TapArea(
        new AssetImageView(QString::fromLatin1(HomeworkParts::kSendButton), QSize(kSendWidth, kSendWidth)),
        std::move(action), parent);
    // Pressing the button must not move the focus by itself: the field keeps it until the code
    // clears it, and losing it is what slides the button away.
    tap->setFocusPolicy(Qt::NoFocus);
    tap->setFixedHeight(kSendWidth);
    tap->setMaximumWidth(0);
    return tap;
}

QVariantAnimation* widthAnimation(QWidget* button)
{
    // The button owns the animation, so both go together. Driving the maximum width lets the row's
    // layout give the freed space back to the text field.
    auto* animation = new QVariantAnimation(button);
    animation->setDuration(kSendAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, button,
                     [button](const QVariant& value) { button->setMaximumWidth(value.toInt()); });
    return animation;
}

StyledLabel* label(Theme::TextStyle style, const QString& text, const QColor& color, QWidget* parent)
{
    auto* shown = new StyledLabel(style, parent);
    shown->setText(text);
    shown->setColor(color);
    return shown;
}

PressableText* blueButton(const QString& text, std::function<void()> action, QWidget* parent)
{
    auto* button = new PressableText(text, parent);
    button->setFont(Theme::font(Theme::TextStyle::bodyLarge, 2));
    button->setColor(Theme::accentBlue);
    button->setAction(std::move(action));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

HomeworkWidget::HomeworkWidget(HomeworkModel& model, CourseModel* courses, CourseContent* content,
                               ScreenFactory& screens, HomeworkModel::Homework homework,
                               std::optional<QString> enrollmentId, bool isFirst, QWidget* parent)
    : QWidget(parent), m_model(model), m_courses(courses), m_content(content), m_screens(screens),
      m_homework(std::move(homework)), m_enrollmentId(std::move(enrollmentId))
{
    setObjectName(QStringLiteral("homeworkCard"));
    auto* column = new QVBoxLayout(this);
    // The margin is fixed at construction: 12 above the first card, 16 above the others. `refresh`
    // does not change it.
    column->setContentsMargins(16, isFirst ? 12 : 16, 16, 16);
    column->setSpacing(10);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(label(Theme::TextStyle::titleLarge, QStringLiteral("Notes"), Theme::darkText, this));
    header->addStretch(1);
    m_created = label(Theme::TextStyle::bodySmall, QString(), Theme::text, this);
    m_created->setObjectName(QStringLiteral("homeworkCreated"));
    header->addWidget(m_created);
    // In the student's view `m_overflow` stays null, which is what `overflowButton` then returns.
    if (teacherView())
    {
        m_overflow = new TapArea(
            new AssetImageView(QString::fromLatin1(HomeworkParts::kOverflowIcon), QSize(22, 6)),
            [this] { HomeworkDialog::show(this, m_model, *m_homework); }, this);
        m_overflow->setObjectName(QStringLiteral("homeworkOverflow"));
        m_overflow->setContentsMargins(6, 10, 0, 10);
        header->addWidget(m_overflow);
    }
    column->addLayout(header);

    // Each part appends itself to `column`, so the order of these calls is the order on the card.
    buildNoteBox(column);

    // The replies' toggle, the replies and the reply field.
    m_toggleRow = new QWidget(this);
    auto* toggle = new QHBoxLayout(m_toggleRow);
    toggle->setContentsMargins(0, 0, 0, 0);
    toggle->setSpacing(6);
    // The text is left empty here because it depends on the number of replies; `refresh` sets it.
    m_toggleText = blueButton(
        QString(), [this] { toggleReplies(); }, m_toggleRow);
    m_toggleText->setObjectName(QStringLiteral("repliesToggle"));
    m_toggleIcon = new DisclosureIcon(false, m_toggleRow);
    toggle->addWidget(m_toggleText);
    toggle->addWidget(m_toggleIcon);
    toggle->addStretch(1);
    column->addWidget(m_toggleRow);
    m_replies = new QWidget(this);
    auto* replies = new QVBoxLayout(m_replies);
    replies->setContentsMargins(0, 0, 0, 0);
    replies->setSpacing(6);
    column->addWidget(m_replies);
    buildReplyBox(column);

    // The assignments.
    column->addSpacing(6);
    column->addWidget(
        label(Theme::TextStyle::titleLarge, QStringLiteral("Assignments"), Theme::darkText, this));
    // This part is given the model and the homework's id rather than the homework, and `refresh`
    // does not touch it.
    column->addWidget(new ActiveHomeworkAssignmentsWidget(m_model, courses, m_content, m_homework->id,
                                                          teacherView(), m_screens, this));
    m_addRow = new QWidget(this);
    auto* add = new QHBoxLayout(m_addRow);
    add->setContentsMargins(0, 4, 0, 0);
    add->setSpacing(8);
    add->addWidget(
        new AssetImageView(QStringLiteral("assets/images/learn/add-button.png"), QSize(20, 20), m_addRow));
    m_addText = blueButton(
        QStringLiteral("Add Assignment"), [this] { emit addAssignmentRequested(); }, m_addRow);
    m_addText->setObjectName(QStringLiteral("addAssignment"));
    add->addWidget(m_addText);
    add->addStretch(1);
    column->addWidget(m_addRow);
    m_noAssignments = label(Theme::TextStyle::bodyLarge, QStringLiteral("No Assignments"), Theme::text, this);
    m_noAssignments->setObjectName(QStringLiteral("noAssignments"));
    column->addWidget(m_noAssignments);

    // `sendReply` empties the field before posting, so a failed reply is put back here. The signal
    // reaches each card connected to the model, hence the check of the id. Text typed in the
    // meantime wins over the returned one, and the replies are expanded so that the field can be
    // seen.
    connect(&m_model, &HomeworkModel::replyNotSent, this,
            [this](std::int64_t homeworkId, const QString& text)
            {
                if (homeworkId != m_homework->id || m_replyField == nullptr)
                {
                    return;
                }
                if (m_replyField->toPlainText().isEmpty())
                {
                    m_replyField->setPlainText(text);
                }
                m_repliesExpanded = true;
                refresh();
            });
    // Comes last because `refresh` uses the parts created above without checking them for null.
    refresh();
}

HomeworkWidget::~HomeworkWidget()
{
    // The card filters the whole application's events while its note field has focus, and it may
    // be destroyed in that state. Removing a filter that is not installed does nothing.
    qApp->removeEventFilter(this);
}

void HomeworkWidget::buildNoteBox(QVBoxLayout* column)
{
    auto* box = new RoundedBox(Qt::white, 10, this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(6);
    const ClassroomNoteResponse* note = m_homework->note ? &*m_homework->note : nullptr;
    // Only the teacher's card of an active homework gets an editable note. `m_noteField` and its
    // send button stay null on other cards, and `m_noteText` stays null on this one.
    if (m_homework->active && teacherView())
    {
        m_noteField = textField(QStringLiteral("Write a note."), 2, box);
        m_noteField->setObjectName(QStringLiteral("noteField"));
        // The field is filled here and not in `refresh`, which would otherwise overwrite a note
        // being typed whenever the model changes.
        m_noteField->setPlainText(note != nullptr ? note->note : QString());
        m_noteField->installEventFilter(this);
        row->addWidget(m_noteField, 1);
        // The action saves nothing itself: clearing the focus makes `eventFilter` save. If the
        // press has already taken the focus away, this call does nothing, so the note is still
        // saved once.
        m_noteSend = sendButton([this] { m_noteField->clearFocus(); }, box);
        m_noteSend->setObjectName(QStringLiteral("noteSend"));
        m_noteSendAnimation = widthAnimation(m_noteSend);
        row->addWidget(m_noteSend, 0, Qt::AlignBottom);
    }
    else
    {
        m_noteText = new StyledLabel(Theme::TextStyle::bodyLarge, box);
        m_noteText->setObjectName(QStringLiteral("noteText"));
        // An active homework without a note shows an empty box, while an archived one shows "No
        // Note" in grey, also when its note exists but is empty.
        if (m_homework->active)
        {
            m_noteText->setText(note != nullptr ? note->note : QString());
            m_noteText->setColor(Theme::darkText);
        }
        else if (note != nullptr && !note->note.isEmpty())
        {
            m_noteText->setText(note->note);
            m_noteText->setColor(Theme::darkText);
        }
        else
        {
            m_noteText->setText(QStringLiteral("No Note"));
            m_noteText->setColor(HomeworkParts::kHintGrey);
        }
        // Keeps the box from collapsing when the text is empty.
        m_noteText->setMinimumHeight(24);
        row->addWidget(m_noteText, 1);
    }
    column->addWidget(box);
}

void HomeworkWidget::buildReplyBox(QVBoxLayout* column)
{
    // Built for archived homework too, where `refresh` keeps it hidden. `m_replyField` is
    // therefore not null once construction is done.
    m_replyBox = new RoundedBox(Qt::white, 10, this);
    auto* row = new QHBoxLayout(m_replyBox);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(6);
    m_replyField = textField(QStringLiteral("Send a reply."), 1, m_replyBox);
    m_replyField->setObjectName(QStringLiteral("replyField"));
    m_replyField->installEventFilter(this);
    row->addWidget(m_replyField, 1);
    m_replySend = sendButton([this] { sendReply(); }, m_replyBox);
    m_replySend->setObjectName(QStringLiteral("replySend"));
    m_replySendAnimation = widthAnimation(m_replySend);
    row->addWidget(m_replySend, 0, Qt::AlignBottom);
    column->addWidget(m_replyBox);
}

PressableText* HomeworkWidget::repliesToggle() const
{
    // `isVisibleTo` asks whether the row would show if the card did, so the answer does not depend
    // on the card being on screen. The two methods below rely on the same rule.
    return m_toggleRow->isVisibleTo(this) ? m_toggleText : nullptr;
}

PressableText* HomeworkWidget::addAssignmentButton() const
{
    return m_addRow->isVisibleTo(this) ? m_addText : nullptr;
}

StyledLabel* HomeworkWidget::noAssignmentsLabel() const
{
    return m_noAssignments->isVisibleTo(this) ? m_noAssignments : nullptr;
}

QString HomeworkWidget::createdText() const
{
    return m_created->text();
}

QStringList HomeworkWidget::replyHeaders() const
{
    return m_repliesExpanded ? m_replyHeaders : QStringList();
}

QWidget* HomeworkWidget::replyOverflow(int index) const
{
    // `index` follows the order by date built in `rebuildReplies`. An index out of range gives
    // null, as does a reply without the button.
    return m_replyOverflows.value(index);
}

bool HomeworkWidget::isOwnReply(const ClassroomNoteResponse& reply) const
{
    // `teacherNote` marks who wrote the reply, so the viewer's own replies are those where it
    // matches the view: true for the teacher, false for the student.
    return teacherView() ? reply.teacherNote : !reply.teacherNote;
}

void HomeworkWidget::refresh()
{
    // Reads through the held homework, so a card kept by the screen picks up changes without being
    // handed new data. The text fields are left alone.
    m_created->setText(QStringLiteral("Created ") + HomeworkParts::dateTimeText(m_homework->createdAt));
    const bool active = m_homework->active;
    const ClassroomNoteResponse* note = m_homework->note ? &*m_homework->note : nullptr;
    const qsizetype count = note != nullptr ? note->childrenNotes.size() : 0;
    // The toggle has three states. One reply reads "1 reply" and three read "3 replies", with the
    // arrow, on archived homework as well. A note without replies on active homework offers
    // "Reply" without the arrow. Otherwise there is nothing to open and the row is hidden.
    if (count > 0)
    {
        m_toggleText->setText(QString::number(count) +
                              (count == 1 ? QStringLiteral(" reply") : QStringLiteral(" replies")));
        m_toggleIcon->show();
        m_toggleRow->show();
    }
    else if (note != nullptr && active)
    {
        m_toggleText->setText(QStringLiteral("Reply"));
        m_toggleIcon->hide();
        m_toggleRow->show();
    }
    else
    {
        m_toggleRow->hide();
    }
    m_toggleIcon->setExpanded(m_repliesExpanded);
    rebuildReplies();
    // Replies to archived homework can be read but not added to, so expanding them there does not
    // bring up the field.
    m_replyBox->setVisible(m_repliesExpanded && active);
    const bool canAdd = active && teacherView();
    m_addRow->setVisible(canAdd);
    // The teacher's active card shows the add row instead, even with no assignments yet. The
    // student's card and archived ones show this text when the list is empty.
    m_noAssignments->setVisible(!canAdd && m_homework->assignments.isEmpty());
}

void HomeworkWidget::rebuildReplies()
{
    QLayout* column = m_replies->layout();
    // Removing the direct children is enough, since each reply item owns its labels and button.
    // Deletion is deferred, so a second rebuild may find the same items again; repeating these
    // three calls on them does no harm.
    for (QWidget* old : m_replies->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        column->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_replyOverflows.clear();
    m_replyHeaders.clear();
    const ClassroomNoteResponse* note = m_homework->note ? &*m_homework->note : nullptr;
    // Hidden when there is nothing to list, so the card's column leaves no gap for it.
    m_replies->setVisible(m_repliesExpanded && note != nullptr && !note->childrenNotes.isEmpty());
    if (!m_repliesExpanded || note == nullptr)
    {
        return;
    }
    // Sorts a copy so that the homework's own list keeps its order. The oldest reply comes first,
    // unlike the archived homework on the screen, which starts with the newest.
    QList<ClassroomNoteResponse> sorted = note->childrenNotes;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ClassroomNoteResponse& a, const ClassroomNoteResponse& b)
                     { return a.noteDate < b.noteDate; });
    for (const ClassroomNoteResponse& reply : sorted)
    {
        auto* item = new QWidget(m_replies);
        auto* lines = new QVBoxLayout(item);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        auto* separator = new QWidget(item);
        separator->setFixedHeight(1);
        // A plain widget paints its palette's Window colour only with this set; without it the
        // one-pixel line would not show.
        separator->setAutoFillBackground(true);
        QPalette palette = separator->palette();
        palette.setColor(QPalette::Window, Theme::divider);
        separator->setPalette(palette);
        lines->addWidget(separator);
        auto* top = new QHBoxLayout;
        const bool own = isOwnReply(reply);
        const QString header = (own ? QStringLiteral("You") : reply.name) + QStringLiteral(" replied ") +
                               HomeworkParts::dateTimeText(reply.noteDate);
        m_replyHeaders.append(header);
        top->addWidget(label(Theme::TextStyle::bodySmall, header, Theme::text, item), 1);
        QWidget* overflow = nullptr;
        // The button is offered for the viewer's own replies while the homework is active. A reply
        // with an empty id gets none, because the id is what the dialog works with.
        if (own && m_homework->active && !reply.id.isEmpty())
        {
            // Copied for the callback, because `reply` refers into the local `sorted`, which is
            // gone by the time of the tap.
            const QString id = reply.id;
            overflow = new TapArea(
                new AssetImageView(QString::fromLatin1(HomeworkParts::kOverflowIcon), QSize(22, 6)),
                [this, id] { ReplyDialog::show(this, id); }, item);
            overflow->setObjectName(QStringLiteral("replyOverflow"));
            top->addWidget(overflow);
        }
        // Appended even when null, so that an index means the same reply in `m_replyOverflows` and
        // `m_replyHeaders`.
        m_replyOverflows.append(overflow);
        lines->addLayout(top);
        lines->addWidget(label(Theme::TextStyle::bodyLarge, reply.note, Theme::darkText, item));
        column->addWidget(item);
    }
}

void HomeworkWidget::toggleReplies()
{
    const ClassroomNoteResponse* note = m_homework->note ? &*m_homework->note : nullptr;
    // With no replies yet the toggle reads "Reply" and only opens: a second press puts the cursor
    // back in the field instead of closing it. With replies it switches between open and closed.
    if (note != nullptr && note->childrenNotes.isEmpty())
    {
        // "Reply": open the field and put the cursor in it.
        m_repliesExpanded = true;
        // Must come before `setFocus`, since it shows the reply box and a hidden widget cannot
        // take the focus at once. Gaining the focus then slides the send button in through
        // `eventFilter`.
        refresh();
        m_replyField->setFocus(Qt::MouseFocusReason);
        return;
    }
    m_repliesExpanded = !m_repliesExpanded;
    refresh();
}

void HomeworkWidget::saveNote()
{
    // Reached when the note field loses focus. That field exists only in the teacher's view, where
    // the enrolment id is set, so the empty fallback is not used. The whole text is sent, whether
    // or not it has changed.
    m_model.postNote(m_enrollmentId.value_or(QString()), m_homework->id, m_noteField->toPlainText());
}

void HomeworkWidget::sendReply()
{
    // The text is read before the field is cleared, and the field is cleared before posting, so
    // that the `replyNotSent` handler finds it empty and can put the text back. Clearing the focus
    // hides the send button.
    const QString text = m_replyField->toPlainText();
    m_replyField->clear();
    m_replyField->clearFocus();
    m_model.postReply(m_homework->id, text);
}

void HomeworkWidget::showSendButton(QWidget* button, QVariantAnimation* animation, bool shown)
{
    // Starts from the button's present width, so a change of focus halfway does not make it jump.
    // If the field loses focus when the button is 20 wide, it runs from 20 to 0, again over the
    // full duration.
    animation->stop();
    animation->setStartValue(std::min(button->maximumWidth(), kSendWidth));
    animation->setEndValue(shown ? kSendWidth : 0);
    animation->start();
}

bool HomeworkWidget::eventFilter(QObject* watched, QEvent* event)
{
    // While the application-wide filter is on, the note field's events pass here twice, once
    // through the application and once through the field. `m_noteFocused` lets the first pass act
    // and turns the second into nothing, so losing focus saves the note once.
    if (watched == m_noteField && m_noteField != nullptr)
    {
        if (event->type() == QEvent::FocusIn && !m_noteFocused)
        {
            m_noteFocused = true;
            // Presses on other widgets do not reach a filter set on the field alone. Watching the
            // application covers them, and it is done only while the note is being edited because
            // it sees each event in the program.
            qApp->installEventFilter(this);
            showSendButton(m_noteSend, m_noteSendAnimation, true);
        }
        else if (event->type() == QEvent::FocusOut && m_noteFocused)
        {
            // The flag and the filter are reset before `saveNote`, so the card has already left
            // its editing state if the model reacts at once.
            m_noteFocused = false;
            qApp->removeEventFilter(this);
            showSendButton(m_noteSend, m_noteSendAnimation, false);
            saveNote();
        }
    }
    else if (watched == m_replyField)
    {
        if (event->type() == QEvent::FocusIn && !m_replyFocused)
        {
            m_replyFocused = true;
            showSendButton(m_replySend, m_replySendAnimation, true);
        }
        else if (event->type() == QEvent::FocusOut && m_replyFocused)
        {
            m_replyFocused = false;
            showSendButton(m_replySend, m_replySendAnimation, false);
        }
    }
    else if (m_noteFocused && event->type() == QEvent::MouseButtonPress)
    {
        // A press anywhere outside the note field ends the note's editing.
        auto* target = qobject_cast<QWidget*>(watched);
        // The ancestor test covers the field's viewport, the child that receives the presses
        // inside the text; without it a click to move the cursor would end the editing. Top-level
        // windows are passed over, as are watched objects that are not widgets, for which the cast
        // gives null.
        if (target != nullptr && target->isWindow() == false && target != m_noteField &&
            !m_noteField->isAncestorOf(target))
        {
            m_noteField->clearFocus();
        }
    }
    // The event is not consumed, so a press that ends the editing still works on the button or
    // field it was aimed at.
    return QWidget::eventFilter(watched, event);
}

void HomeworkWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the rounded shape has no outline. The corners outside it stay unpainted and
    // show the page behind.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), 20, 20);
}

} // namespace kadenzo
