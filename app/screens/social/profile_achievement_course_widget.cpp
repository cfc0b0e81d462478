/*
 * Shows one card per course for the chosen kind of reward, or a spinner while the list is awaited.
 * build() decides whether the list is already on the user record or must be asked for, and
 * showCourses() then rebuilds the contents from scratch. A change of kind goes through build(); a
 * change of width goes straight to showCourses(), because the cards are made for a given width.
 * courseCard() fills a single card according to the kind.
 */
#include "screens/social/profile_achievement_course_widget.h"

#include "models/state/course_model.h"
#include "screens/social/profile_achievement_drum_head_widget.h"
#include "screens/social/profile_achievement_tension_rod_widget.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/styles/theme.h"
#include "widgets/courses/drum_keys_widget.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

// The same colour is written as #C8A900 in the style sheet of courseCard(), so a change has to be
// made in both places.
const QColor ProfileAchievementCourseWidget::kGold{0xC8, 0xA9, 0x00};

ProfileAchievementCourseWidget::ProfileAchievementCourseWidget(ProfileRef user, ProfileAchievementType type,
                                                               CourseModel* courses, Clock* clock,
                                                               QWidget* parent)
    : QWidget(parent), m_user(std::move(user)), m_type(type), m_courses(courses),
      m_clock(clockOrSystem(clock))
{
    setObjectName(QStringLiteral("achievementCourses"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(16);
    build();
}

void ProfileAchievementCourseWidget::setType(ProfileAchievementType type)
{
    m_type = type;
    build();
}

void ProfileAchievementCourseWidget::build()
{
    if (!m_user)
    {
        return;
    }
    // With the list already on the record the cards appear at once and nothing is asked.
    if (m_user->achievements)
    {
        m_loading = false;
        showCourses();
        return;
    }
    // Set before showCourses(), which reads it to choose the spinner over the cards.
    m_loading = true;
    showCourses();
    // The course model asks once per record for every widget of it.
    whenFinished(
        this,
        m_courses ? m_courses->profileAchievementsOf(m_user)
                  : failedFuture<QList<ProfileCourseAchievements>>(
                        std::make_exception_ptr(std::logic_error("no course model"))),
        [this](const QList<ProfileCourseAchievements>&)
        {
            // The answer's own argument is not used, because showCourses() reads the list from the
            // user record. It also reads m_type at this moment, so if the kind was changed during
            // the wait, the latest choice is shown.
            m_loading = false;
            showCourses();
        },
        // The spinner stays; the next build asks again.
        [](std::exception_ptr) {});
}

void ProfileAchievementCourseWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Making cards can change this widget's height, so the test looks at the width alone;
    // otherwise a rebuild could set off the next one. A difference of one pixel is let pass.
    if (!m_loading && std::abs(width() - m_shownWidth) > 1)
    {
        showCourses();
    }
}

void ProfileAchievementCourseWidget::showCourses()
{
    // Deleting a widget also takes its item out of the layout, so the loop below is left with the
    // remaining items such as the stretch. takeAt() hands over ownership, hence the delete.
    qDeleteAll(m_cards);
    m_cards.clear();
    delete m_spinner;
    m_spinner = nullptr;
    while (QLayoutItem* item = m_column->takeAt(0))
    {
        delete item;
    }
    if (m_loading || !m_user->achievements)
    {
        auto* box = new QWidget(this);
        box->setFixedHeight(100);
        auto* center = new QVBoxLayout(box);
        center->addWidget(new KadenzoProgressIndicator(24), 0, Qt::AlignCenter);
        box->setObjectName(QStringLiteral("achievementsSpinner"));
        m_spinner = box;
        m_column->addWidget(box);
        m_column->addStretch(1);
        // A child made after its parent is on screen starts out hidden, so it is shown explicitly;
        // the cards below need the same.
        box->show();
        return;
    }
    m_shownWidth = width();
    // Takes off 32 for this widget's side margins and 32 for those of the card, with a floor of
    // 100. A width of 400 leaves 336; a width of 150 would leave 86 and is raised to 100.
    const double inner = std::max(100, width() - 32 - 32);
    // The const view keeps the loop from detaching the shared list, which would copy it.
    for (const ProfileCourseAchievements& course : std::as_const(*m_user->achievements))
    {
        QWidget* card = courseCard(course, inner);
        m_cards.append(card);
        m_column->addWidget(card);
        card->show();
    }
    // Takes up spare height, so that the cards stay together at the top.
    m_column->addStretch(1);
}

// The width is the room inside the card's margins and matters for the tension rod rows; the other
// kinds do not use it. The card is returned without being placed in a layout, which the caller
// does.
QWidget* ProfileAchievementCourseWidget::courseCard(const ProfileCourseAchievements& course, double width)
{
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("achievementCourseCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // Gold needs both the drum key kind and at least three keys, so the same course has a plain
    // border under the other kinds.
    const bool gold = m_type == ProfileAchievementType::drumKeys && course.drumKeys >= 3;
    card->setProperty("goldBorder", gold);
    // The selector names the card's object name, which keeps background and border from spreading
    // to the widgets inside it.
    card->setStyleSheet(
        gold ? QStringLiteral("#achievementCourseCard { background: #F8F8F8; border-radius: 16px;"
                              " border: 3px solid #C8A900; }")
             : QStringLiteral("#achievementCourseCard { background: #F8F8F8; border-radius: 16px;"
                              " border: 1px solid #DBDBDB; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setObjectName(QStringLiteral("achievementCourseTitle"));
    title->setText(course.title);
    title->setColor(Theme::darkText);

    // Drum keys have a layout of their own, with the title centred below the keys and no count, so
    // this branch returns before the header is built.
    if (m_type == ProfileAchievementType::drumKeys)
    {
        DrumKeysConfig keys;
        keys.earnedKeys = int(course.drumKeys);
        keys.alignment = DrumKeysAlignment::centre;
        keys.keyWidth = 57;
        keys.keyHeight = 90;
        auto* row = new DrumKeysWidget(keys);
        row->setObjectName(QStringLiteral("achievementDrumKeys"));
        column->addWidget(row, 0, Qt::AlignHCenter);
        title->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        return card;
    }

    auto* header = new QHBoxLayout();
    header->addWidget(title, 1);
    auto* count = new StyledLabel(Theme::TextStyle::titleSmall);
    count->setObjectName(QStringLiteral("achievementCourseCount"));
    count->setText(m_type == ProfileAchievementType::tensionRods ? course.tensionRods : course.drumHeads);
    count->setColor(Theme::text);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(count);
    column->addLayout(header);

    if (m_type == ProfileAchievementType::tensionRods)
    {
        // Counts the rows shown, not the chapters. Chapters with 3, 0 and 2 basic rods give two
        // rows at positions 0 and 1.
        int position = 0;
        for (const ProfileChapterAchievements& chapter : course.chapters)
        {
            if (chapter.basicTensionRods > 0)
            {
                column->addWidget(
                    new ProfileAchievementTensionRodWidget(chapter, position++, width, m_clock));
            }
        }
        return card;
    }
    QList<ProfileChapterAchievements> heads;
    for (const ProfileChapterAchievements& chapter : course.chapters)
    {
        if (chapter.drumHead)
        {
            heads.append(chapter);
        }
    }
    // Without an earned head the card keeps just its header, rather than an empty grid and the
    // spacing around it.
    if (!heads.isEmpty())
    {
        column->addWidget(new ProfileAchievementDrumHeadWidget(heads));
    }
    return card;
}

} // namespace kadenzo
