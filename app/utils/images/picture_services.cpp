/*
 * Builds the members so that the decode pool is already capped at two threads when the network
 * cache receives it.
 */
#include "utils/images/picture_services.h"

namespace kadenzo
{

namespace
{

QThreadPool* withTwoThreads(QThreadPool& pool)
{
    pool.setMaxThreadCount(2);
    return &pool;
}

} // namespace

PictureServices::PictureServices(const QString& networkFolder)
    : m_drumHeadLayers(m_assets), m_network(networkFolder, {}, withTwoThreads(m_networkDecodes))
{
}

PictureServices::~PictureServices() = default;

} // namespace kadenzo
