#pragma once

#include "models/state/homework_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kadenzo
{

class CourseContent;
class CourseModel;
class HomeworkWidget;
class KadenzoSegmentedControl;
class ModelRegistry;
class NoHomeworkWidget;
class PageScaffold;
class ScreenFactory;

// The two tabs of the homework page.
enum class HomeworkListType
{
    active,
    archived,
};

// The homework of one enrolment: the teacher's view of a student's homework
// (with an enrolment id) or the student's own (without). "Active" shows the
// current homework, "Archived" the others, newest first; nothing shows
// while the list loads. The teacher adds homework from the top bar or the
// empty state (asked first while one is active, which is then archived).
// A failed homework request shows the toast. Rebuilt on every change of the
// homework model; the cards keep what is typed in them. UI thread.
class HomeworkScreen : public QWidget
{
    Q_OBJECT
public:
    // `content`: what the assignments' chapters open with (null: nothing opens).
    HomeworkScreen(ModelRegistry& models, ScreenFactory& screens, CourseContent* content,
                   std::optional<QString> enrollmentId, QWidget* parent = nullptr);

    HomeworkListType shownTab() const { return m_tab; }
    void showTab(HomeworkListType tab);
    // The teacher's add action (top bar and empty state).
    void addPressed();

    PageScaffold* scaffold() const { return m_scaffold; }
    QWidget* addButton() const { return m_addButton; }
    KadenzoSegmentedControl* tabs() const { return m_tabs; }
    QList<HomeworkWidget*> cards() const;
    NoHomeworkWidget* emptyState() const;

    static constexpr const char* kAddHomeworkIcon = "assets/images/learn/add-homework.png";

private:
    void rebuild();
    void openPicker();

    HomeworkModel& m_model;
    QPointer<CourseModel> m_courses;
    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    CourseContent* m_content;
    std::optional<QString> m_enrollmentId;
    HomeworkListType m_tab = HomeworkListType::active;
    PageScaffold* m_scaffold;
    QWidget* m_addButton = nullptr;
    KadenzoSegmentedControl* m_tabs;
    QVBoxLayout* m_column;
    QList<QPointer<HomeworkWidget>> m_cards;
    QPointer<NoHomeworkWidget> m_empty;
};

} // namespace kadenzo
