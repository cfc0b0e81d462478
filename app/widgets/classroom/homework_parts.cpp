/*
 * Gives the homework views their shared texts, picture addresses and failure toast, taking the
 * backend address and locale from the app context on each call.
 */
#include "widgets/classroom/homework_parts.h"

#include "services/api/backend_address.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "utils/text/date_format.h"
#include "widgets/feedback/kadenzo_toast.h"

namespace kadenzo::HomeworkParts
{

QString assignmentSubtitle(const HomeworkAssignmentResponse& assignment)
{
    return assignment.courseName + QStringLiteral(" Ch.") + QString::number(assignment.chapterLevel) +
           QStringLiteral(" - ") + assignment.difficulty;
}

QString coverArt(std::int64_t courseId, std::int64_t chapterId)
{
    // Built anew each time, so a string kept by a caller does not follow a later change of the
    // backend address.
    return BackendAddress::coverArt(appContext().backendUrl(), courseId, chapterId);
}

QString dateTimeText(const QDateTime& moment)
{
    // The moment is shown in the device's time zone. Date and time are formatted separately, so
    // the date comes first in every language.
    const QDateTime local = moment.toLocalTime();
    const QString language = languageCodeOf(appContext().locale());
    return formatDateSkeleton(local, QStringLiteral("yMMMd"), language) + QLatin1Char(' ') +
           formatDateSkeleton(local, QStringLiteral("jm"), language);
}

void showFailure(QWidget* context)
{
    KadenzoToast::showToastWithImage(context, QString::fromLatin1(kFailureText),
                                     QString::fromLatin1(kFailureImage));
}

} // namespace kadenzo::HomeworkParts
