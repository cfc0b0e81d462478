#pragma once

#include <QByteArray>
#include <QColor>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QIODevice;
class QObject;
class QThreadPool;

namespace kadenzo
{

// The process's one store of pictures: asset images decoded from the asset
// folder (as images, as pixmaps, tinted), and the sprites painters draw
// once and copy (gems, shadows, mirrored texts), each under its own key.
// Everything shares one byte budget; the least recently used goes first. A
// file that is missing or does not decode is opened once and then
// remembered as missing.
//
// Threads: lookups and stores of images may come from any thread (the
// store is guarded by a mutex); pixmaps are made and asked for on the GUI
// thread only. load() decodes on the worker pool and hands the image over
// on the receiver's thread.
class AssetImageService
{
public:
    // Which file of an asset is read for a display's device pixel ratio.
    enum class Density
    {
        exact,        // `path` itself, at ratio 1 (a file drawn at one size whatever the display)
        folderOrBase, // the density folder's file ("learn/2.0x/thumb.png") at its
                      // ratio, else the 1x file ("learn/thumb.png") at ratio 1
        folderOnly,   // the density folder's file alone, at ratio 1: a picture laid out
                      // by its pixels, which another density's file would misplace
    };

    struct Asset
    {
        QString root; // the folder that holds the "assets/..." tree
        QString path; // "assets/images/learn/slider-thumb.png", below `root`
        double devicePixelRatio = 1.0;
        Density density = Density::folderOrBase;
        // The decoded image is converted to this format, unless it is
        // Format_Invalid (kept as decoded).
        QImage::Format format = QImage::Format_Invalid;
    };

    // What is kept under a key: an image or a pixmap, and for a drawn
    // sprite where its origin lies in it, and what else its owner keeps
    // with it to draw it (`data`, counted as `dataBytes`).
    struct Picture
    {
        Picture(QImage image = {}, QPixmap pixmap = {}, QPointF origin = {}, std::any data = {},
                qsizetype dataBytes = 0)
            : image(std::move(image)), pixmap(std::move(pixmap)), origin(origin), data(std::move(data)),
              dataBytes(dataBytes)
        {
        }

        QImage image;
        QPixmap pixmap;
        QPointF origin;
        std::any data;
        qsizetype dataBytes = 0;

        qsizetype bytes() const;
    };

    // Opens a file for decoding; null when it is not there. Called on any
    // thread.
    using Opener = std::function<std::unique_ptr<QIODevice>(const QString& file)>;

    // The process's one budget for pictures: asset images and every drawn
    // sprite (button backgrounds, shadows, highway gems, drum-head layers,
    // the chapter path's lines and cards).
    static constexpr qsizetype kDefaultBudget = qsizetype(256) * 1024 * 1024;

    // `open` defaults to reading the file system, `pool` to the global
    // thread pool.
    explicit AssetImageService(qsizetype budgetBytes = kDefaultBudget, Opener open = {},
                               QThreadPool* pool = nullptr);
    ~AssetImageService();
    AssetImageService(const AssetImageService&) = delete;
    AssetImageService& operator=(const AssetImageService&) = delete;

    // The asset's image, decoded now unless kept; null when it is missing
    // or does not decode.
    QImage image(const Asset& asset);
    // The same as a pixmap (GUI thread).
    QPixmap pixmap(const Asset& asset);
    // The pixmap with every pixel in `color`, keeping its alpha; each
    // colour is kept on its own (GUI thread).
    QPixmap tintedPixmap(const Asset& asset, const QColor& color);

    // The asset's image, decoded on the worker pool unless kept; the future
    // finishes on the pool (kept or not) with a null image when it is
    // missing or does not decode; continue it through finishedHere() or
    // whenFinished(), never with then(context, ...) directly.
    QFuture<QImage> decode(const Asset& asset);
    // decode(), with `done` called later on `receiver`'s thread (never within
    // this call); not called when the receiver has gone. Call on the
    // receiver's thread.
    void load(const Asset& asset, QObject* receiver, std::function<void(const QImage&)> done);
    // decode() for a caller that continues a future: it finishes on the
    // calling thread's event loop, failing with ImageLoadError when the
    // asset is missing or does not decode. Call on a thread with an event
    // loop.
    QFuture<QImage> loadImage(const Asset& asset);
    // The asset's image when it is kept, null otherwise; nothing is decoded
    // or opened.
    QImage keptImage(const Asset& asset);

    // A drawn sprite kept under `key` (owners prefix their keys with their
    // own name), made more recent; nullopt when it is not kept.
    std::optional<Picture> find(const QByteArray& key);
    // Keeps a drawn sprite; false when it is larger than the whole budget
    // (then it is not kept).
    bool insert(const QByteArray& key, Picture picture);
    // Forgets the entries whose key starts with `prefix`.
    void removeStartingWith(const QByteArray& prefix);
    void clear();

    qsizetype budget() const;
    qsizetype bytesUsed() const;

private:
    struct Store;
    std::shared_ptr<Store> m_store;
    QThreadPool* m_pool;
};

} // namespace kadenzo
