// A 3,000-character course text cut at the terms of a 500-entry glossary
// (goal: under 2 ms on one core). `--smoke`: one run.
#include "support/smoke.h"
#include "utils/text/glossary_text.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

// Builds terms and text by arithmetic alone, so each run cuts the same input. The 2 ms goal is
// only printed; exceeding it doesn't change the exit code.
int main(int argc, char** argv)
{
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QStringList terms;
    for (int i = 0; i < 500; ++i)
    {
        // Words of 4 to 14 letters, a few of two words.
        QString term;
        for (int letter = 0; letter < 4 + i % 11; ++letter)
        {
            // letter * 13 % 26 alternates between 0 and 13, so a term alternates two letters: i =
            // 1 gives "huhuh".
            term += QChar(u'a' + (i * 7 + letter * 13) % 26);
        }
        if (i % 25 == 0)
        {
            term += QStringLiteral(" drum");
        }
        terms.append(term);
    }
    QString text;
    for (int i = 0; text.size() < 3000; ++i)
    {
        // Every fourth word is a term, stepping through the list: i = 4 takes terms[148].
        text += (i % 4 == 0 ? terms[(i * 37) % terms.size()] : QStringLiteral("groove")) +
                (i % 9 == 0 ? QStringLiteral(", ") : QStringLiteral(" "));
    }
    // The last word may have run past 3,000 and is cut short here.
    text.truncate(3000);

    const int runs = smoke ? 1 : 300;
    std::vector<double> times;
    qsizetype segments = 0;
    for (int run = 0; run < runs; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        const kadenzo::GlossaryText cut = kadenzo::segmentGlossaryText(text, terms, true);
        // Read while the result is still alive, so freeing it isn't timed.
        times.push_back(timer.nsecsElapsed() / 1e6);
        segments = cut.segments.size();
    }
    std::sort(times.begin(), times.end());
    // The indexes need sorted times: of 300, the median is times[150] and p95 times[285]; a single
    // run gives index 0 for both.
    std::printf(
        "3000 characters, 500 terms: %lld segments, median %.3f ms, p95 %.3f ms, max %.3f ms (goal 2 ms)\n",
        static_cast<long long>(segments), times[times.size() / 2], times[times.size() * 95 / 100],
        times.back());
    const bool sane = kadenzo::bench::smokeCheck(segments > 1, "no term was found");
    return smoke && !sane ? 1 : 0;
}
