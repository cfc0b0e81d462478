// A page of 20 shadowed buttons (five styles, four sizes) repainted in
// full, offscreen at ratio 1 and 2 (goals: 4 ms a repaint at ratio 1, 2 ms
// at ratio 2). The first paint at a ratio blurs the shadows and composes
// each button's background; every later one copies them, which the blur
// and compose counts printed beside the figures show. `--smoke`: one
// repaint at each ratio.
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "widgets/buttons/button_background.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/box_shadow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    using kadenzo::KadenzoButton;
    using Style = kadenzo::KadenzoButtonStyle;
    using Size = kadenzo::KadenzoButtonSize;

    QWidget page;
    auto* grid = new QGridLayout(&page);
    const Style styles[] = {Style::primary, Style::secondary, Style::primaryGreen, Style::notSelected,
                            Style::secondaryAssignment};
    const Size sizes[] = {Size::regular, Size::small, Size::verySmallWithPadding, Size::smallFixedWidth};
    for (int i = 0; i < 20; ++i)
    {
        auto* button = new KadenzoButton(styles[i % 5], sizes[i / 5], QStringLiteral("Continue"));
        grid->addWidget(button, i / 4, i % 4);
    }
    page.resize(900, 420);
    QElapsedTimer shown;
    shown.start();
    page.show();
    QApplication::processEvents();
    std::printf("first show %.2f ms: %d blurred shadow pixmaps for 20 buttons of 5 styles and 4 sizes\n",
                shown.nsecsElapsed() / 1e6, kadenzo::BoxShadowPainter::blurCount());
    bool sane = kadenzo::bench::smokeCheck(kadenzo::BoxShadowPainter::blurCount() > 0, "no shadow was drawn");

    for (double ratio : {1.0, 2.0})
    {
        QImage image(page.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        const int blursBefore = kadenzo::BoxShadowPainter::blurCount();
        const int composedBefore = kadenzo::ButtonBackground::composeCount();
        page.render(&image);

        std::vector<double> times;
        const int runs = smoke ? 1 : 200;
        for (int run = 0; run < runs; ++run)
        {
            QElapsedTimer timer;
            timer.start();
            page.render(&image);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        const int blursLater = kadenzo::BoxShadowPainter::blurCount() - blursBefore;
        const int composedLater = kadenzo::ButtonBackground::composeCount() - composedBefore;
        std::printf("image at ratio %.0f: repaint median %.3f ms, p95 %.3f ms, max %.3f ms (%d new blurs, %d "
                    "backgrounds composed in %d repaints; goal %.0f ms)\n",
                    ratio, times[times.size() / 2], times[times.size() * 95 / 100], times.back(), blursLater,
                    composedLater, runs + 1, ratio == 1.0 ? 4.0 : 2.0);
        sane = kadenzo::bench::smokeCheck(times.front() > 0.0, "a repaint took no time") && sane;
    }
    return smoke && !sane ? 1 : 0;
}
