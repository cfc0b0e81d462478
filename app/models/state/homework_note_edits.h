#pragma once

#include "models/responses/classroom_responses.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kadenzo
{

// The edits a homework's note thread shows before the server has them: the
// teacher's own note and replies (id empty until answered, named "You"), and
// replies taken out while their removal is under way.
class HomeworkNoteEdits
{
public:
    // Replies taken out, each with the index it had.
    using Removed = QList<std::pair<int, ClassroomNoteResponse>>;

    // A note of `text` at `date` in place of `replaced`, keeping its id and
    // its replies.
    static ClassroomNoteResponse localNote(const QString& text, const QDateTime& date,
                                           const std::optional<ClassroomNoteResponse>& replaced);
    static ClassroomNoteResponse localReply(const QString& text, const QDateTime& date);
    // Where a reply of `note` with an empty id, `text` and `date` sits; -1
    // when gone.
    static int localReplyIndex(const ClassroomNoteResponse& note, const QString& text, const QDateTime& date);
    // Takes every reply with `id` out of `replies`.
    static Removed takeReplies(QList<ClassroomNoteResponse>& replies, const QString& id);
    // Puts `removed` back where they were (at the end when the list is shorter now).
    static void restoreReplies(QList<ClassroomNoteResponse>& replies, const Removed& removed);
};

} // namespace kadenzo
