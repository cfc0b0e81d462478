#pragma once

// Whether a widget fading through an opacity effect inside the scaled canvas
// is drawn where, and as large as, it is drawn at rest. For screen tests
// (QtWidgets, offscreen).

#include "widgets/canvas/scaled_canvas.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QImage>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kadenzo::test
{

// A window size and the pixel ratio the canvas is drawn at: the scale a
// pixel of the canvas's content shows at is pixelRatio / the canvas ratio.
struct CanvasScaleCase
{
    const char* name;
    QSize window;
    double pixelRatio;
};

// 1, 1.5 (a dense screen), 0.77 and 0.71 (windows under 760 tall).
inline const CanvasScaleCase kCanvasScaleCases[] = {{"1", {1000, 900}, 1.0},
                                                    {"1.5", {1000, 900}, 1.5},
                                                    {"0.77", {1000, 600}, 1.0},
                                                    {"0.71", {1000, 560}, 1.0}};

inline QImage drawCanvas(ScaledCanvas& canvas, double pixelRatio)
{
    QImage image(canvas.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    // The widget's own render (the view's draws its scene instead).
    static_cast<QWidget&>(canvas).render(&image);
    return image;
}

struct FadeProbe
{
    double opacity = 0;
    // Pixels the widget changes at rest, and of those the ones where the
    // fading picture is not rest and background mixed at `opacity`.
    int covered = 0;
    int wrong = 0;
    // Pixels where the widget shows nothing at rest but does mid-fade.
    int stray = 0;
};

// Draws the canvas with `subject`'s effect as it is (mid-fade), with the
// effect off (at rest) and at opacity 0 (the widget gone), and compares the
// faded picture, pixel by pixel, with rest and background mixed at the
// effect's opacity. Saves the faded picture as `screenshot`.png.
inline FadeProbe probeFade(ScaledCanvas& canvas, QWidget* subject, double pixelRatio,
                           const QString& screenshot)
{
    FadeProbe probe;
    QGraphicsEffect* effect = subject->graphicsEffect();
    if (!effect)
    {
        return probe;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    probe.opacity = effect->property("opacity").toDouble();
    const QImage faded = drawCanvas(canvas, pixelRatio);
    effect->setEnabled(false);
    const QImage rest = drawCanvas(canvas, pixelRatio);
    effect->setEnabled(true);
    effect->setProperty("opacity", 0.0);
    const QImage gone = drawCanvas(canvas, pixelRatio);
    effect->setProperty("opacity", probe.opacity);
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    faded.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + screenshot + QStringLiteral(".png"));

    // A pixel differing from the background by more than this shows the
    // widget; a mixed pixel may be off by kTolerance (rounding, edges).
    constexpr int kShows = 40;
    constexpr int kTolerance = 24;
    const double a = probe.opacity;
    const auto rowBytes = size_t(faded.width()) * sizeof(QRgb);
    for (int y = 0; y < faded.height(); ++y)
    {
        const auto* f = reinterpret_cast<const QRgb*>(faded.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(rest.constScanLine(y));
        const auto* g = reinterpret_cast<const QRgb*>(gone.constScanLine(y));
        // A pixel the three pictures agree on is neither covered nor stray;
        // most rows lie away from the widget.
        if (std::memcmp(f, r, rowBytes) == 0 && std::memcmp(f, g, rowBytes) == 0)
        {
            continue;
        }
        for (int x = 0; x < faded.width(); ++x)
        {
            if (f[x] == r[x] && f[x] == g[x])
            {
                continue;
            }
            int restDifference = 0;
            int error = 0;
            for (int shift : {16, 8, 0})
            {
                const int fc = (f[x] >> shift) & 0xff;
                const int rc = (r[x] >> shift) & 0xff;
                const int gc = (g[x] >> shift) & 0xff;
                restDifference = std::max(restDifference, std::abs(rc - gc));
                error = std::max(error, int(std::lround(std::abs(fc - (a * rc + (1 - a) * gc)))));
            }
            if (restDifference > kShows)
            {
                ++probe.covered;
                probe.wrong += error > kTolerance ? 1 : 0;
            }
            else if (error > kShows)
            {
                ++probe.stray;
            }
        }
    }
    return probe;
}

// The probe's verdict: it was taken mid-fade, the widget shows somewhere,
// and it is drawn where it is at rest (antialiased edges may differ a
// little).
inline testing::AssertionResult drawnInPlace(const FadeProbe& probe)
{
    if (!(probe.opacity > 0.0 && probe.opacity < 1.0))
    {
        return testing::AssertionFailure() << "not mid-fade: opacity " << probe.opacity;
    }
    const int allowed = std::max(12, probe.covered / 100);
    if (probe.covered < 40 || probe.wrong > allowed || probe.stray > allowed)
    {
        return testing::AssertionFailure()
               << "opacity " << probe.opacity << ": " << probe.covered << " pixels covered, " << probe.wrong
               << " of them wrong, " << probe.stray << " stray";
    }
    return testing::AssertionSuccess();
}

} // namespace kadenzo::test
