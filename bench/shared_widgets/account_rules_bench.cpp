// The account fields' checks on the UI thread: the e-mail typo suggestion
// of a 30-character address (goal 20 µs) and each field rule (goal 5 µs),
// after their first use (which compiles the patterns). `--smoke`: a few calls.
#include "support/smoke.h"
#include "utils/text/email_typo_checker.h"
#include "widgets/inputs/account_rules.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// Median and worst of `runs` timed calls, in microseconds.
void measure(const char* what, int runs, double goal, const std::function<bool()>& call, bool& sane)
{
    call(); // first use
    std::vector<double> times;
    bool ok = true;
    for (int run = 0; run < runs; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        ok = call() && ok;
        times.push_back(timer.nsecsElapsed() / 1e3);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %7.2f us, p95 %7.2f us (goal %.0f us)\n", what, times[times.size() / 2],
                times[times.size() * 95 / 100], goal);
    sane = kadenzo::bench::smokeCheck(ok, what) && sane;
}
} // namespace

int main(int argc, char** argv)
{
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    const int runs = smoke ? 5 : 20000;
    using kadenzo::KadenzoTextInput;
    using kadenzo::KadenzoTextInputExtension::validator;
    const QString typo = QStringLiteral("jane.doe.drummer@hotmaik.con"); // 28 characters
    const QString address = QStringLiteral("jane.doe.drummer.42@example.com");
    const QString name = QStringLiteral("Jane Åström-O'Neil");
    const QString password = QStringLiteral("  correct horse  ");
    const QString username = QStringLiteral("jane_doe_drums");
    bool sane = true;
    measure(
        "typo suggestion (30 characters)", runs, 20,
        [&] { return kadenzo::EmailTypo::getSuggestion(typo).has_value(); }, sane);
    measure(
        "typo check of an unknown domain", runs, 20,
        [&] { return !kadenzo::EmailTypo::getSuggestion(address).has_value(); }, sane);
    measure(
        "e-mail rule", runs, 5, [&] { return !validator(KadenzoTextInput::email, address); }, sane);
    measure(
        "name rule", runs, 5, [&] { return !validator(KadenzoTextInput::name, name); }, sane);
    measure(
        "password rule", runs, 5, [&] { return !validator(KadenzoTextInput::password, password); }, sane);
    measure(
        "username rule", runs, 5, [&] { return !validator(KadenzoTextInput::username, username); }, sane);
    return smoke && !sane ? 1 : 0;
}
