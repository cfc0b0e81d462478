#pragma once

#include "layout_audit.h"
#include "shell_fixture.h"

#include "test_http_server.h"

#include "models/enums/play_along/play_along_mode.h"

#include <QSize>

#include <memory>

namespace kadenzo
{
struct PlayAlongSession;
}

namespace kadenzo::test
{

class ManualClock;

// The canvas sizes the app lays out on: the smallest (the window at its
// minimum size, at the display ratio that leaves the narrowest canvas) and
// the largest (a 4K display, unscaled, filled by the window).
QSize smallestCanvas();
QSize largestCanvas();

// The app started in a canvas of one size, in one language, on a server
// that answers nothing; every page and dialog a user can reach is opened on
// it in turn and audited (layout_audit.h).
class LayoutPagesTest : public ShellFixture
{
protected:
    // `language`: "en", "de", "es", "ja" or "pt".
    explicit LayoutPagesTest(const char* language);
    ~LayoutPagesTest() override;

    // Opens every page at `canvas` in the language; the faults found, one
    // line each.
    QStringList auditAll(QSize canvas);

private:
    // A loaded session of chapter 17 on the bridge (layout_pages.cpp).
    std::shared_ptr<PlayAlongSession> session(PlayAlongMode mode);

    TestHttpServer m_server;
    QByteArray m_previousBaseUrl;
    QString m_language;
    ManualClock* m_dialogClock = nullptr;
};

} // namespace kadenzo::test
