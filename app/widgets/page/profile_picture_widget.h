#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace kadenzo
{

class NetworkImageCache;

// The marks that can lie over a user's picture.
enum class ProfilePictureOverlay
{
    block,
    mute,
};

// The asset of an overlay's icon ("assets/images/profile/mute-big-icon.png").
QString profilePictureOverlayAsset(ProfilePictureOverlay overlay);

// The round picture of any user: the picture at `url` from the network image
// cache (asked without the API's token headers, and decoded no larger than
// the circle in device pixels, which is all the widget keeps), twice the
// radius wide and high, fitted and cut to a circle, fading in over 100 ms with the
// placeholder behind it while it loads; without a URL the placeholder alone.
// The overlay veils the circle and shows its icon in white, at full size
// when the radius is above 50 and at half size otherwise. When tappable and
// given a URL, a tap opens the picture's full-window view on a fade page.
// UI thread.
class ProfilePictureWidget : public QWidget
{
    Q_OBJECT
public:
    // `cache` defaults to the context's network image cache (looked up only
    // when there is a URL).
    ProfilePictureWidget(const std::optional<QString>& url, double radius, const QString& heroTag = {},
                         bool tappable = false, std::optional<ProfilePictureOverlay> overlay = std::nullopt,
                         QWidget* parent = nullptr, NetworkImageCache* cache = nullptr);

    const std::optional<QString>& url() const { return m_url; }
    double radius() const { return m_radius; }
    QString heroTag() const { return m_heroTag; }
    bool isTappable() const { return m_tappable && m_url.has_value(); }
    std::optional<ProfilePictureOverlay> overlay() const { return m_overlay; }
    // The loaded picture (null while loading, without a URL or when it failed).
    const QImage& picture() const { return m_picture; }
    // The overlay icon's side as drawn (0 without an overlay).
    double overlayIconSize() const;
    // The icon's own side before halving.
    static constexpr double kOverlayIconSize = 50;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Paints the circle (placeholder, picture, overlay) into `painter`.
    void paintCircle(QPainter& painter, double dpr, double shown) const;

    std::optional<QString> m_url;
    double m_radius;
    QString m_heroTag;
    bool m_tappable;
    std::optional<ProfilePictureOverlay> m_overlay;
    NetworkImageCache* m_cache;
    QImage m_picture;
    QVariantAnimation* m_fade;
    bool m_down = false;
    // The circle as last painted, and what it was painted from: cut out on
    // an image of the widget's own size, never on the whole window.
    QImage m_circle;
    qint64 m_circlePicture = 0;
    double m_circleShown = -1;
};

// The full-window view of a picture: on black, the picture centred at its
// own proportions (decoded no larger than the screen). A click anywhere, or the end of a drag, closes the
// page. UI thread.
class ProfilePictureDetailWidget : public QWidget
{
    Q_OBJECT
public:
    ProfilePictureDetailWidget(const QString& url, const QString& heroTag, QWidget* parent = nullptr,
                               NetworkImageCache* cache = nullptr);

    QString url() const { return m_url; }
    QString heroTag() const { return m_heroTag; }
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_url;
    QString m_heroTag;
    QImage m_picture;
};

} // namespace kadenzo
