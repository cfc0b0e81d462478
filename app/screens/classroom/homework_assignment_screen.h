#pragma once

#include "models/classes/assignment_catalogue.h"
#include "models/responses/classroom_responses.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kadenzo
{

class CourseAssignmentWidget;
class HomeworkModel;
class KadenzoProgressIndicator;
class KadenzoSegmentedControl;
class ModelRegistry;
class PageScaffold;
class PressableText;
class SkillTagFilterModel;
class StyledLabel;

// The assignment picker: the assignable courses of one difficulty tab, each
// with its chapters and their levels as check items that add or remove a
// chapter part of the current homework at once. "Tags" narrows the list to
// chapters with the chosen grooves and fills. The title counts the chosen
// parts ("Assignments (3/15)"). While the catalogue loads (and after a
// failed request, which shows the toast) a progress indicator fills the
// page; a new opening asks again. Closing it empties the tag selection.
// UI thread.
class HomeworkAssignmentScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HomeworkAssignmentScreen(ModelRegistry& models, QWidget* parent = nullptr);
    ~HomeworkAssignmentScreen() override;

    AssignmentDifficulty selectedDifficulty() const { return m_difficulty; }
    void selectDifficulty(AssignmentDifficulty difficulty);
    bool isLoading() const { return m_loading; }

    PageScaffold* scaffold() const { return m_scaffold; }
    QString title() const;
    QWidget* tagsButton() const { return m_tagsButton; }
    KadenzoSegmentedControl* tabs() const { return m_tabs; }
    KadenzoProgressIndicator* progress() const { return m_progress; }
    // The course boxes shown, in order.
    QList<CourseAssignmentWidget*> courseWidgets() const { return m_courseWidgets; }
    // "No courses found with selected tags." while no course passes.
    StyledLabel* emptyText() const;
    // Opens the tag page.
    void openTags();

    // The catalogue as shown (sorted by level); none while it loads.
    const std::optional<QList<CourseAssignmentResponse>>& courses() const { return m_courses; }

    static constexpr const char* kFilterIcon = "assets/images/learn/filter.png";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTitle();
    void rebuildList();
    // The list's view with one view's height of room above and below, in
    // `widget`'s coordinates: chapters reaching into it are shown.
    QRect shownAreaIn(const QWidget* widget) const;
    void updateShown();

    HomeworkModel& m_homework;
    SkillTagFilterModel& m_tags;
    AssignmentDifficulty m_difficulty = AssignmentDifficulty::beginner;
    bool m_loading = true;
    std::optional<QList<CourseAssignmentResponse>> m_courses;
    PageScaffold* m_scaffold;
    QWidget* m_tagsButton;
    KadenzoProgressIndicator* m_progress;
    QWidget* m_content;
    KadenzoSegmentedControl* m_tabs;
    QWidget* m_emptyBox;
    StyledLabel* m_emptyText;
    QVBoxLayout* m_list;
    QWidget* m_view = nullptr;
    QList<CourseAssignmentWidget*> m_courseWidgets;
};

} // namespace kadenzo
