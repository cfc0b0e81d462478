/*
 * Loads the assignable courses once and shows those that match the chosen difficulty and tags. The
 * answer is kept whole in m_courses; its arrival, a tab and a tag change each lead to rebuildList,
 * which filters it again and reuses the course boxes by place. The homework model only drives the
 * count in the title. Scrolling and resizing go down through updateShown, and the boxes ask back
 * through shownAreaIn for the area to fill. Both models must be registered, since the constructor
 * binds references to them.
 */
#include "screens/classroom/homework_assignment_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/homework_model.h"
#include "models/state/skill_tag_filter_model.h"
#include "screens/classroom/course_assignment_widget.h"
#include "screens/classroom/tags_filter_screen.h"
#include "services/api/classroom_api_service.h"
#include "services/async_helpers.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace kadenzo
{

Q_LOGGING_CATEGORY(assignmentPickerLog, "kadenzo.homework")

HomeworkAssignmentScreen::HomeworkAssignmentScreen(ModelRegistry& models, QWidget* parent)
    : QWidget(parent), m_homework(*models.get<HomeworkModel>()), m_tags(*models.get<SkillTagFilterModel>())
{
    setObjectName(QStringLiteral("homeworkAssignmentScreen"));
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    // The indicator and the content share one layout, and the content stays hidden until the
    // courses arrive.
    m_progress = new KadenzoProgressIndicator(40, std::nullopt, body);
    stack->addWidget(m_progress, 1, Qt::AlignCenter);

    m_content = new QWidget(body);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(12);
    // The order of the tabs must follow the values of AssignmentDifficulty, because the index is
    // cast to it here and back in selectDifficulty.
    m_tabs = new KadenzoSegmentedControl(
        {ControlItem(AssignmentCatalogue::label(AssignmentDifficulty::beginner)),
         ControlItem(AssignmentCatalogue::label(AssignmentDifficulty::intermediate)),
         ControlItem(AssignmentCatalogue::label(AssignmentDifficulty::advanced))},
        0, [this](int index) { selectDifficulty(AssignmentDifficulty(index)); }, m_content);
    m_tabs->setObjectName(QStringLiteral("difficultyTabs"));
    column->addWidget(m_tabs);
    m_emptyBox = new RoundedBox(Theme::card, 16, m_content);
    auto* empty = new QVBoxLayout(m_emptyBox);
    empty->setContentsMargins(16, 32, 16, 32);
    m_emptyText = new StyledLabel(Theme::TextStyle::bodyLarge, m_emptyBox);
    m_emptyText->setText(QStringLiteral("No courses found with selected tags."));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setColor(Theme::text);
    empty->addWidget(m_emptyText);
    column->addWidget(m_emptyBox);
    auto* list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 16);
    m_list->setSpacing(12);
    // Stays behind the courses, which are inserted before it, and takes the spare height so that a
    // short list keeps to the top.
    m_list->addStretch(1);
    QScrollArea* scroll = transparentScrollArea(list, m_content);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);
    // A long list shows only the chapters near the view.
    m_view = scroll->viewport();
    // The viewport is watched because its size decides what can be seen, and a resize need not
    // move the scroll bar.
    m_view->installEventFilter(this);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &HomeworkAssignmentScreen::updateShown);
    stack->addWidget(m_content, 1);
    m_content->hide();

    auto* tags = new QWidget;
    auto* tagsRow = new QHBoxLayout(tags);
    tagsRow->setContentsMargins(0, 0, 8, 0);
    tagsRow->setSpacing(6);
    tagsRow->addWidget(new AssetImageView(QString::fromLatin1(kFilterIcon), QSize(20, 20), tags));
    auto* tagsText = new StyledLabel(Theme::TextStyle::titleSmall, tags);
    tagsText->setObjectName(QStringLiteral("tagsText"));
    tagsText->setText(QStringLiteral("Tags"));
    tagsText->setColor(Theme::accentBlue);
    tagsRow->addWidget(tagsText);
    m_tagsButton = new TapArea(tags, [this] { openTags(); });
    m_tagsButton->setObjectName(QStringLiteral("tagsButton"));

    PageScaffoldOptions options;
    options.title = QString();
    options.backgroundColor = Theme::pageBackground;
    options.rightWidget = m_tagsButton;
    // Room for the icon and "Tags" on one line (the bar keeps 16 of it).
    options.rightWidth = 96;
    m_scaffold = new PageScaffold(body, options, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scaffold);

    connect(&m_homework, &HomeworkModel::changed, this, &HomeworkAssignmentScreen::updateTitle);
    connect(&m_tags, &SkillTagFilterModel::changed, this, &HomeworkAssignmentScreen::rebuildList);
    connect(&m_homework, &HomeworkModel::failed, this,
            [this]
            {
                // The homework model is shared through the registry, so a failure can arrive while
                // this page is hidden; it is then not reported here.
                if (isVisible())
                {
                    HomeworkParts::showFailure(this);
                }
            });
    // Needs the scaffold's title label, so it comes after the scaffold is built.
    updateTitle();

    // Asked for after the connections above, so that a change it brings reaches rebuildList.
    m_tags.fetchAllSkillTags();
    ClassroomApiService* api = m_homework.api();
    if (api == nullptr)
    {
        // Without a service nothing is requested, and the page keeps showing the indicator.
        return;
    }
    whenFinished(
        this, api->getAllAvailableAssignments(),
        [this](QList<CourseAssignmentResponse> courses)
        {
            m_loading = false;
            // Has to be set before rebuildList, which does nothing while there are no courses.
            m_courses = AssignmentCatalogue::sortedCourses(std::move(courses));
            m_progress->hide();
            m_content->show();
            rebuildList();
        },
        [this](std::exception_ptr)
        {
            qCWarning(assignmentPickerLog) << "homework: the assignable courses could not be loaded";
            HomeworkParts::showFailure(this);
        });
}

HomeworkAssignmentScreen::~HomeworkAssignmentScreen()
{
    // The tag model comes from the registry and not from this page, so its state would otherwise
    // remain after the page is gone.
    m_tags.reset();
}

QString HomeworkAssignmentScreen::title() const
{
    return m_scaffold->titleLabel() != nullptr ? m_scaffold->titleLabel()->text() : QString();
}

void HomeworkAssignmentScreen::updateTitle()
{
    // No set of chosen parts counts as 0.
    const qsizetype chosen =
        m_homework.chosenChapterPartIds() ? m_homework.chosenChapterPartIds()->size() : 0;
    if (m_scaffold->titleLabel() != nullptr)
    {
        // With 3 parts chosen and a limit of 10 this reads "Assignments (3/10)".
        m_scaffold->titleLabel()->setText(
            QStringLiteral("Assignments (%1/%2)").arg(chosen).arg(m_homework.assignmentLimit()));
    }
}

void HomeworkAssignmentScreen::selectDifficulty(AssignmentDifficulty difficulty)
{
    m_difficulty = difficulty;
    // Keeps the control in step with m_difficulty when the call does not come from a tap on it.
    m_tabs->setSelectedIndex(int(difficulty));
    rebuildList();
}

StyledLabel* HomeworkAssignmentScreen::emptyText() const
{
    // isVisibleTo ignores whether the page itself is on screen. The result is null while courses
    // are listed, and also during loading, when the content around the box is hidden.
    return m_emptyBox->isVisibleTo(this) ? m_emptyText : nullptr;
}

void HomeworkAssignmentScreen::openTags()
{
    PushOptions options;
    options.showModal = true;
    // The filter page works on the same tag model, so a change made there comes back through its
    // changed signal and rebuilds the list behind it.
    KadenzoNavigator::push(this, new TagsFilterScreen(m_tags), options);
}

void HomeworkAssignmentScreen::rebuildList()
{
    // A tab or tag change may come before the courses do. The choice is kept in its member or
    // model and is applied once they arrive.
    if (!m_courses)
    {
        return;
    }
    // The filter compares ids, so the selected tags are reduced to a set of them; it is empty when
    // no tag is selected.
    QSet<std::int64_t> selected;
    for (const SkillTagFilterModel::Tag& tag : m_tags.selectedTags())
    {
        selected.insert(tag->id);
    }
    // Starts from the full list each time, so a course filtered out before returns when the filter
    // is loosened.
    const QList<CourseAssignmentResponse> shown =
        AssignmentCatalogue::filter(*m_courses, m_difficulty, selected);
    // The boxes stay at their places; one given another course closes.
    for (int i = 0; i < shown.size(); ++i)
    {
        // With 3 boxes and 5 courses, boxes 0 to 2 are given their courses anew and two boxes are
        // made. With 3 boxes and 2 courses, the loop below removes the last one.
        if (i < m_courseWidgets.size())
        {
            m_courseWidgets[i]->setCourse(shown[i]);
        }
        else
        {
            auto* course = new CourseAssignmentWidget(
                m_homework, m_tags, shown[i], [this](const QWidget* widget) { return shownAreaIn(widget); });
            // Index i places the box right behind the earlier ones and ahead of the closing
            // stretch.
            m_list->insertWidget(i, course);
            m_courseWidgets.append(course);
        }
    }
    while (m_courseWidgets.size() > shown.size())
    {
        CourseAssignmentWidget* gone = m_courseWidgets.takeLast();
        // deleteLater acts only once control is back in the event loop, so the box is taken out of
        // the layout and hidden now; otherwise it would remain visible until then.
        m_list->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_emptyBox->setVisible(shown.isEmpty());
}

QRect HomeworkAssignmentScreen::shownAreaIn(const QWidget* widget) const
{
    if (!m_view->isAncestorOf(widget))
    {
        // Not in the list yet: it is placed there before it is seen.
        return {};
    }
    const int room = m_view->height();
    // The view's rectangle in the widget's coordinates, with one view height added above and
    // below. For a view 600 high whose top lies 1000 below the widget's top, it spans 1000 to 1600
    // and grows to 400 to 2200, so chapters are ready before they scroll into view.
    return QRect(widget->mapFrom(m_view, QPoint(0, 0)), m_view->size()).adjusted(0, -room, 0, room);
}

void HomeworkAssignmentScreen::updateShown()
{
    for (CourseAssignmentWidget* course : std::as_const(m_courseWidgets))
    {
        course->updateShown();
    }
}

bool HomeworkAssignmentScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
    {
        updateShown();
    }
    // The resize is only observed; the event still takes its normal course.
    return QWidget::eventFilter(watched, event);
}

} // namespace kadenzo
