#pragma once

#include "models/classes/drum_kit_item.h"
#include "models/enums/colored_drum_kit_item_type.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace kadenzo
{

class DrumKitModel;
class HoverModel;
class ModelRegistry;
class NotesModel;
class SensorsModel;
struct Note;

// The selected kit drawn as one picture per piece on a 455 x 299 base area
// at scale s (the widget is 455·s x 299·s). A press on a piece plays it
// (pixel-exact; the highest z-index wins); any played note lights its piece
// and makes it bounce; a stick pointing at a pad lights it. A left-handed
// kit is mirrored. Decoded piece images are kept by path, so a kit change
// never hit-tests or lights against another kit's image. UI thread.
class DrumKitWidget : public QWidget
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
    };

    DrumKitWidget(ModelRegistry& models, double scale, QWidget* parent = nullptr);
    DrumKitWidget(ModelRegistry& models, double scale, Options options, QWidget* parent = nullptr);
    ~DrumKitWidget() override;

    double scale() const { return m_scale; }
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
    // The tint colour of a piece kind: its kind colour at full saturation and value.
    static QColor tintColor(DrumKitItemType type);
    // Whether `coloredItemTypes` colours a piece of kind `type`.
    static bool colors(const std::vector<ColoredDrumKitItemType>& types, DrumKitItemType type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Piece
    {
        DrumKitItem item;
        int padId = 0;
        QImage picture;  // drawn, possibly high resolution
        QImage hitImage; // the decoded base image; null when none
        bool lit = false;
        double bounce = 0.0; // 0..v/128
        double bounceTarget = 0.0;
        bool rising = false;
    };

    void rebuild();
    void decode();
    void noteChanged();
    void hoverChanged();
    void tick();
    bool matches(const Piece& piece, const Note& note) const;
    bool animates(const Piece& piece, const Note& note) const;
    double level(const Piece& piece) const;
    // The overlay drawn over a piece (washed out, tinted or darkened); null for none.
    QImage overlay(const Piece& piece) const;
    QRectF rectOf(const Piece& piece) const;
    QPointF toBase(const QPointF& widgetPoint) const;
    static QImage loadImage(const QString& path);

    ModelRegistry& m_models;
    QPointer<DrumKitModel> m_drumKit;
    QPointer<NotesModel> m_notes;
    QPointer<HoverModel> m_hover;
    QPointer<SensorsModel> m_sensors;
    double m_scale;
    Options m_options;
    std::vector<Piece> m_pieces;
    QHash<QString, int> m_footPadByDevice;
    bool m_decoded = false;
    QTimer m_animation;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
};

} // namespace kadenzo
