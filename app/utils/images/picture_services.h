#pragma once

#include "utils/images/asset_image_service.h"
#include "utils/images/drum_head_shared_layers.h"
#include "utils/images/network_image_cache.h"

#include <QString>
#include <QThreadPool>

namespace kadenzo
{

// The app's pictures, built once by their owner (the start, a test's
// context): the one store of asset pictures and drawn sprites, the drum
// heads' layers kept in it, and the cache of network pictures, which
// decodes on two threads of its own so that no more than two pictures are
// decoded at once. Going, it waits for the network pictures' decodes; the
// asset decodes still under way keep their store until they finish.
// Built and used on the UI thread; the asset store may be read from any.
class PictureServices
{
public:
    // `networkFolder`: where the network pictures are kept (empty: nowhere
    // on disk).
    explicit PictureServices(const QString& networkFolder);
    ~PictureServices();
    PictureServices(const PictureServices&) = delete;
    PictureServices& operator=(const PictureServices&) = delete;

    AssetImageService& assets() { return m_assets; }
    DrumHeadSharedLayers& drumHeadLayers() { return m_drumHeadLayers; }
    NetworkImageCache& network() { return m_network; }

private:
    QThreadPool m_networkDecodes;
    AssetImageService m_assets;
    DrumHeadSharedLayers m_drumHeadLayers;
    NetworkImageCache m_network;
};

} // namespace kadenzo
