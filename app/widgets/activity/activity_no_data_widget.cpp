/*
 * Fills the list's empty state with a picture, a title, a description and, when one can be found,
 * a card for a suggested course. Picture and texts are set once in the constructor. The suggestion
 * is worked out by suggest(), which runs once at the end of construction and again at each change
 * of the course model, and replaces the card only when the suggested course is a different one.
 */
#include "widgets/activity/activity_no_data_widget.h"

#include "models/classes/activity_rewards.h"
#include "models/state/course_model.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/page/styled_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr QSize kNoDataPictureSize{240, 160};
} // namespace

ActivityNoDataWidget::ActivityNoDataWidget(ActivityNoDataType type,
                                           std::optional<std::int64_t> lastPlayedCourseId,
                                           CourseModel* courses, CourseContent* content,
                                           CourseCard::PageFactory coursePage, QWidget* parent)
    : QWidget(parent), m_lastPlayed(lastPlayedCourseId), m_courses(courses), m_content(content),
      m_coursePage(std::move(coursePage)), m_title(new StyledLabel(Theme::TextStyle::titleLarge, this)),
      m_description(new StyledLabel(Theme::TextStyle::bodyMedium, this))
{
    setObjectName(QStringLiteral("activityNoData"));
    const AppLocalizations& texts = localizations(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(12);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("activityNoDataPicture"));
    const double ratio = devicePixelRatioF() > 1.0 ? devicePixelRatioF() : 2.0;
    const QImage image = loadAssetImage(kPicture, ratio);
    // If the picture cannot be loaded the label stays empty, but the fixed size below still
    // reserves its 240 × 160.
    if (!image.isNull())
    {
        picture->setPixmap(QPixmap::fromImage(image));
    }
    picture->setFixedSize(kNoDataPictureSize);
    // Fits the pixmap to the label, whatever pixel ratio it was loaded for.
    picture->setScaledContents(true);
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    // Any type other than noData gets the missed-streak texts.
    const bool today = type == ActivityNoDataType::noData;
    m_title->setObjectName(QStringLiteral("activityNoDataTitle"));
    m_title->setTextStyle(Theme::TextStyle::titleLarge, 1);
    m_title->setColor(Theme::darkText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setText(today ? texts.activityNoDataTitle() : texts.activityMissedStreakTitle());
    m_description->setObjectName(QStringLiteral("activityNoDataDescription"));
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setText(today ? texts.activityNoDataDescription()
                                 : texts.activityMissedStreakDescription());
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addSpacing(4);
    if (m_courses)
    {
        connect(m_courses, &StateModel::changed, this, &ActivityNoDataWidget::suggest);
    }
    // Covers courses that are already loaded, for which no change signal may follow.
    suggest();
}

ActivityNoDataWidget::~ActivityNoDataWidget() = default;

void ActivityNoDataWidget::suggest()
{
    // Without a course model there is no suggestion, and the last played id is not used.
    const auto course =
        m_courses ? activitySuggestedCourse(m_courses->courses(), m_lastPlayed) : std::optional<Course>();
    // The same id keeps the existing card, so an unrelated change of the model does not rebuild
    // it. With course 7 shown, 7 again returns here, 9 replaces the card, and no suggestion
    // removes it.
    if (m_card && course && m_card->course() && m_card->course()->id == course->id)
    {
        return;
    }
    delete m_card;
    // When no course follows, m_card stays null and the next call starts without a card.
    m_card = nullptr;
    if (course)
    {
        // The tab's one-shot requests belong to the courses list, not to this card.
        m_card = new CourseCard(*course, m_courses, nullptr, m_content, m_coursePage, this);
        // Goes to the end of the column, below the description and the extra spacing of 4.
        layout()->addWidget(m_card);
    }
}

} // namespace kadenzo
