#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QPropertyAnimation;
class QStackedLayout;

namespace kadenzo
{

class DrumKitModel;
class DrumKitWidget;
class FingerDrumPadDesktop;
class ModelRegistry;

// The loading ring: white, 5 px wide, with a soft shadow below, sweeping
// `progress` of the circle clockwise from the top.
void paintDrumKitProgress(QPainter& painter, QSizeF size, double progress);

// The kit as free play shows it: faded while a kit loads (loaded 1.0,
// loading 0.0, pre-loading 0.5, over 300 ms) with the progress ring over it,
// or the finger-drumming pads while finger drumming is on. UI thread.
class DrumKitLoadingWidget : public QWidget
{
    Q_OBJECT
    // The loading state the view shows: whether a kit is loading, and how far.
    Q_PROPERTY(bool loading READ loading)
    Q_PROPERTY(double progress READ progress)
    // The kit's fade.
    Q_PROPERTY(double kitOpacity READ kitOpacity WRITE setKitOpacity)
public:
    // `windowWidth`: the canvas width the kit's fixed horizontal offset is
    // taken from (the kit's own window when unset).
    DrumKitLoadingWidget(ModelRegistry& models, double scale,
                         std::optional<double> windowWidth = std::nullopt, QWidget* parent = nullptr);

    DrumKitWidget* kit() const { return m_kit; }
    bool loading() const;
    double progress() const;
    double kitOpacity() const;
    void setKitOpacity(double opacity);
    FingerDrumPadDesktop* pads() const { return m_pads; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<DrumKitModel> m_drumKit;
    DrumKitWidget* m_kit = nullptr;
    QWidget* m_kitArea = nullptr;
    FingerDrumPadDesktop* m_pads = nullptr;
    QPropertyAnimation* m_fadeAnimation = nullptr;
    double m_targetOpacity = 1.0;
    // The ring as last drawn.
    bool m_ringShown = false;
    double m_ringProgress = 0.0;
};

} // namespace kadenzo
