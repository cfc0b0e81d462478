#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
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
public:
    DrumKitLoadingWidget(ModelRegistry& models, double scale, QWidget* parent = nullptr);

    DrumKitWidget* kit() const { return m_kit; }
    FingerDrumPadDesktop* pads() const { return m_pads; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<DrumKitModel> m_drumKit;
    DrumKitWidget* m_kit = nullptr;
    QWidget* m_kitArea = nullptr;
    FingerDrumPadDesktop* m_pads = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    QPropertyAnimation* m_fadeAnimation = nullptr;
    double m_targetOpacity = 1.0;
};

} // namespace kadenzo
