// Update checks against the appcast feed. A check reads the feed, finds its
// newest item and shows its version and link; it never downloads or runs an
// update. The feed address comes from the program's resources, or from the
// setting KADENZO_APPCAST_URL in the environment.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_UPDATE_CHECKER_H
#define KADENZO_UPDATE_CHECKER_H

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

class QNetworkReply;

namespace kadenzo::host
{

struct AppcastItem
{
    QString version;        // the build version the feed compares by
    QString displayVersion; // the version shown to the user
    QUrl link;              // the item's page, or else its download
};

class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

    UpdateChecker(const QUrl& feedUrl, const QString& currentVersion, QObject* parent = nullptr);

    static QUrl ConfiguredFeedUrl();
    // The newest item of an appcast, by version; none when the feed has no
    // usable item or is not XML.
    static std::optional<AppcastItem> NewestItem(const QByteArray& feed);
    // Compares "1.8.3+390"-style versions: numeric parts in order, then the
    // build number after "+".
    static int CompareVersions(const QString& a, const QString& b);

    void Initialise();
    bool IsInitialised() const { return m_initialised; }
    void Cleanup();

    // A manual check; its outcome is shown in a message window unless
    // SetShowsResults(false).
    void CheckWithUi();
    void SetShowsResults(bool shows) { m_showsResults = shows; }
    const QUrl& FeedUrl() const { return m_feedUrl; }

signals:
    // `newest` is empty when the feed could not be read.
    void checkFinished(const std::optional<AppcastItem>& newest, bool updateAvailable);

private:
    void Finish(QNetworkReply* reply);
    void Show(const std::optional<AppcastItem>& newest, bool updateAvailable);

    QNetworkAccessManager m_network;
    QUrl m_feedUrl;
    QString m_currentVersion;
    QPointer<QNetworkReply> m_pending;
    bool m_initialised = false;
    bool m_showsResults = true;
};

} // namespace kadenzo::host

#endif
