#pragma once

#include "models/responses/classroom_responses.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <cstdint>

class QWidget;

namespace kadenzo
{

// What the homework views share: their texts, colours and the failure toast.
// UI thread.
namespace HomeworkParts
{
// "Rock Ch.3 - Moderate": the course, the chapter's place and the level.
QString assignmentSubtitle(const HomeworkAssignmentResponse& assignment);
// The chapter's picture under the environment in force.
QString coverArt(std::int64_t courseId, std::int64_t chapterId);
// A date, a blank and the time in the app's language ("Mar 5, 2024 2:30 PM").
QString dateTimeText(const QDateTime& moment);
// Tells that a homework request failed ("Something went wrong").
void showFailure(QWidget* context);

constexpr const char* kFailureText = "Something went wrong";
constexpr const char* kFailureImage = "assets/images/learn/limit-assignments.png";
constexpr const char* kOverflowIcon = "assets/images/config/overflow-icon-horizontal.png";
constexpr const char* kDisclosureIcon = "assets/images/general/disclosure-icon.png";
constexpr const char* kSendButton = "assets/images/learn/send-button.png";
inline const QColor kMarkBlue{0x00, 0x7F, 0xD5};
inline const QColor kHintGrey{0xAC, 0xAC, 0xAC};
inline const QColor kGood{0x2F, 0x84, 0x00};
inline const QColor kBad{0xD5, 0x00, 0x00};
} // namespace HomeworkParts

} // namespace kadenzo
