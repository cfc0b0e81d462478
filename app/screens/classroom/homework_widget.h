#pragma once

#include "models/state/homework_model.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPlainTextEdit;
class QVBoxLayout;
class QVariantAnimation;

namespace kadenzo
{

class CourseContent;
class CourseModel;
class DisclosureIcon;
class PressableText;
class ScreenFactory;
class StyledLabel;

// One homework as a card: "Notes" with the creation time (and, for the
// teacher, the overflow button of its action sheet), the note box, the
// replies with their toggle and the reply field, then the assignments with
// "Add Assignment" (the teacher's active homework) or "No Assignments".
// The teacher's note field saves the note once each time it loses focus; a
// tap anywhere outside it takes the focus. The fields are filled once and
// keep what is typed; `refresh` updates everything else from the homework.
// UI thread.
class HomeworkWidget : public QWidget
{
    Q_OBJECT
public:
    // `content`: what the assignments' chapters open with (null: nothing opens).
    HomeworkWidget(HomeworkModel& model, CourseModel* courses, CourseContent* content, ScreenFactory& screens,
                   HomeworkModel::Homework homework, std::optional<QString> enrollmentId, bool isFirst,
                   QWidget* parent = nullptr);
    ~HomeworkWidget() override;

    const HomeworkModel::Homework& homework() const { return m_homework; }
    bool teacherView() const { return m_enrollmentId.has_value(); }
    void refresh();

    // Parts, null when the card does not show them.
    QWidget* overflowButton() const { return m_overflow; }
    QPlainTextEdit* noteField() const { return m_noteField; }
    StyledLabel* noteText() const { return m_noteText; }
    QWidget* noteSendButton() const { return m_noteSend; }
    PressableText* repliesToggle() const;
    QPlainTextEdit* replyField() const
    {
        return m_replyBox != nullptr && m_replyBox->isVisibleTo(this) ? m_replyField : nullptr;
    }
    QWidget* replySendButton() const { return m_replySend; }
    PressableText* addAssignmentButton() const;
    StyledLabel* noAssignmentsLabel() const;
    QString createdText() const;
    bool repliesExpanded() const { return m_repliesExpanded; }
    // The shown replies' header lines ("You replied Mar 5, 2024 2:30 PM").
    QStringList replyHeaders() const;
    // The overflow button of shown reply `index`; null without one.
    QWidget* replyOverflow(int index) const;

signals:
    // The teacher asks for the assignment picker.
    void addAssignmentRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildNoteBox(QVBoxLayout* column);
    void buildReplyBox(QVBoxLayout* column);
    void rebuildReplies();
    void saveNote();
    void sendReply();
    void toggleReplies();
    void showSendButton(QWidget* button, QVariantAnimation* animation, bool shown);
    bool isOwnReply(const ClassroomNoteResponse& reply) const;

    HomeworkModel& m_model;
    QPointer<CourseModel> m_courses;
    CourseContent* m_content;
    ScreenFactory& m_screens;
    HomeworkModel::Homework m_homework;
    std::optional<QString> m_enrollmentId;
    bool m_repliesExpanded = false;
    bool m_noteFocused = false;
    bool m_replyFocused = false;

    StyledLabel* m_created = nullptr;
    QWidget* m_overflow = nullptr;
    QPlainTextEdit* m_noteField = nullptr;
    StyledLabel* m_noteText = nullptr;
    QWidget* m_noteSend = nullptr;
    QVariantAnimation* m_noteSendAnimation = nullptr;
    QWidget* m_toggleRow = nullptr;
    PressableText* m_toggleText = nullptr;
    DisclosureIcon* m_toggleIcon = nullptr;
    QWidget* m_replies = nullptr;
    QWidget* m_replyBox = nullptr;
    QPlainTextEdit* m_replyField = nullptr;
    QWidget* m_replySend = nullptr;
    QVariantAnimation* m_replySendAnimation = nullptr;
    QWidget* m_addRow = nullptr;
    PressableText* m_addText = nullptr;
    StyledLabel* m_noAssignments = nullptr;
    QList<QWidget*> m_replyOverflows;
    QStringList m_replyHeaders;
};

} // namespace kadenzo
