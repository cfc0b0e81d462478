/*
 * Draws one course as a card and opens its page, or draws a pulsing placeholder when there is no
 * course. A click, a key or a request flag in the tab bar model leads to openCourse, which looks
 * up the chapters, fetches the course if there are none, and passes them to present. That
 * publishes the chapters, gets the tooltips, builds the page through the factory and pushes it.
 * The picture is requested from the first paint and drawn once it arrives. Asynchronous steps are
 * tied to the card, so they are dropped when it is destroyed.
 */
#include "widgets/courses/course_card.h"

#include "app_localizations.h"
#include "models/state/course_model.h"
#include "models/state/tab_bar_model.h"
#include "services/analytics/courses_analytics.h"
#include "services/api/course_content.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/images/network_image_cache.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/courses/course_progress_widget.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace kadenzo
{

namespace
{
constexpr int kPadding = 16;
constexpr int kLoadingBoxSize = 100;
const QString kChevron = QStringLiteral("assets/images/highway/chevron.png");

// The chevron image turned a quarter clockwise: it points right.
class RightChevron : public QWidget
{
public:
    explicit RightChevron(QWidget* parent)
        : QWidget(parent), m_image(new AssetImageView(kChevron, {12, 8}, this))
    {
        setFixedSize(12, 12);
        // Hidden so that it does not paint itself upright; paintEvent renders it through the
        // turned painter instead.
        m_image->hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Moves the origin to the centre, turns, then steps back by half of the 12 by 8 image.
        // Turned, the image is 8 wide and 12 high and still fits the square.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(90);
        painter.translate(-6, -4);
        // Leaving out the window background flag keeps the area around the arrow transparent.
        m_image->render(&painter, {}, {}, QWidget::DrawChildren);
    }

private:
    AssetImageView* m_image;
};

// The dark box over a card while its chapters are fetched.
class LoadingBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 180));
        painter.drawRoundedRect(rect(), 20, 20);
    }
};
} // namespace

CourseCard::CourseCard(std::optional<Course> course, CourseModel* model, TabBarModel* tabBar,
                       CourseContent* content, PageFactory pages, QWidget* parent)
    : QWidget(parent), m_course(std::move(course)), m_model(model), m_tabBar(tabBar), m_content(content),
      m_pages(std::move(pages))
{
    setObjectName(m_course ? QStringLiteral("courseCard") : QStringLiteral("courseCardPlaceholder"));
    // A placeholder takes no focus, so keyboard navigation skips it.
    setFocusPolicy(m_course ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_course ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumHeight(kPictureHeight + kProgressHeight);
    // The placeholder ends here without title, progress or loading box, so methods that use those
    // must check m_course first. The animation is only set up; showEvent starts it.
    if (!m_course)
    {
        // Forward and back in a second each, while the card is shown.
        m_pulse = new QVariantAnimation(this);
        m_pulse->setDuration(2 * kPulseMs);
        m_pulse->setStartValue(kPulseFrom);
        // The far colour lies at the halfway point and both ends share one colour, so the endless
        // loop has no jump.
        m_pulse->setKeyValueAt(0.5, kPulseTo);
        m_pulse->setEndValue(kPulseFrom);
        m_pulse->setLoopCount(-1);
        connect(m_pulse, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value)
                {
                    m_pulseColour = value.value<QColor>();
                    update();
                });
        return;
    }
    m_title = new StyledLabel(Theme::TextStyle::headlineSmall, this);
    m_title->setColor(Qt::white);
    m_title->setText(m_course->title);
    auto* chevron = new RightChevron(this);
    chevron->setObjectName(QStringLiteral("courseChevron"));
    m_progress = new CourseProgressWidget(*m_course, this);
    m_loadingBox = new LoadingBox(this);
    m_loadingBox->setFixedSize(kLoadingBoxSize, kLoadingBoxSize);
    m_spinner = new KadenzoProgressIndicator(40, std::nullopt, m_loadingBox);
    m_spinner->setDark(true);
    m_spinner->setGeometry((kLoadingBoxSize - 40) / 2, (kLoadingBoxSize - 40) / 2, 40, 40);
    m_loadingBox->hide();
    // A flag raised later is noticed through these signals; one already set when the card is built
    // is picked up by the queued call below.
    if (m_tabBar)
    {
        connect(m_tabBar, &StateModel::changed, this, &CourseCard::serveRequests);
    }
    if (m_model)
    {
        connect(m_model, &StateModel::changed, this, &CourseCard::serveRequests);
    }
    // Served after the card is in its list, never while painting.
    QMetaObject::invokeMethod(this, &CourseCard::serveRequests, Qt::QueuedConnection);
}

CourseCard::~CourseCard() = default;

void CourseCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_pulse)
    {
        return;
    }
    // Resuming continues from the colour where hideEvent paused the pulse; start serves the first
    // showing.
    if (m_pulse->state() == QAbstractAnimation::Paused)
    {
        m_pulse->resume();
    }
    else
    {
        m_pulse->start();
    }
}

void CourseCard::hideEvent(QHideEvent* event)
{
    // A pulse nobody sees would still wake the UI thread every frame.
    if (m_pulse && m_pulse->state() == QAbstractAnimation::Running)
    {
        m_pulse->pause();
    }
    QWidget::hideEvent(event);
}

QString CourseCard::pictureUrl() const
{
    if (!m_course)
    {
        return {};
    }
    // The trailing slash is stripped because the appended path begins with one.
    return appContext().backendUrl().toString(QUrl::StripTrailingSlash) +
           QStringLiteral("/courses/%1/image").arg(m_course->id);
}

QString CourseCard::newsText() const
{
    // Missing news and news made only of blanks both give an empty string, for which paintEvent
    // draws no badge.
    return m_course && m_course->news ? m_course->news->trimmed() : QString();
}

QSize CourseCard::sizeHint() const
{
    return {343, kPictureHeight + kProgressHeight};
}

void CourseCard::serveRequests()
{
    if (!m_course || !m_tabBar)
    {
        return;
    }
    // Every card hears the signal, but only the one that matches takes the request. The flag is
    // cleared before opening, so another change signal does not open the course a second time.
    if (m_tabBar->openGettingStartedCourse && m_course->isTutorial == 1)
    {
        m_tabBar->openGettingStartedCourse = false;
        openCourse();
    }
    if (m_tabBar->openAbsoluteBeginnersCourse && m_course->id == kBeginnersCourseId)
    {
        m_tabBar->openAbsoluteBeginnersCourse = false;
        openCourse();
    }
}

QFuture<void> CourseCard::openCourse()
{
    // With nothing to open, or while a fetch is running, the caller gets a future that is already
    // finished.
    if (!m_course || m_loading || !m_content)
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> done;
    const Course course = *m_course;
    // Shared by all steps of the chain. A failure is told to the user by toast and completes the
    // future normally, so callers do not receive the exception.
    auto failed = [this, done](std::exception_ptr)
    {
        setLoading(false);
        KadenzoToast::showToast(this, localizations(this).offlineChapterTitle());
        done.complete();
    };
    whenFinished(
        this, m_content->getChapters(course),
        [this, course, done, failed](QList<Chapter> chapters)
        {
            // Chapters that are already at hand open the page directly, without showing the
            // loading box.
            if (!chapters.isEmpty())
            {
                present(std::move(chapters), [done] { done.complete(); });
                return;
            }
            // Set only once a fetch is needed; until it is cleared, clicks and keys are refused.
            setLoading(true);
            whenFinished(
                this, m_content->getCourse(course),
                [this, course, done, failed]
                {
                    // The fetch result carries no chapters here, so they are read again. This
                    // second list is presented even if it is empty.
                    whenFinished(
                        this, m_content->getChapters(course),
                        [this, done](QList<Chapter> stored)
                        {
                            // Cleared before the page is opened, so the card is usable again when
                            // the user comes back.
                            setLoading(false);
                            present(std::move(stored), [done] { done.complete(); });
                        },
                        failed);
                },
                failed);
        },
        failed);
    // The card gone: the chain drops, and the future ends unfinished.
    return done.future().onFailed([](const UnfinishedOperation&) {});
}

void CourseCard::present(QList<Chapter> chapters, std::function<void()> done)
{
    // Done before the page is built, because the factory receives only the course and the
    // tooltips, not the chapters. Without a model they go straight to the content object, which
    // openCourse has checked for null.
    if (m_model)
    {
        m_model->updateChapters(chapters);
    }
    else
    {
        m_content->updateChapters(chapters);
    }
    // Recorded before the tooltips are read, so the tap counts even if the page then fails to
    // open.
    CoursesAnalytics::courseTapped(m_course->title, appContext().analytics());
    const Course course = *m_course;
    whenFinished(
        this, m_content->getTooltips(),
        [this, course, done](QList<Tooltip> tooltips)
        {
            // A missing factory and a factory that returns null are handled alike, with a toast.
            QWidget* page = m_pages ? m_pages(course, tooltips) : nullptr;
            if (!page)
            {
                KadenzoToast::showToast(this, localizations(this).genericIssueFormState());
                done();
                return;
            }
            // The navigator takes over the done callback with the page. If the push is refused, it
            // is called here so that the future from openCourse still finishes.
            if (!KadenzoNavigator::push(this, page, PushOptions{}, done))
            {
                done();
            }
        },
        [this, done](std::exception_ptr)
        {
            KadenzoToast::showToast(this, localizations(this).offlineChapterTitle());
            done();
        });
}

void CourseCard::setLoading(bool loading)
{
    m_loading = loading;
    if (m_loadingBox)
    {
        // Raised above the other child widgets, which would otherwise be able to cover it.
        m_loadingBox->setVisible(loading);
        m_loadingBox->raise();
    }
    update();
}

void CourseCard::requestPicture()
{
    // Called on every paint of a card with a course, so these checks keep it to one picture
    // request and one pending wait for headers.
    if (m_pictureRequested || m_awaitingTokenHeaders || !m_course)
    {
        return;
    }
    // The plain area until the headers are read, then the picture: with the
    // token while signed in, without one for a guest.
    if (!appContext().backendTokenHeadersRead(this,
                                              [this]
                                              {
                                                  // The wait mark is cleared first, or the repeated
                                                  // call would return at once.
                                                  m_awaitingTokenHeaders = false;
                                                  requestPicture();
                                              }))
    {
        // Without a backend no wait is recorded, so the next paint asks again.
        m_awaitingTokenHeaders = appContext().backend != nullptr;
        return;
    }
    // Nothing here resets this mark, so a card asks for its picture at most once.
    m_pictureRequested = true;
    const QUrl url(pictureUrl());
    appContext().networkImages->load(
        url, imageRequestHeaders(url, appContext().backendUrl(), appContext().backendTokenHeaders()), this,
        [this](const QImage& image)
        {
            m_picture = image;
            update();
        });
}

void CourseCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_course)
    {
        return;
    }
    const int w = width();
    // Room is kept for three paddings and the 12 pixel chevron. At a width of 343 the title gets
    // 283 and ends at 299, and the chevron starts at 315, one padding further on.
    const int titleHeight = m_title->heightForWidth(w - 3 * kPadding - 12);
    // The bottom edge stays 12 pixels above the end of the picture area, so a title that wraps
    // grows upwards.
    m_title->setGeometry(kPadding, kPictureHeight - 12 - titleHeight, w - 3 * kPadding - 12, titleHeight);
    if (auto* chevron = findChild<QWidget*>(QStringLiteral("courseChevron")))
    {
        // Centres the chevron on the title: for a title 28 high its top is 32 above the picture's
        // end, and its middle 26, the same as the title's.
        chevron->move(w - kPadding - 12, kPictureHeight - 12 - (titleHeight + 12) / 2);
    }
    m_progress->setGeometry(0, kPictureHeight, w, kProgressHeight);
    m_loadingBox->move((w - kLoadingBoxSize) / 2, (height() - kLoadingBoxSize) / 2);
}

void CourseCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // Clips everything this painter draws to the rounded card, so the rectangles below need no
    // corners of their own.
    painter.setClipPath(card);
    const QRectF picture(0, 0, width(), kPictureHeight);
    const QRectF progress(0, kPictureHeight, width(), height() - kPictureHeight);
    if (!m_course)
    {
        painter.fillRect(picture, m_pulseColour);
        QColor faded = m_pulseColour;
        // The lower part follows the same pulse at three quarters of its opacity, which sets it
        // apart from the picture area.
        faded.setAlphaF(0.75);
        painter.fillRect(progress, faded);
        return;
    }
    // Asked for while painting, so a card that is never painted loads no picture.
    requestPicture();
    painter.fillRect(progress, Qt::white);
    painter.fillRect(picture, kPictureBackground);
    if (!m_picture.isNull())
    {
        // Scaled to cover the area, centred.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
        // In an area of 300 by 200, a 400 by 400 picture is scaled to 300 by 300 and starts 50
        // above the area; the clip below cuts off the excess.
        const QRectF target(picture.center().x() - scaled.width() / 2,
                            picture.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
        // Intersecting keeps the rounded corners while holding the picture out of the progress
        // area. Restoring drops only this extra clip.
        painter.save();
        painter.setClipRect(picture, Qt::IntersectClip);
        painter.drawImage(target, m_picture);
        painter.restore();
    }
    // A shade under the title keeps it readable on a light picture.
    QLinearGradient shade(0, kPictureHeight - 64, 0, kPictureHeight);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 120));
    painter.fillRect(QRectF(0, kPictureHeight - 64, width(), 64), shade);
    if (const QString news = newsText(); !news.isEmpty())
    {
        QFont font = Theme::font(Theme::TextStyle::bodySmall, 2);
        const QFontMetricsF metrics(font);
        // Leaves 10 pixels on each side of the text and 4 above and below. The corner radius of
        // half the height gives round ends.
        const QSizeF badge(metrics.horizontalAdvance(news) + 20, metrics.height() + 8);
        // The right edge is fixed one padding from the card's edge, so longer news extends to the
        // left.
        const QRectF box(width() - kPadding - badge.width(), kPadding, badge.width(), badge.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(kNewsColor);
        painter.drawRoundedRect(box, badge.height() / 2, badge.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, news);
    }
    // Darkens what was painted so far; the child widgets are painted afterwards and keep their
    // colours.
    if (m_down)
    {
        painter.fillRect(rect(), QColor(0, 0, 0, 30));
    }
}

void CourseCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_course && !m_loading)
    {
        m_down = true;
        update();
    }
}

void CourseCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a press that this card accepted, which rules out placeholders
    // and cards that were loading.
    if (!m_down)
    {
        return;
    }
    m_down = false;
    update();
    // Dragging off the card before letting go cancels the click.
    if (rect().contains(event->position().toPoint()))
    {
        openCourse();
    }
}

void CourseCard::keyPressEvent(QKeyEvent* event)
{
    // These keys open the course as a click does. While loading, or on a placeholder, they go to
    // the base class like any other key, which lets the parent widget handle them.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        m_course && !m_loading)
    {
        openCourse();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kadenzo
