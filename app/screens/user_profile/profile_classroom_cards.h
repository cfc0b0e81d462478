#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace kadenzo
{

class ClassroomCard;
struct ClassroomServices;
class ModelRegistry;
class ScreenFactory;

// The classroom card of the own profile, one per role. UI thread.
namespace ProfileClassroomCards
{
// "1 student" / "n students"; a missing number counts as 0.
QString studentsText(std::optional<std::int64_t> count);
// "1 invitation" / "n invitations".
QString invitationsText(std::optional<std::int64_t> count);

// "Classroom": the active students and pending invitations; a tap fetches
// the students (not waited for), opens the classroom and runs `changed`
// once it closes.
ClassroomCard* teacherCard(ModelRegistry& models, ScreenFactory& screens, const ClassroomServices& services,
                           std::optional<std::int64_t> activeStudents,
                           std::optional<std::int64_t> invitations, std::function<void()> changed);
// "Homework": a tap loads the own homework (not waited for), opens it and
// empties the homework model once it closes.
ClassroomCard* studentCard(ModelRegistry& models, ScreenFactory& screens);
// "Classroom Invitation" from `teacherName` with "Accept" and "Decline";
// `changed` runs once the answer's request has ended, either way. Decline
// asks first; its dialog closes before the request leaves.
ClassroomCard* invitedCard(ModelRegistry& models, const QString& teacherName, std::function<void()> changed);
} // namespace ProfileClassroomCards

} // namespace kadenzo
