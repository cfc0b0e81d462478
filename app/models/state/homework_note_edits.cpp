/*
 * Builds the note and reply records a thread shows while the server has not answered, and finds,
 * takes out and puts back replies in it. The functions keep no state of their own: the caller
 * holds what takeReplies returns and hands it to restoreReplies if the removal fails.
 */
#include "models/state/homework_note_edits.h"

#include <algorithm>

namespace kadenzo
{

ClassroomNoteResponse HomeworkNoteEdits::localNote(const QString& text, const QDateTime& date,
                                                   const std::optional<ClassroomNoteResponse>& replaced)
{
    ClassroomNoteResponse local;
    local.id = replaced ? replaced->id : QString();
    local.note = text;
    local.noteDate = date;
    local.teacherNote = true;
    local.name = QStringLiteral("You");
    local.childrenNotes = replaced ? replaced->childrenNotes : QList<ClassroomNoteResponse>();
    return local;
}

ClassroomNoteResponse HomeworkNoteEdits::localReply(const QString& text, const QDateTime& date)
{
    ClassroomNoteResponse local;
    local.note = text;
    local.noteDate = date;
    local.teacherNote = true;
    local.name = QStringLiteral("You");
    return local;
}

int HomeworkNoteEdits::localReplyIndex(const ClassroomNoteResponse& note, const QString& text,
                                       const QDateTime& date)
{
    for (int i = 0; i < note.childrenNotes.size(); ++i)
    {
        const ClassroomNoteResponse& reply = note.childrenNotes[i];
        // A local reply has no id to go by, so text and date together identify it; of two equal
        // ones the first is found.
        if (reply.id.isEmpty() && reply.note == text && reply.noteDate == date)
        {
            return i;
        }
    }
    return -1;
}

HomeworkNoteEdits::Removed HomeworkNoteEdits::takeReplies(QList<ClassroomNoteResponse>& replies,
                                                          const QString& id)
{
    Removed removed;
    // Going from the back keeps the indexes still to be visited unchanged, so each stored index is
    // the one in the full list. With ids a, b, a and `id` a, index 2 goes first, then 0, and
    // prepend leaves them as 0, 2.
    for (int i = replies.size() - 1; i >= 0; --i)
    {
        if (replies[i].id == id)
        {
            removed.prepend({i, replies.takeAt(i)});
        }
    }
    return removed;
}

void HomeworkNoteEdits::restoreReplies(QList<ClassroomNoteResponse>& replies, const Removed& removed)
{
    // The ascending order matters: putting 0 back first makes index 2 correct again.
    for (const auto& [index, reply] : removed)
    {
        replies.insert(std::min<qsizetype>(index, replies.size()), reply);
    }
}

} // namespace kadenzo
