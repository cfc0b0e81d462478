/*
 * Puts a segmented control above a scrolling list of course rewards, inside a page scaffold with a
 * title. The chosen kind is kept by the courses widget, not by the screen: selectedType() reads it
 * there, and selectType() writes it to the control and the widget together. The constructor builds
 * the control, then the list, then the scaffold around both.
 */
#include "screens/social/profile_achievement_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "screens/social/profile_achievement_course_widget.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kadenzo
{

ProfileAchievementScreen::ProfileAchievementScreen(ProfileRef user, CourseModel* courses, Clock* clock,
                                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProfileAchievementScreen"));
    // A model passed in wins over the registry's. With neither, `courses` stays null and goes on
    // to the widget as null.
    if (!courses && appContext().models)
    {
        courses = appContext().models->get<CourseModel>();
    }
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    std::vector<ControlItem> items;
    // The order must match the enum, because the control's callback casts the tab index straight
    // to the type: index 1 becomes drumHeads.
    for (ProfileAchievementType type : {ProfileAchievementType::tensionRods,
                                        ProfileAchievementType::drumHeads, ProfileAchievementType::drumKeys})
    {
        items.emplace_back(achievementTitle(type));
    }
    m_tabs = new KadenzoSegmentedControl(std::move(items), 0,
                                         [this](int index) { selectType(ProfileAchievementType(index)); });
    m_tabs->setObjectName(QStringLiteral("achievementTabs"));
    auto* tabsRow = new QHBoxLayout();
    tabsRow->setContentsMargins(16, 0, 16, 0);
    tabsRow->addWidget(m_tabs);
    column->addLayout(tabsRow);

    m_courses = new ProfileAchievementCourseWidget(std::move(user), ProfileAchievementType::tensionRods,
                                                   courses, clock);
    m_scroll = transparentScrollArea(m_courses);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);

    PageScaffoldOptions options;
    options.title = AppLocalization::instance().achievementsTitle();
    m_scaffold = new PageScaffold(body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

ProfileAchievementType ProfileAchievementScreen::selectedType() const
{
    return m_courses->type();
}

void ProfileAchievementScreen::selectType(ProfileAchievementType type)
{
    // The control is set here too, so a call from code moves the highlight just as a click does.
    m_tabs->setSelectedIndex(int(type));
    m_courses->setType(type);
    m_scroll->verticalScrollBar()->setValue(0);
}

} // namespace kadenzo
