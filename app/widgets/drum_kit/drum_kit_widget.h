#pragma once

#include "models/classes/drum_kit_item.h"
#include "models/enums/colored_drum_kit_item_type.h"
#include "widgets/drum_kit/drum_kit_lighting.h"
#include "widgets/drum_kit/drum_kit_overlays.h"
#include "widgets/drum_kit/drum_kit_piece.h"
#include "widgets/drum_kit/drum_kit_piece_set.h"
#include "widgets/drum_kit/drum_kit_sprites.h"
#include "widgets/navigation/scale_hero.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kadenzo
{

class DrumKitModel;
class FrameTicker;
class HoverModel;
class ModelRegistry;
class NotesModel;
class SensorsModel;
class StickAnimationWidget;

// The selected kit drawn as one picture per piece on a 455 x 299 base area
// at scale s (the widget is 455·s x 299·s). A press on a piece plays it
// (pixel-exact; the highest z-index wins); any played note lights its piece
// and makes it bounce; a stick pointing at a pad lights it. A left-handed
// kit is mirrored. Decoded piece images are kept by path, so a kit change
// never hit-tests or lights against another kit's image.
//
// Each piece's overlay (its tint, wash or shade) is made once per look; the
// light level is the shade's opacity. A piece at rest is drawn from a copy
// already transformed to the device, so a frame is a few blits; only the
// rectangles of pieces whose bounce or light changed are repainted, and the
// bounce steps on the frame ticker, which runs only while a piece moves.
//
// The kit lies in a horizontal scroll area the user cannot scroll: where the
// view is given less width than the kit, the kit is cut equally on both
// sides, by an offset fixed when the view is made. Each piece is a
// `ScaleHero` (tag: prefix, a space, the piece's name and "true" or "false"
// for scale >= 1). With `showStickAnimations` a `StickAnimationWidget` per
// coloured kind lies over the kit. The pieces' overlays are a
// DrumKitOverlays', their light and bounce a DrumKitLighting's. UI thread.
class DrumKitWidget : public QWidget, public ScaleHeroHost
{
    Q_OBJECT
public:
    static constexpr double kBaseWidth = 455.0;
    static constexpr double kBaseHeight = 299.0;

    // What the screens that embed the kit ask of it besides the scale.
    struct Options
    {
        // When not empty, every other piece is washed out and all pieces
        // use the high-resolution pictures.
        std::vector<DrumKitItem> highlightedItems;
        // The kinds to tint (the pieces to play now).
        std::vector<ColoredDrumKitItemType> coloredItemTypes;
        // One stick animation over the kit per entry of `coloredItemTypes`.
        bool showStickAnimations = false;
        // The first part of the pieces' hero tags.
        std::optional<QString> heroTagPrefix;
        // The width of the window (the canvas) the view is made for; its
        // own window's width when unset, read when it is first shown.
        std::optional<double> windowWidth;
        // Steps the bounce; the view starts and stops it, so it is this
        // view's alone and must outlive it. None: the view's own ticker on
        // the display's frames.
        FrameTicker* ticker = nullptr;
    };

    DrumKitWidget(ModelRegistry& models, double scale, QWidget* parent = nullptr);
    DrumKitWidget(ModelRegistry& models, double scale, Options options, QWidget* parent = nullptr);
    ~DrumKitWidget() override;

    double scale() const { return m_scale; }
    QSize sizeHint() const override;
    // The fixed horizontal offset of the kit in the view, in pixels
    // (clamped to what the view's width lets scroll).
    double scrollOffset() const;
    // The kinds to tint; the stick animations follow them.
    void setColoredItemTypes(std::vector<ColoredDrumKitItemType> types);
    // The whole kit's opacity (the loading fade); 1 draws it as it is.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    const std::vector<StickAnimationWidget*>& stickAnimations() const { return m_stickAnimations; }
    // The hero tag of a piece of this view.
    QString heroTag(const DrumKitItem& item) const;

    std::vector<ScaleHero> scaleHeroes() const override;
    void setScaleHeroInFlight(const QString& tag, bool inFlight) override;
    // Whether the pieces' base images have been decoded (before that
    // nothing can be touched or lit).
    bool decoded() const { return m_decoded; }
    // The light level of the piece with this pad id and note (for tests).
    double lightLevel(int padId, int midiNote) const;
    // The base-unit rectangle of the first piece with this note.
    QRectF pieceRect(int midiNote) const;
    // The image path of a piece as drawn.
    QString imagePath(const DrumKitItem& item) const;
    // The piece with this note as drawn, at base size (for tests).
    QImage renderPiece(int midiNote) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    using Piece = DrumKitPiece;
    using Look = DrumKitPiece::Look;
    using Sprite = DrumKitPiece::Sprite;

    void rebuild();
    void layStickAnimations();
    void fixScrollOffset(double windowWidth);
    void paintPiece(QPainter& painter, const Piece& piece, QSizeF size) const;
    void paintKit(QPainter& painter, const QRect& area);
    // From base units to the view's pixels, with the piece's bounce.
    QTransform kitTransform() const;
    QTransform pieceTransform(const Piece& piece, double bounce) const;
    const Sprite& spriteOf(const Piece& piece, const QTransform& device) const;
    // Repaints the pieces whose bounce or light changed since last asked.
    void updateChangedPieces();
    void decode();
    void noteChanged();
    void hoverChanged();
    void tick();
    // The overlay's opacity: the light level for the shade, else 1.
    double overlayOpacity(const Piece& piece) const;
    void dropSprites();
    QRectF rectOf(const Piece& piece) const;
    QPointF toBase(const QPointF& widgetPoint) const;

    ModelRegistry& m_models;
    QPointer<DrumKitModel> m_drumKit;
    QPointer<NotesModel> m_notes;
    QPointer<HoverModel> m_hover;
    QPointer<SensorsModel> m_sensors;
    double m_scale;
    double m_opacity = 1.0;
    Options m_options;
    DrumKitOverlays m_overlays;
    DrumKitLighting m_lighting;
    std::vector<Piece> m_pieces;
    std::vector<StickAnimationWidget*> m_stickAnimations;
    QSet<QString> m_heroesInFlight;
    std::optional<double> m_scrollOffset;
    bool m_decoded = false;
    bool m_decodePending = false;
    DrumKitPieceSet m_pieceSet;
    std::unique_ptr<FrameTicker> m_ownTicker;
    FrameTicker* m_ticker;
    double m_lastFrameMs = 0.0;
    mutable DrumKitSprites m_sprites;
};

} // namespace kadenzo
