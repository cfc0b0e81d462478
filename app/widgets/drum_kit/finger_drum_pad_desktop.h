#pragma once

#include "models/classes/finger_drumming_layout.h"

#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace kadenzo
{

class DrumKitModel;
class FrameTicker;
class ModelRegistry;
class NotesModel;

// The 4 x 4 finger-drumming pads with blank pads to both edges. A press on
// a pad plays its note; a pad flashes (100 ms up, 100 ms down, held while
// pressed) when pressed or when its key was played. Pads under one pixel
// are not drawn. Sizes follow the window height (`windowHeight`) and this
// widget's width. The flashes step on a frame ticker that runs only while a
// pad changes, and only the pads that changed are repainted. UI thread.
class FingerDrumPadDesktop : public QWidget
{
    Q_OBJECT
public:
    FingerDrumPadDesktop(ModelRegistry& models, QWidget* parent = nullptr);
    // `ticker` steps the flashes; the pads start and stop it, so it is
    // theirs alone and must outlive them. None: the pads' own on the
    // display's frames.
    FingerDrumPadDesktop(ModelRegistry& models, FrameTicker* ticker, QWidget* parent = nullptr);
    ~FingerDrumPadDesktop() override;

    // The window height the pad size follows (the canvas height).
    void setWindowHeight(double height);
    // The rectangle of grid place `index` (0..15), in widget pixels.
    Q_INVOKABLE QRectF padRect(int index) const;
    // How lit pad `index` is, 0..1.
    Q_INVOKABLE double flash(int index) const { return m_flash.at(std::size_t(index)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void notesChanged();
    // Repaints when the kit's pads or keys changed.
    void kitChanged();
    // The area pad `index` paints, its shadow included.
    QRect padArea(int index) const;
    // The four rows take the height of four slots.
    void fitHeight();
    void tick();
    void startFlash(int index, std::optional<QPointF> touch);
    int padAt(const QPointF& point) const;

    QPointer<DrumKitModel> m_drumKit;
    QPointer<NotesModel> m_notes;
    double m_windowHeight = 760.0;
    std::array<double, 16> m_flash{};
    std::array<int, 16> m_direction{}; // 1 up, -1 down, 0 still
    std::array<std::optional<QPointF>, 16> m_touch{};
    int m_pressed = -1;
    std::unique_ptr<FrameTicker> m_ownTicker;
    FrameTicker* m_ticker;
    double m_lastFrameMs = 0.0;
    // What the pads show of the kit.
    QVector<FingerDrummingPad> m_shownPads;
    QStringList m_shownKeys;
};

} // namespace kadenzo
