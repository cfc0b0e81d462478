#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/tooltip.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace kadenzo
{

class CourseContent;
class CourseModel;
class CourseProgressWidget;
class KadenzoProgressIndicator;
class StyledLabel;
class TabBarModel;

// One course of the courses list: its picture (the backend's, asked for
// once the backend's token headers are read, a guest's without a token;
// plain #464646 until it is there) with the news badge, the title and a
// chevron, over the progress row. A click opens the course: its chapters
// are fetched and stored first when none are (a dark box with a spinner
// meanwhile; offline, a toast), then handed to the course model and the
// course page is pushed.
// Without a course it is a placeholder that pulses between two greys and
// opens nothing. Each rebuild serves the first-run guide's one-shot
// requests of the tab model that match its course. UI thread.
class CourseCard : public QWidget
{
    Q_OBJECT

public:
    // The course page for a course and the glossary.
    using PageFactory = std::function<QWidget*(const Course& course, const QList<Tooltip>& tooltips)>;

    static constexpr int kPictureHeight = 144;
    static constexpr int kProgressHeight = 48;
    static constexpr double kRadius = 20.0;
    static constexpr int kPulseMs = 1000;
    static constexpr std::int64_t kBeginnersCourseId = 31;
    static inline const QColor kPulseFrom{0xE3, 0xE3, 0xE3};
    static inline const QColor kPulseTo{0xD8, 0xD8, 0xD8};
    static inline const QColor kPictureBackground{0x46, 0x46, 0x46};
    static inline const QColor kNewsColor{0xFF, 0x7F, 0x00};

    // `model` and `tabBar` may be null (nothing handed over, no requests);
    // `content` reads the chapters and the glossary (null: nothing opens).
    CourseCard(std::optional<Course> course, CourseModel* model, TabBarModel* tabBar, CourseContent* content,
               PageFactory pages, QWidget* parent = nullptr);
    ~CourseCard() override;

    const std::optional<Course>& course() const { return m_course; }
    bool isLoading() const { return m_loading; }
    // The placeholder's colour now.
    QColor pulseColour() const { return m_pulseColour; }
    QString pictureUrl() const;
    QString newsText() const;
    CourseProgressWidget* progress() const { return m_progress; }
    KadenzoProgressIndicator* spinner() const { return m_spinner; }

    // Opens the course as a click does; completes once its page has closed,
    // or when nothing opened (a placeholder, a failure, the card gone).
    QFuture<void> openCourse();
    // Serves the tab model's one-shot requests that match this card's course.
    void serveRequests();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setLoading(bool loading);
    void requestPicture();
    void present(QList<Chapter> chapters, std::function<void()> done);

    std::optional<Course> m_course;
    QPointer<CourseModel> m_model;
    QPointer<TabBarModel> m_tabBar;
    CourseContent* m_content;
    PageFactory m_pages;
    bool m_loading = false;
    bool m_down = false;
    bool m_pictureRequested = false;
    // Asked for its picture before the backend's token headers were read;
    // asks again once they are.
    bool m_awaitingTokenHeaders = false;
    QImage m_picture;
    QColor m_pulseColour = kPulseFrom;
    QVariantAnimation* m_pulse = nullptr;
    StyledLabel* m_title = nullptr;
    CourseProgressWidget* m_progress = nullptr;
    QWidget* m_loadingBox = nullptr;
    KadenzoProgressIndicator* m_spinner = nullptr;
};

} // namespace kadenzo
