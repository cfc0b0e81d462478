#pragma once

#include "models/play_along/session_models.h"
#include "utils/painters/highway_warp.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_painter.h"
#include "widgets/highway/highway_stage.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class HighwayTutorialBubble;

// The note highway of a play-along session: each frame a new
// NoteHighwayPainter with the session's state draws the field into a canvas
// 1200 high, shown through the perspective transform with its target row
// on the stage's target row; only the canvas rows the warp reads are drawn.
// Covers the session view (the near field runs on below the target row); in
// tutorial mode the tutorial bubble lies over it. Reads the models only. UI
// thread.
class NoteHighwayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NoteHighwayWidget(const SessionModels& session, QWidget* parent = nullptr);
    ~NoteHighwayWidget() override;

    // The session view's inputs, every frame and whenever the session
    // changes while no frames come: the widget draws a new frame only then.
    void setFrame(double displayTime, bool seeking);
    void setStage(const HighwayStage& stage);
    // The session view's width, for the bubble.
    void setLayoutWidth(double width);

    double displayTime() const { return m_displayTime; }
    HighwayTutorialBubble* tutorialBubble() const { return m_bubble; }

    // The painter inputs of the current frame.
    NoteHighwayPainterInputs painterInputs() const;
    // Draws the frame as the widget shows it into `painter` over `size`,
    // its canvas at the painter's device scale (`devicePixelRatio` when
    // the painter rotates or shears).
    void renderFrame(QPainter& painter, QSizeF size, double devicePixelRatio);

    static constexpr double kCanvasHeight = 1200.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where a frame over `size` lies: the canvas rectangle drawn and its
    // transform to the widget.
    struct Placement
    {
        HighwayStage stage;
        double aspect = 1.0;
        QRectF canvasRect;
        QTransform warp;
    };
    Placement placement(QSizeF size) const;
    // Asks for the next frame: only the part of the widget the field can
    // cover is painted again (beyond it the widget draws nothing).
    void updateFrame();

    SessionModels m_session;
    HighwayTutorialBubble* m_bubble = nullptr;
    double m_displayTime = 0.0;
    bool m_seeking = false;
    std::optional<HighwayStage> m_stage;
    NoteHighwayIndex m_index;
    // Whether the next paint draws a new frame: set when the frame's inputs
    // change (setFrame(), the stage, the size). A paint without one (another
    // widget repainted over the highway) shows the kept canvas again, through
    // the same device transform, inside its own rectangle only.
    bool m_frameDue = true;
    // The device transform and the size the canvas was drawn for.
    QTransform m_keptDevice;
    QSizeF m_keptSize;
    // The song's gem images are made with the first frame that draws it,
    // and again for a new scale of the canvas until the song starts.
    bool m_gemsDue = true;
    double m_gemsScale = 0.0;
    NoteHighwayScratch m_scratch;
    QImage m_canvas;
    HighwayWarp m_warp;
    // The canvas rows the warp reads, and what they were worked out for.
    QList<bool> m_shownRows;
    QSize m_shownRowsCanvas;
    QRectF m_shownRowsRect;
    QTransform m_shownRowsWarp;
    QTransform m_shownRowsDevice;
    QRectF m_shownRowsClip;
};

} // namespace kadenzo
