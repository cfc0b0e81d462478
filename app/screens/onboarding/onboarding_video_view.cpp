#include "screens/onboarding/onboarding_video_view.h"

#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop.h"
#include "services/storage/media_cache_root.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(onboardingVideoLog, "kadenzo.video")
// The still shown until the first frame: "<clip>-poster.jpg" beside a clip
// on disk, else nothing.
QString posterPath(const QUrl& clip)
{
    if (!clip.isLocalFile())
    {
        return {};
    }
    QString path = clip.toLocalFile();
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= path.lastIndexOf(QLatin1Char('/')))
    {
        return {};
    }
    path.truncate(dot);
    return path + QStringLiteral("-poster.jpg");
}

// An address as it may be logged: no user, password or query.
QString shown(const QUrl& address)
{
    return address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toDisplayString();
}

} // namespace

OnboardingVideoView::OnboardingVideoView(Fit fit, QWidget* parent)
    : OnboardingVideoView(fit, systemClock(), parent)
{
}

OnboardingVideoView::OnboardingVideoView(Fit fit, Clock& clock, QWidget* parent)
    : OnboardingVideoView(fit, clock, hostDownload(), parent)
{
}

OnboardingVideoView::OnboardingVideoView(Fit fit, Clock& clock, Download download, QWidget* parent)
    : QWidget(parent), m_fit(fit), m_player(new QMediaPlayer(this)), m_sink(new QVideoSink(this)),
      m_download(std::move(download)), m_frameWatch(clock)
{
    setObjectName(QStringLiteral("OnboardingVideoView"));
    setAttribute(Qt::WA_Hover);
    m_player->setVideoSink(m_sink);
    m_player->setLoops(QMediaPlayer::Infinite);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &OnboardingVideoView::takeFrame);
    // A clip that fails turns the waiting area black.
    connect(m_player, &QMediaPlayer::errorOccurred, this, qOverload<>(&QWidget::update));
}

OnboardingVideoView::~OnboardingVideoView()
{
    // The player may still hand the sink a last frame while it goes; by then
    // this view is only a QWidget, so nothing may reach it any more.
    disconnect(m_sink, nullptr, this, nullptr);
    disconnect(m_player, nullptr, this, nullptr);
    m_frameWatch.clear();
    m_player->stop();
    delete m_player;
    m_player = nullptr;
}

QUrl OnboardingVideoView::resolve(const QString& address)
{
    static const QString scheme = QStringLiteral("asset://");
    if (address.startsWith(scheme))
    {
        return QUrl::fromLocalFile(appContext().assetsPath + QLatin1Char('/') + address.mid(scheme.size()));
    }
    return QUrl(address);
}

void OnboardingVideoView::initializeEngine()
{
    // Qt's own FFmpeg back end, unless the user chose another: the GStreamer
    // one first scans every plugin of the system into a registry of the
    // user's, seconds on a fresh profile before the first screen can show.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
    {
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
    // The first player of the process loads the platform's media integration.
    QMediaPlayer player;
    player.setLoops(QMediaPlayer::Infinite);
}

OnboardingVideoView::Download OnboardingVideoView::hostDownload()
{
    return [](const QUrl& address, const QString& destination, qint64 maxBytes)
    {
        KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr;
        if (!sender)
        {
            return QtFuture::makeReadyFuture(false); // no bridge: nothing downloaded
        }
        return sender->downloadFileOnPlatform(address.toString(QUrl::FullyEncoded), QString(), destination,
                                              maxBytes);
    };
}

QString OnboardingVideoView::downloadPath(const QString& cacheRoot, const QUrl& address)
{
    // Named by the address, so that no address can name a path of its own;
    // the clip's own extension (letters and digits) is kept for the player.
    static const QRegularExpression extension(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{1,8}")));
    const QString suffix = QFileInfo(address.path()).suffix();
    const QByteArray name =
        QCryptographicHash::hash(address.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    QString path = cacheRoot + QStringLiteral("/onboarding/") + QString::fromLatin1(name);
    if (extension.match(suffix).hasMatch())
    {
        path += QLatin1Char('.') + suffix;
    }
    return path;
}

void OnboardingVideoView::open(const QString& address)
{
    const QUrl url = resolve(address);
    // The clip's first picture, drawn beside it, shows from the first frame
    // of the page until the player's own frames come (the media back end
    // takes a second or more to start).
    const QString poster = posterPath(url);
    if (!poster.isEmpty() && QFileInfo::exists(poster))
    {
        m_image.load(poster);
        update();
    }
    const int opening = ++m_opening;
    m_downloading = false;
    m_downloadFailed = false;
    QTimer::singleShot(0, this,
                       [this, url, opening]
                       {
                           if (opening != m_opening)
                           {
                               return;
                           }
                           m_restarts = 0;
                           m_restartsAfterPicture = 0;
                           // The media back end may open a network address on
                           // the UI thread, blocking it while it connects, and
                           // report nothing when it is refused: it only ever
                           // gets a file.
                           if (url.isLocalFile())
                           {
                               startPlayer(url);
                           }
                           else
                           {
                               download(url);
                           }
                           update();
                       });
}

void OnboardingVideoView::download(const QUrl& address)
{
    m_downloading = true;
    const int opening = m_opening;
    auto failed = [this, address, opening](std::exception_ptr)
    {
        if (opening == m_opening)
        {
            downloadFailed(address, QStringLiteral("it could not be asked for"));
        }
    };
    // The cache folder is made on the pool, as all file work is.
    whenFinished(
        this,
        QtConcurrent::run(
            [address]
            {
                const QString root = mediaCacheRoot();
                if (root.isEmpty())
                {
                    return QString();
                }
                const QString path = downloadPath(root, address);
                return QDir().mkpath(QFileInfo(path).path()) ? path : QString();
            }),
        [this, address, opening, failed](const QString& destination)
        {
            if (opening != m_opening)
            {
                return;
            }
            if (destination.isEmpty())
            {
                downloadFailed(address, QStringLiteral("there is no media cache folder"));
                return;
            }
            whenFinished(
                this, m_download(address, destination, kMaxDownloadBytes),
                [this, address, destination, opening](bool whole)
                {
                    if (opening != m_opening)
                    {
                        return;
                    }
                    if (!whole)
                    {
                        downloadFailed(address, QStringLiteral("the whole clip did not come"));
                        return;
                    }
                    m_downloading = false;
                    startPlayer(QUrl::fromLocalFile(destination));
                    update();
                },
                failed);
        },
        failed);
}

void OnboardingVideoView::downloadFailed(const QUrl& address, const QString& reason)
{
    qCWarning(onboardingVideoLog).noquote() << "the video" << shown(address) << "cannot be shown:" << reason;
    m_downloading = false;
    m_downloadFailed = true;
    m_watching = false;
    m_frameWatch.clear();
    update();
}

void OnboardingVideoView::startPlayer(const QUrl& file)
{
    m_player->setSource(file);
    m_player->setLoops(QMediaPlayer::Infinite);
    play();
}

bool OnboardingVideoView::failed() const
{
    return m_downloadFailed || m_player->error() != QMediaPlayer::NoError;
}

void OnboardingVideoView::play()
{
    m_framesAtStart = m_frames;
    m_player->play();
    watchFrames();
}

std::chrono::milliseconds OnboardingVideoView::frameWait() const
{
    std::chrono::milliseconds wait = kLocalFrameWait;
    for (int doubling = 0; doubling < m_restartsAfterPicture && wait < kLongestFrameWait; ++doubling)
    {
        wait *= 2;
    }
    return std::min(wait, kLongestFrameWait);
}

void OnboardingVideoView::watchFrames()
{
    m_frameWatch.clear();
    m_watching = true;
    m_frameWatch.start(frameWait(), [this] { checkFrameArrived(); });
}

void OnboardingVideoView::checkFrameArrived()
{
    m_watching = false;
    // Paused by the learner or ended in an error: nothing to mend. (A moving
    // start has ended the wait already.)
    if (m_player->playbackState() != QMediaPlayer::PlayingState)
    {
        return;
    }
    restartStalled();
}

void OnboardingVideoView::restartStalled()
{
    if (!mayRestart())
    {
        qCWarning(onboardingVideoLog)
            << "the video" << m_player->source().toString() << "shows no picture after" << m_restarts
            << "restarts; it is left as it is";
        return;
    }
    // The back end has shown this clip, so it can play it: a start that
    // stalls after that is restarted without end, each time after a longer
    // wait, which a merely slow machine outlasts.
    if (m_frames > 0)
    {
        ++m_restartsAfterPicture;
    }
    ++m_restarts;
    m_player->stop();
    play();
}

bool OnboardingVideoView::paused() const
{
    return m_player->playbackState() != QMediaPlayer::PlayingState;
}

void OnboardingVideoView::togglePause()
{
    if (m_downloading || m_downloadFailed)
    {
        // Nothing to play yet, or ever.
        return;
    }
    if (paused())
    {
        if (!moving() && mayRestart())
        {
            // Paused before the clip moved: wait for its frames again.
            play();
        }
        else
        {
            m_player->play();
        }
    }
    else
    {
        m_player->pause();
    }
    update();
}

void OnboardingVideoView::takeFrame(const QVideoFrame& frame)
{
    if (m_frameFilter && !m_frameFilter(frame))
    {
        return;
    }
    const QImage image = frame.toImage();
    if (image.isNull())
    {
        return;
    }
    m_image = image;
    ++m_frames;
    if (m_watching)
    {
        // A single frame is not enough: a back end shows the clip's first
        // picture before it plays, also when its video surface then fails to
        // start. Any frame shows the back end at work, though, if slowly, and
        // the wait runs anew from it.
        if (moving())
        {
            m_watching = false;
            m_frameWatch.clear();
        }
        else
        {
            watchFrames();
        }
    }
    update();
    emit frameShown();
}

QRectF OnboardingVideoView::controlRect() const
{
    return QRectF(width() / 2.0 - 28, height() / 2.0 - 28, 56, 56);
}

void OnboardingVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Until the player's first frame (a second or more while the media back
    // end starts) the area is a quiet light grey, the tone of the clips'
    // backdrop, never a black box.
    // The clip's poster, when there is one, shows on the same light grey.
    const bool waiting = m_frames == 0 && !failed();
    painter.fillRect(rect(), waiting ? QColor::fromRgba(kWaitingFill) : QColor(Qt::black));
    if (!m_image.isNull())
    {
        const QSizeF picture = m_image.size();
        const double sx = width() / picture.width();
        const double sy = height() / picture.height();
        const double scale = m_fit == Fit::contain ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF size = picture * scale;
        QRectF target(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
        // A bar narrower than a pixel would show as a dark line down the
        // clip's edges: the picture reaches the edge instead.
        const QRectF area = rect();
        if (target.left() > area.left() && target.left() - area.left() < 1.0)
        {
            target.setLeft(area.left());
        }
        if (target.right() < area.right() && area.right() - target.right() < 1.0)
        {
            target.setRight(area.right());
        }
        if (target.top() > area.top() && target.top() - area.top() < 1.0)
        {
            target.setTop(area.top());
        }
        if (target.bottom() < area.bottom() && area.bottom() - target.bottom() < 1.0)
        {
            target.setBottom(area.bottom());
        }
        painter.setClipRect(area);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(target, m_image);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    if (m_hovered)
    {
        const QRectF control = controlRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(control);
        painter.setBrush(Qt::white);
        const QPointF c = control.center();
        if (paused())
        {
            QPainterPath triangle;
            triangle.moveTo(c + QPointF(-7, -11));
            triangle.lineTo(c + QPointF(12, 0));
            triangle.lineTo(c + QPointF(-7, 11));
            triangle.closeSubpath();
            painter.drawPath(triangle);
        }
        else
        {
            painter.drawRoundedRect(QRectF(c.x() - 9, c.y() - 10, 6, 20), 1.5, 1.5);
            painter.drawRoundedRect(QRectF(c.x() + 3, c.y() - 10, 6, 20), 1.5, 1.5);
        }
    }
}

void OnboardingVideoView::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void OnboardingVideoView::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void OnboardingVideoView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_hovered && controlRect().contains(event->position()))
    {
        togglePause();
    }
}

} // namespace kadenzo
