#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/tooltip.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QWidget;

namespace kadenzo
{

// One hook: the function called, the name of its field, and whether it was
// installed (anything set other than its stand-in). UI thread.
template <typename Signature> class AppHook;

template <typename Result, typename... Arguments> class AppHook<Result(Arguments...)>
{
public:
    using Function = std::function<Result(Arguments...)>;

    explicit AppHook(const char* name) : m_name(name) {}

    const char* name() const { return m_name; }
    bool installed() const { return m_installed; }
    explicit operator bool() const { return static_cast<bool>(m_function); }

    Result operator()(Arguments... arguments) const
    {
        return m_function(std::forward<Arguments>(arguments)...);
    }

    // Installs `function` in place of what was there.
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, AppHook>>>
    AppHook& operator=(F&& function)
    {
        m_function = std::forward<F>(function);
        m_installed = true;
        return *this;
    }

    // Puts back a stand-in: the hook counts as not installed.
    void setStandIn(Function function)
    {
        m_function = std::move(function);
        m_installed = false;
    }

private:
    const char* m_name;
    Function m_function;
    bool m_installed = false;
};

// A hook's field name and whether it was installed.
struct AppHookState
{
    QString name;
    bool installed = false;
};

// The calls the shell makes into parts that other subsystems build. Each
// hook starts as a stand-in that logs one line naming what is missing and
// completes at once; each subsystem installs its own in one function (see
// installAppHooks), and tests set recorders. UI thread.
struct AppHooks
{
    // Device connection: the connection screen on the navigator that holds
    // `context`; `fromOnboarding` when the first-run guide asks for it. True
    // once a screen was shown and closed, false when none was shown.
    AppHook<QFuture<bool>(QWidget* context, bool fromOnboarding)> showConnectionScreen{
        "showConnectionScreen"};

    // Every hook in declaration order with its name and whether it was installed.
    QList<AppHookState> states() const;
};

// The hooks of the process, the stand-ins until something else is set.
AppHooks& appHooks();
// Every hook back to its stand-in.
void resetAppHooks();

} // namespace kadenzo
