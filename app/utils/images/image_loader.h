#pragma once

#include <QException>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kadenzo
{

// What a loading view tells the loader: its display's device pixel ratio,
// and itself, so that work for a view that has gone can stop.
struct ImageContext
{
    double devicePixelRatio = 1.0;
    QPointer<QObject> view;

    bool isShown() const { return !view.isNull(); }
};

// A missing asset or bytes that do not decode.
class ImageLoadError : public QException
{
public:
    explicit ImageLoadError(QString key) : m_key(std::move(key)) {}
    const QString& key() const { return m_key; }
    void raise() const override { throw *this; }
    ImageLoadError* clone() const override { return new ImageLoadError(*this); }

private:
    QString m_key;
};

// Loads image assets in the display's density and decodes them off the UI
// thread, through the asset image service (which keeps them). Holds no
// state but the assets folder and which drum-head asset was loaded; both
// are used on the UI thread only.
class ImageLoader
{
public:
    // The folder that holds the "assets/..." tree (the runtime's assets path).
    static void setAssetsRoot(const QString& folder);
    static QString assetsRoot();

    // "assets/images/" + folder + "/" + density folder + file.
    static QString assetKey(double devicePixelRatio, const QString& folder, const QString& file);
    // The decoded asset; fails with ImageLoadError when it is missing or
    // does not decode.
    static QFuture<QImage> loadImage(const ImageContext& context, const QString& folder, const QString& file);

    // Loads "courses/drum-head-mask.png" into the process's drum-head slot.
    static QFuture<void> loadDrumHeadImage(const ImageContext& context);
    static std::optional<QImage> drumHeadImage();
    // The drum-head view clears the slot when the display density changes.
    static void clearDrumHeadImage();
};

} // namespace kadenzo
