#pragma once

#include "utils/context/app_context.h"
#include "utils/images/picture_services.h"

namespace kadenzo
{

// A test's own app context with pictures of its own (the network pictures
// kept nowhere on disk), installed while it lives; the context it replaced
// comes back when it goes. Fixtures fill in its fields as the start would.
// UI thread.
class TestAppContext
{
public:
    TestAppContext();
    ~TestAppContext();
    TestAppContext(const TestAppContext&) = delete;
    TestAppContext& operator=(const TestAppContext&) = delete;

    AppContext& context() { return m_context; }
    PictureServices& pictures() { return m_pictures; }

private:
    PictureServices m_pictures;
    AppContext m_context;
    AppContext* m_replaced = nullptr;
};

} // namespace kadenzo
