#include "deep_link_handover.h"

void DeepLinkHandover::Receive(const QString& link)
{
    m_links.append(link);
    emit linkReceived(link);
}
