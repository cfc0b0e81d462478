#pragma once

#include "utils/context/app_context.h"
#include "utils/images/picture_services.h"

#include <QString>

namespace kadenzo
{

// An app context with pictures of its own (the network pictures kept in
// `networkFolder`, empty: nowhere on disk), installed from construction
// until it goes (owned contexts may go in any order). Its owner fills
// in the rest. UI thread.
class OwnedAppContext
{
public:
    explicit OwnedAppContext(const QString& networkFolder);
    ~OwnedAppContext();
    OwnedAppContext(const OwnedAppContext&) = delete;
    OwnedAppContext& operator=(const OwnedAppContext&) = delete;

    AppContext& context() { return m_context; }
    PictureServices& pictures() { return m_pictures; }

private:
    PictureServices m_pictures;
    AppContext m_context;
};

} // namespace kadenzo
