#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class AnimationController;
class FrameTicker;

// Fades a panel in and out (linearly, 300 ms or `durationMs`) without
// drawing the panel through a layer. The veil lies over the panel (a
// sibling, same place, stacked above it, transparent for input) and, while
// the panel fades, draws what lies behind the panel at 1 - the panel's
// opacity: `backdropColor`, then `backdrop` (a widget under the panel, in
// the same window) with its children. The panel itself stays an ordinary
// widget meanwhile, never drawn into an offscreen picture of its own: a
// scroll area in it scrolls, repaints and takes input as usual. The panel
// is hidden (taking no clicks) while faded out; the veil is hidden whenever
// no fade runs. Stepped by `ticker` (the app's when null). UI thread.
class PanelFadeVeil : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 300;

    PanelFadeVeil(QWidget* panel, QWidget* backdrop, QColor backdropColor, bool shown,
                  FrameTicker* ticker = nullptr, int durationMs = kFadeMs);

    // Fades towards shown or hidden from wherever the fade stands.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // The panel's opacity now: 0 hidden, 1 shown.
    double opacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void stepped();

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_backdrop;
    QColor m_backdropColor;
    AnimationController* m_fade;
    bool m_shown;
};

} // namespace kadenzo
