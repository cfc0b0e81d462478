/*
 * Shows a clickable strip that leads to a chapter's leaderboard and statistics, or to account
 * creation for a learner who is not verified. rebuild() makes the whole content anew from two
 * inputs, the user model and the optional highscores, whenever one of them changes. The content
 * ignores the mouse, so the widget itself turns a press and release into tap(). For a verified
 * learner tap() makes two requests in sequence and then opens the statistics page, with m_busy
 * keeping further taps out meanwhile.
 */
#include "screens/courses/highscore_chapter_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/user_model.h"
#include "screens/courses/chapter_statistics_screen.h"
#include "services/analytics/courses_analytics.h"
#include "services/api/activity_api_service.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/courses/highscore_widget.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/profile_picture_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <memory>

namespace kadenzo
{

namespace
{
constexpr int kLeader = 52;
constexpr int kLearner = 36;
constexpr int kGroupHeight = 55;
constexpr int kBadgeHeight = 16;

// A small rounded badge with a place.
class PlaceBadge : public QWidget
{
public:
    PlaceBadge(const QString& text, QColor color, QWidget* parent)
        : QWidget(parent), m_text(text), m_color(color)
    {
        setObjectName(QStringLiteral("placeBadge"));
        const QFontMetrics metrics(Theme::font(Theme::TextStyle::labelSmall, 2));
        // At least 20 wide, so that a single digit still gets a pill shape: text 6 wide would need
        // 16 and gets 20, text 25 wide gets 35.
        setFixedSize(std::max(kBadgeHeight + 4, metrics.horizontalAdvance(text) + 10), kBadgeHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // A radius of half the height, 8 here, makes both ends full half circles.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(Qt::white);
        painter.setFont(Theme::font(Theme::TextStyle::labelSmall, 2));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

// A light ring around the leader's picture.
class Ring : public QWidget
{
public:
    explicit Ring(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kLeader, kLeader);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::card, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the outer
        // half of the stroke within the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};
} // namespace

HighscoreChapterWidget::HighscoreChapterWidget(Course course, Chapter chapter, ChapterLevel level,
                                               std::optional<QList<HighscoreEntryResponse>> highscores,
                                               ModelRegistry& models, ActivityApiService& activity,
                                               Clock& clock, ScreenFactory* screens, QWidget* parent)
    : QWidget(parent), m_course(std::move(course)), m_chapter(std::move(chapter)), m_level(level),
      m_highscores(std::move(highscores)), m_activity(activity), m_clock(clock), m_screens(screens),
      m_user(models.get<UserModel>())
{
    setObjectName(QStringLiteral("highscoreChapterWidget"));
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    if (m_user)
    {
        connect(m_user, &StateModel::changed, this, &HighscoreChapterWidget::rebuild);
    }
    rebuild();
}

bool HighscoreChapterWidget::verified() const
{
    // A missing model, a missing user and an unset field all count as not verified.
    return m_user && m_user->user() && m_user->user()->verified.value_or(0) == 1;
}

QString HighscoreChapterWidget::ownPlaceText() const
{
    const QString username =
        m_user && m_user->user() ? m_user->user()->username.value_or(QString()) : QString();
    // Before the highscores or the user are there, the place is worked out from an empty list or
    // an empty name.
    return HighscoreText::ownPlace(m_highscores.value_or(QList<HighscoreEntryResponse>()), username);
}

// No value means the highscores are still loading, which shows the progress ring to a verified
// learner; an empty list means there are none, which shows just the link.
void HighscoreChapterWidget::setHighscores(std::optional<QList<HighscoreEntryResponse>> highscores)
{
    m_highscores = std::move(highscores);
    rebuild();
}

void HighscoreChapterWidget::rebuild()
{
    // Deleting the row destroys all its children at once. The three pointers cleared next point
    // into it and would otherwise dangle, since each build sets only those it needs.
    delete m_row;
    m_indicator = nullptr;
    m_pictures = nullptr;
    m_link = nullptr;
    m_row = new QWidget(this);
    // Without this the labels and pictures would be the mouse targets, and presses on them might
    // not reach the handlers below.
    m_row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // Verified without highscores shows progress. The other branch is reached either unverified or
    // with highscores present, so testing verified() first there makes reading m_highscores valid.
    if (verified() && !m_highscores)
    {
        auto* indicator = new KadenzoProgressIndicator(24, std::nullopt, m_row);
        indicator->setObjectName(QStringLiteral("highscoreProgress"));
        m_indicator = indicator;
        row->addWidget(indicator, 0, Qt::AlignVCenter);
    }
    else
    {
        if (verified() && !m_highscores->isEmpty())
        {
            // The leader, and the learner partly behind on its right.
            auto* group = new QWidget(m_row);
            group->setObjectName(QStringLiteral("highscorePictures"));
            // The badges sit at the group's foot, inside its 55 pixels.
            group->setFixedSize(kLeader + kLearner - 10, kGroupHeight);
            // Siblings created later lie on top, so the order of creation is the stacking order:
            // learner, leader, ring, then the badges. The group is 52 + 36 - 10 = 78 wide; the
            // learner's picture sits at x 42 and y 8, with its left 10 pixels under the leader's.
            auto* learner = new ProfilePictureWidget(m_user->user()->profileThumbnailUrl, kLearner / 2.0, {},
                                                     false, std::nullopt, group);
            learner->move(kLeader - 10, (kLeader - kLearner) / 2);
            auto* leader = new ProfilePictureWidget(m_highscores->first().profile.profileThumbnailUrl,
                                                    kLeader / 2.0, {}, false, std::nullopt, group);
            leader->move(0, 0);
            new Ring(group);
            auto* first = new PlaceBadge(QStringLiteral("1"), Theme::accentBlue, group);
            // A badge 20 wide lands at x (52 - 20) / 2 = 16 and y 55 - 16 = 39, so it reaches 3
            // pixels below the leader's picture.
            first->move((kLeader - first->width()) / 2, kGroupHeight - kBadgeHeight);
            auto* own = new PlaceBadge(ownPlaceText(), Theme::darkText, group);
            own->setObjectName(QStringLiteral("ownPlaceBadge"));
            // Centred under the learner's picture: for a badge 20 wide, 42 + (36 - 20) / 2 = 50.
            own->move(kLeader - 10 + (kLearner - own->width()) / 2, kGroupHeight - kBadgeHeight);
            m_pictures = group;
            row->addWidget(group, 0, Qt::AlignVCenter);
            row->addSpacing(8);
        }
        auto* link = new ElidedLabel(Theme::TextStyle::titleSmall, 0, m_row);
        link->setObjectName(QStringLiteral("viewLeaderboard"));
        link->setText(localizations(this).viewLeaderboard());
        link->setColor(Theme::accentBlue);
        m_link = link;
        row->addWidget(link, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    // The cast relies on the constructor having installed a QHBoxLayout before its first
    // rebuild().
    static_cast<QHBoxLayout*>(layout())->addWidget(m_row);
    m_row->show();
}

void HighscoreChapterWidget::mousePressEvent(QMouseEvent* event)
{
    m_down = event->button() == Qt::LeftButton;
}

void HighscoreChapterWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_down;
    m_down = false;
    // A tap needs the left button pressed here and released within the bounds. Dragging out before
    // the release cancels it, and the press is forgotten either way.
    if (wasDown && rect().contains(event->position().toPoint()))
    {
        tap();
    }
}

void HighscoreChapterWidget::tap()
{
    // Checked at the moment of the tap, so a learner verified since the last one goes straight to
    // the statistics. Without a screen factory, or if it gives no page, the tap does nothing.
    if (!verified())
    {
        QWidget* page = m_screens ? m_screens->createAccountScreen() : nullptr;
        if (!page)
        {
            return;
        }
        PushOptions options;
        options.showModal = true;
        KadenzoNavigator::push(this, page, options);
        return;
    }
    if (m_busy)
    {
        return;
    }
    // Set before the first request and kept while the statistics page is open; the page's closing
    // callback clears it. A second tap in between therefore starts neither new requests nor a
    // second page.
    m_busy = true;
    const int levelIndex = int(m_level);
    // The first answer has to outlive its own handler until the second one arrives, so both
    // handlers share ownership of this object.
    auto tracking = std::make_shared<TrackingChapterResponse>();
    whenFinished(
        this, m_activity.fetchChapterTracking(m_chapter.id, levelIndex),
        [this, tracking, levelIndex](TrackingChapterResponse fetched)
        {
            *tracking = std::move(fetched);
            // The second request starts only once the first has succeeded; an error in either one
            // ends in failed().
            whenFinished(
                this, m_activity.fetchChapterProgress(m_chapter.id, levelIndex),
                [this, tracking](QList<ChapterProgressResponse> progress)
                {
                    // setHighscores() may have taken the list away while the requests ran, and the
                    // page below reads it without a further test.
                    if (!m_highscores)
                    {
                        m_busy = false;
                        return;
                    }
                    if (!isVisible())
                    {
                        return;
                    }
                    CoursesAnalytics::songStatisticsTapped(m_course.title, int(m_chapter.level),
                                                           apiName(m_level), m_chapter.songTitle,
                                                           appContext().analytics());
                    auto* screen = new ChapterStatisticsScreen(*tracking, *m_highscores, std::move(progress),
                                                               m_clock, m_screens);
                    PushOptions options;
                    options.showFormSheetModal = true;
                    options.showModal = true;
                    // The page can be closed after this widget is gone, so the closing callback
                    // goes through a guarded pointer instead of `this`.
                    QPointer<HighscoreChapterWidget> owner(this);
                    if (!KadenzoNavigator::push(this, screen, options,
                                                [owner]
                                                {
                                                    if (owner)
                                                    {
                                                        owner->m_busy = false;
                                                    }
                                                }))
                    {
                        // If the page cannot be pushed, its closing callback is not relied on:
                        // failed() releases the flag and tells the learner.
                        failed();
                    }
                },
                [this](std::exception_ptr) { failed(); });
        },
        [this](std::exception_ptr) { failed(); });
}

void HighscoreChapterWidget::failed()
{
    // Cleared before the visibility test, so the widget accepts taps again even when it is hidden
    // and no toast is shown.
    m_busy = false;
    if (isVisible())
    {
        KadenzoToast::showToast(this, localizations(this).statisticsErrorTitle());
    }
}

} // namespace kadenzo
