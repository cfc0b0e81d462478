#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace kadenzo
{

class AssetImageService;

// The layers every drum head on screen shares: heads with the same face and
// bucket, or unlocking at the same progress, use the same images. The
// finished layers are kept by the asset image service (within its budget);
// the buffers of an unlock are held here. UI thread.
class DrumHeadSharedLayers
{
public:
    // `store` keeps the finished layers; it outlives this.
    explicit DrumHeadSharedLayers(AssetImageService& store);
    DrumHeadSharedLayers(const DrumHeadSharedLayers&) = delete;
    DrumHeadSharedLayers& operator=(const DrumHeadSharedLayers&) = delete;

    std::optional<QImage> find(const QString& key) const;
    QImage insert(const QString& key, QImage image);

    // A buffer of one moment (progress) of an unlock: heads unlocking
    // together share it, and a new moment reuses the least recently used
    // buffer of a moment gone by, so that no frame makes a fresh image once
    // the first frames made the few a moment needs. `found` tells whether it
    // already holds `key`; else the caller draws it anew. The buffers of the
    // moment in hand are never taken while it lasts (unless all are).
    QImage& passing(const QString& key, double moment, bool& found);

private:
    static constexpr std::size_t kPassingSlots = 8;
    struct Slot
    {
        QString key;
        QImage image;
        double moment = 0.0;
        quint64 used = 0; // 0: never
    };
    AssetImageService& m_store;
    std::array<Slot, kPassingSlots> m_passing;
    quint64 m_calls = 0;
};

} // namespace kadenzo
