/*
 * Serves layer images from two places. Finished layers go through the asset image service under a
 * prefixed key, while unlock buffers sit in a fixed array of slots that are recycled by moment and
 * last use.
 */
#include "utils/images/drum_head_shared_layers.h"

#include "utils/images/asset_image_service.h"

#include <algorithm>

namespace kadenzo
{

DrumHeadSharedLayers::DrumHeadSharedLayers(AssetImageService& store) : m_store(store) {}

namespace
{

QByteArray layerKey(const QString& key)
{
    return QByteArrayLiteral("drum-head-layer:") + key.toUtf8();
}

} // namespace

std::optional<QImage> DrumHeadSharedLayers::find(const QString& key) const
{
    if (std::optional<AssetImageService::Picture> kept = m_store.find(layerKey(key)))
    {
        return kept->image;
    }
    return std::nullopt;
}

QImage DrumHeadSharedLayers::insert(const QString& key, QImage image)
{
    m_store.insert(layerKey(key), {image, {}, {}, {}, 0});
    return image;
}

QImage& DrumHeadSharedLayers::passing(const QString& key, double moment, bool& found)
{
    // Counting before stamping keeps every stamp above 0, the value that marks a slot as never
    // used.
    ++m_calls;
    Slot* match = nullptr;
    Slot* gone = nullptr;  // of another moment, least recently used
    Slot* empty = nullptr; // never used
    Slot* oldest = &m_passing.front();
    for (Slot& slot : m_passing)
    {
        if (slot.key == key)
        {
            match = &slot;
            break;
        }
        if (slot.used == 0)
        {
            empty = empty ? empty : &slot;
        }
        else if (slot.moment != moment && (!gone || slot.used < gone->used))
        {
            gone = &slot;
        }
        if (slot.used < oldest->used)
        {
            oldest = &slot;
        }
    }
    found = match != nullptr;
    // A past moment's slot goes before an empty one: with stamps 1 and 2 at moment 0.25, a new key
    // at 0.5 takes stamp 1's slot though six are empty.
    Slot* slot = match ? match : gone ? gone : empty ? empty : oldest;
    slot->key = key;
    slot->moment = moment;
    slot->used = m_calls;
    return slot->image;
}

} // namespace kadenzo
