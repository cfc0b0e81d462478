#pragma once

#include "models/database/chapter.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace kadenzo
{

// A picture of the backend (a chapter's album art) filling the widget,
// stretched, with corners of `radius`. It comes from the network-image
// cache, requested with the token headers of the app context's backend when
// it lies on the API's own origin (none go elsewhere; a guest's have none).
// Before the backend has read its token headers, and until the picture is
// there or when it cannot be loaded, the widget is a plain light-grey box;
// asked before the headers are read, it asks the cache once they are.
// UI thread.
class CoverArtImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kChapterRadius = 8.0;

    CoverArtImage(const QString& url, double radius, QWidget* parent = nullptr);
    // The chapter's album art under the environment in force.
    explicit CoverArtImage(const Chapter& chapter, QWidget* parent = nullptr);
    ~CoverArtImage() override;

    QString url() const { return m_url; }
    double radius() const { return m_radius; }
    // The picture shown; null while the plain box is.
    const QImage& image() const { return m_image; }
    bool requested() const { return m_requested; }

    // Asks the cache for the picture, now or once the backend's token
    // headers are read (a painted widget asks by itself).
    void request();
    // Draws what the widget shows into `box` (used by views that draw the
    // picture themselves).
    void paintArt(QPainter& painter, const QRectF& box) const;

    // The album art's address of a chapter under the environment in force.
    static QString chapterUrl(const Chapter& chapter);
signals:
    // The picture arrived (or turned out not to load).
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_url;
    double m_radius;
    QImage m_image;
    bool m_requested = false;
    bool m_awaitingTokenHeaders = false;
};

} // namespace kadenzo
