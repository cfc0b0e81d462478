/*
 * Turns a device match into a picture address once, at construction, asks the network image cache
 * for it and paints whichever picture applies at the moment. The address and the image are the
 * whole state: no address means the generic asset, an address with a null image means the loading
 * asset, and any other image is drawn itself. The cache's callback stores the image before it
 * announces the change, so listeners that ask shownAsset() already get the new answer.
 */
#include "screens/onboarding/ekit/drum_module_picture.h"

#include "screens/onboarding/onboarding_picture.h"
#include "utils/context/app_context.h"
#include "utils/images/network_image_cache.h"
#include "widgets/page/asset_image.h"

#include <QPainter>

namespace kadenzo
{

namespace
{
// As a URI component: everything but letters, digits and -_.!~*'() escaped.
QString uriComponent(const QString& text)
{
    // Qt leaves letters, digits and -._~ alone by itself, so only the other five marks are passed
    // as exceptions. A slash inside a name is escaped and cannot add a path segment: "A/B 1"
    // becomes "A%2FB%201".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}
} // namespace

const QString DrumModulePicture::kGenericAsset = QStringLiteral("assets/images/hardware/electronic-kit.png");
const QString DrumModulePicture::kLoadingAsset =
    QStringLiteral("assets/images/onboarding/onboarding-electronic-kit.png");

DrumModulePicture::DrumModulePicture(const std::optional<DeviceName>& match, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("drumModulePicture"));
    const QUrl base = appContext().backendUrl();
    m_url = pictureUrl(base, match);
    if (!m_url)
    {
        return;
    }
    NetworkImageCache& cache = *appContext().networkImages;
    cache.load(*m_url, imageRequestHeaders(*m_url, base, appContext().backendTokenHeaders()), this,
               [this](const QImage& image)
               {
                   // A null picture: the backend has none, or could not be reached.
                   m_image = image;
                   update();
                   emit pictureChanged();
               });
}

std::optional<QUrl> DrumModulePicture::pictureUrl(const QUrl& apiBase, const std::optional<DeviceName>& match)
{
    if (!match || match->userDefined || match->manufacturerName.isEmpty() || match->deviceName.isEmpty())
    {
        return std::nullopt;
    }
    QString base = apiBase.toString(QUrl::FullyEncoded);
    // The path added below starts with its own slash, so every trailing one goes: a base ending in
    // "/api//" is cut to "/api".
    while (base.endsWith(QLatin1Char('/')))
    {
        base.chop(1);
    }
    // The text is already encoded, so it is parsed strictly, without the repairs of tolerant mode.
    // Malformed text would give an invalid QUrl, not nullopt.
    return QUrl(base + QStringLiteral("/electronic-drum-kits/") + uriComponent(match->manufacturerName) +
                    QLatin1Char('/') + uriComponent(match->deviceName),
                QUrl::StrictMode);
}

QString DrumModulePicture::shownAsset() const
{
    if (!m_url)
    {
        return kGenericAsset;
    }
    return m_image.isNull() ? kLoadingAsset : QString();
}

void DrumModulePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = QRectF(rect()).adjusted(24, 24, -24, -24);
    if (!m_image.isNull())
    {
        const QSizeF size = m_image.deviceIndependentSize();
        painter.drawImage(
            OnboardingPicture::placement(size, area, OnboardingPicture::Fit::contain, Qt::AlignCenter),
            m_image);
        return;
    }
    // Reached only while the image is null, so shownAsset() names an asset here and is not empty.
    const QPixmap pixmap = assetPixmap(shownAsset(), devicePixelRatioF());
    if (!pixmap.isNull())
    {
        painter.drawPixmap(OnboardingPicture::placement(pixmap.deviceIndependentSize(), area,
                                                        OnboardingPicture::Fit::contain, Qt::AlignCenter),
                           pixmap, QRectF(pixmap.rect()));
    }
}

} // namespace kadenzo
