#include "deep_link_handover.h"

namespace kadenzo::host
{

void DeepLinkHandover::Receive(const QString& link)
{
    m_latest = link;
    emit linkReceived(link);
}

} // namespace kadenzo::host
