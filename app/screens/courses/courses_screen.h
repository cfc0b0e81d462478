#pragma once

#include "widgets/courses/course_card.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

class QScrollArea;

namespace kadenzo
{

class AppearanceModel;
class CourseModel;
class CoursesApiService;
class KadenzoButton;
class ServerFailureWidget;
class ModelRegistry;
class TabBarModel;

// The Courses tab: the highway/sheet-music switch with the appearance
// button, then one card per course of the catalogue that has chapters
// (without the tutorial course while sheet music is chosen); four pulsing
// placeholders while the catalogue is empty. Asks for the catalogue and the
// glossary once, when the model holds none; when the catalogue cannot be
// had, the page says why above the placeholders, with a "Retry" that asks
// again. UI thread.
class CoursesScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPlaceholders = 4;

    struct Services
    {
        CoursesApiService* api = nullptr;
        // What the cards read to open a course (null: they open nothing).
        CourseContent* content = nullptr;
        // The course page a card opens.
        CourseCard::PageFactory coursePage;
        // The appearance settings page (null: not available).
        std::function<QWidget*()> appearanceScreen;
    };

    CoursesScreen(ModelRegistry& models, Services services, QWidget* parent = nullptr);
    ~CoursesScreen() override;

    // The cards now shown, placeholders included.
    QList<CourseCard*> cards() const;
    KadenzoButton* appearanceButton() const { return m_appearance; }
    ServerFailureWidget* failure() const { return m_failure; }

private:
    // The appearance button's picture, tinted for the look.
    class AppearanceIcon;

    void rebuild();
    void fetchCourses();
    void refreshAppearance();
    void openAppearance();

    ModelRegistry& m_models;
    Services m_services;
    QPointer<CourseModel> m_courses;
    QPointer<TabBarModel> m_tabBar;
    QPointer<AppearanceModel> m_appearanceModel;
    KadenzoButton* m_appearance = nullptr;
    AppearanceIcon* m_icon = nullptr;
    QWidget* m_list = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    ServerFailureWidget* m_failure = nullptr;
    QList<CourseCard*> m_cards;
    QList<std::int64_t> m_shownIds;
};

} // namespace kadenzo
