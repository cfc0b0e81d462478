/*
 * Draws the kit, plays the piece that is clicked, and animates light and bounce. A kit change runs
 * rebuild(), which remakes the pieces and queues decode() for the base images that clicks and
 * overlays need. Note and hover changes go to the lighting object; a bounce keeps the ticker
 * running, and tick() moves it on until everything rests. Painting goes through paintKit(), which
 * copies cached sprites for pieces at rest where it can and draws the others directly. Layout is
 * in unscaled base units, turned into widget pixels by kitTransform() and back by toBase().
 */
#include "widgets/drum_kit/drum_kit_widget.h"

#include "models/classes/note.h"
#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/clock/frame_ticker.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "widgets/drum_kit/stick_animation_widget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

DrumKitWidget::DrumKitWidget(ModelRegistry& models, double scale, QWidget* parent)
    : DrumKitWidget(models, scale, Options{}, parent)
{
}

// The overlays and lighting objects keep references to the option vectors and model pointers, so
// they see the models fetched in the body and later option changes. A ticker is created only when
// the options bring none.
DrumKitWidget::DrumKitWidget(ModelRegistry& models, double scale, Options options, QWidget* parent)
    : QWidget(parent), m_models(models), m_scale(scale), m_options(std::move(options)),
      m_overlays(m_options.highlightedItems, m_options.coloredItemTypes),
      m_lighting(m_notes, m_hover, m_sensors),
      m_ownTicker(m_options.ticker ? nullptr : createAnimationFrameTicker()),
      m_ticker(m_options.ticker ? m_options.ticker : m_ownTicker.get())
{
    setObjectName(QStringLiteral("drumKitWidget"));
    // As high as the kit; as wide as the kit where there is room, else cut.
    setFixedHeight(int(std::round(kBaseHeight * scale)));
    setMaximumWidth(int(std::round(kBaseWidth * scale)));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(sizeHint());
    if (m_options.windowWidth)
    {
        fixScrollOffset(*m_options.windowWidth);
    }
    m_drumKit = models.get<DrumKitModel>();
    m_notes = models.get<NotesModel>();
    m_hover = models.get<HoverModel>();
    m_sensors = models.get<SensorsModel>();
    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &DrumKitWidget::rebuild);
    }
    if (m_notes)
    {
        connect(m_notes, &StateModel::changed, this, &DrumKitWidget::noteChanged);
    }
    if (m_hover)
    {
        connect(m_hover, &StateModel::changed, this, &DrumKitWidget::hoverChanged);
    }
    connect(m_ticker, &FrameTicker::frame, this, &DrumKitWidget::tick);
    rebuild();
}

DrumKitWidget::~DrumKitWidget() = default;

QSize DrumKitWidget::sizeHint() const
{
    return {int(std::round(kBaseWidth * m_scale)), int(std::round(kBaseHeight * m_scale))};
}

void DrumKitWidget::fixScrollOffset(double windowWidth)
{
    // The free-play area is the window less the left column; a kit wider
    // than it is cut equally on both sides.
    const double d = windowWidth - 376.0 - kBaseWidth * m_scale;
    // A window of 1276 leaves 900; a scaled kit 1000 wide gives d = -100 and an offset of 50.
    m_scrollOffset = d < 0.0 ? -d / 2.0 : 0.0;
}

double DrumKitWidget::scrollOffset() const
{
    // The fixed offset is limited to what is really cut off: with an offset of 50 and 30 px of the
    // kit hidden, 30 applies, and a view as wide as the kit is not shifted.
    const double extent = std::max(0.0, kBaseWidth * m_scale - width());
    return std::clamp(m_scrollOffset.value_or(0.0), 0.0, extent);
}

void DrumKitWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_scrollOffset)
    {
        fixScrollOffset(window()->width());
        layStickAnimations();
        update();
    }
}

void DrumKitWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sprites are cut to the view's rectangle and placed by its scroll offset, so a new width
    // makes them stale.
    dropSprites();
    layStickAnimations();
}

void DrumKitWidget::setColoredItemTypes(std::vector<ColoredDrumKitItemType> types)
{
    // m_overlays refers to this very vector, so assigning to it is enough for the new tints to be
    // seen.
    m_options.coloredItemTypes = std::move(types);
    dropSprites();
    layStickAnimations();
    update();
}

void DrumKitWidget::layStickAnimations()
{
    const bool show = m_options.showStickAnimations && m_drumKit && m_drumKit->selectedDrumKit();
    const std::size_t count = show ? m_options.coloredItemTypes.size() : 0;
    // Animations are reused by index: with three shown and one kind left, two are deleted and the
    // first is given the new kind.
    while (m_stickAnimations.size() > count)
    {
        delete m_stickAnimations.back();
        m_stickAnimations.pop_back();
    }
    const QRect area(int(std::round(-scrollOffset())), 0, int(std::round(kBaseWidth * m_scale)), height());
    for (std::size_t i = 0; i < count; ++i)
    {
        const ColoredDrumKitItemType kind = m_options.coloredItemTypes[i];
        if (i == m_stickAnimations.size())
        {
            auto* animation = new StickAnimationWidget(m_models, kind, this);
            m_stickAnimations.push_back(animation);
            animation->show();
        }
        StickAnimationWidget* animation = m_stickAnimations[i];
        animation->setPadKind(kind);
        animation->setKitScale(m_scale);
        animation->setGeometry(area);
        animation->raise();
    }
}

// Joins the prefix, a space, the name and whether the scale reaches 1.0: prefix "a" and name "b"
// at scale 1.0 give "a btrue". setScaleHeroInFlight() needs exactly this string for paintKit() to
// leave the piece out.
QString DrumKitWidget::heroTag(const DrumKitItem& item) const
{
    return m_options.heroTagPrefix.value_or(QString()) + QLatin1Char(' ') + item.name +
           (m_scale >= 1.0 ? QStringLiteral("true") : QStringLiteral("false"));
}

std::vector<ScaleHero> DrumKitWidget::scaleHeroes() const
{
    std::vector<ScaleHero> heroes;
    const bool mirrored = m_drumKit && m_drumKit->leftHanded();
    const QPointF shift(-scrollOffset(), 0.0);
    for (const Piece& piece : m_pieces)
    {
        if (piece.picture.isNull())
        {
            continue;
        }
        const QRectF base = rectOf(piece);
        ScaleHero hero;
        hero.tag = heroTag(piece.item);
        hero.scale = m_scale;
        hero.rect = QRectF(base.topLeft() * m_scale + shift, base.size() * m_scale);
        // The content at rest, drawn once at three times its size so that
        // the flight stays sharp while it grows.
        Piece still = piece;
        still.bounce = 0.0;
        QImage content((base.size() * 3.0).toSize(), QImage::Format_ARGB32_Premultiplied);
        content.setDevicePixelRatio(3.0);
        content.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is shared with the paint function.
            QPainter painter(&content);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(base.width() / 2, base.height() / 2);
            if (mirrored)
            {
                painter.scale(-1.0, 1.0);
            }
            paintPiece(painter, still, base.size());
        }
        hero.paint = [content](QPainter& painter) { painter.drawImage(QPointF(0, 0), content); };
        heroes.push_back(std::move(hero));
    }
    return heroes;
}

void DrumKitWidget::setScaleHeroInFlight(const QString& tag, bool inFlight)
{
    if (inFlight)
    {
        m_heroesInFlight.insert(tag);
    }
    else
    {
        m_heroesInFlight.remove(tag);
    }
    update();
}

QString DrumKitWidget::imagePath(const DrumKitItem& item) const
{
    QString path = QStringLiteral("assets/") + item.imageFile;
    const bool highResolution = m_scale >= 1.0 || !m_options.highlightedItems.empty();
    // assets/x/image.png becomes assets/x/3.0x/image.png; a file with another name keeps its path.
    if (highResolution && path.endsWith(QLatin1String("image.png")))
    {
        path.chop(int(qstrlen("image.png")));
        path += QStringLiteral("3.0x/image.png");
    }
    return path;
}

void DrumKitWidget::rebuild()
{
    if (!m_pieceSet.update(m_pieces, m_drumKit, [this](const DrumKitItem& item) { return imagePath(item); }))
    {
        return;
    }
    dropSprites();
    layStickAnimations();
    // The pieces can be touched once their base images are decoded, one
    // turn later; one decoding serves the rebuilds before it.
    m_decoded = false;
    // One pending call is enough, as decode() works on whatever pieces are there when it runs. The
    // timer is bound to this widget and does not fire after its destruction.
    if (!m_decodePending)
    {
        m_decodePending = true;
        QTimer::singleShot(0, this, &DrumKitWidget::decode);
    }
    update();
}

void DrumKitWidget::decode()
{
    m_decodePending = false;
    DrumKitPieceSet::decode(m_pieces);
    m_decoded = true;
    // The pieces take their base images' sizes and overlays.
    dropSprites();
    update();
}

// Gives the piece's box in base units. Mirroring flips the anchor: screenX 0.2 becomes 0.8, so
// left is 338 and a piece 60 wide spans 278 to 338; unmirrored it would span 113 to 173. The base
// image sets the size once decoded; before that the picture does.
QRectF DrumKitWidget::rectOf(const Piece& piece) const
{
    const bool mirrored = m_drumKit && m_drumKit->leftHanded();
    const double x = mirrored ? 1.0 - piece.item.screenX : piece.item.screenX;
    const double left = 38.0 + 375.0 * x;
    const double top = 19.5 + 250.0 * piece.item.screenY;
    QSizeF size;
    if (!piece.hitImage.isNull())
    {
        size = piece.hitImage.size();
    }
    else if (!piece.picture.isNull())
    {
        // A high-resolution picture counts for a third of its pixels, so one 180 pixels wide gives
        // a box of 60.
        const double ratio =
            piece.picture.width() > 0 && imagePath(piece.item).contains(QLatin1String("3.0x/")) ? 3.0 : 1.0;
        size = QSizeF(piece.picture.width() / ratio, piece.picture.height() / ratio);
    }
    // Mirrored pieces extend to the left of their anchor.
    return QRectF(mirrored ? left - size.width() : left, top, size.width(), size.height());
}

QRectF DrumKitWidget::pieceRect(int midiNote) const
{
    for (const Piece& piece : m_pieces)
    {
        if (piece.item.midiNote == midiNote)
        {
            return rectOf(piece);
        }
    }
    return QRectF();
}

QPointF DrumKitWidget::toBase(const QPointF& widgetPoint) const
{
    // Inverse of kitTransform(): at scale 2 with an offset of 50, widget x 150 is base x 100.
    return (widgetPoint + QPointF(scrollOffset(), 0.0)) / m_scale;
}

void DrumKitWidget::paintPiece(QPainter& painter, const Piece& piece, QSizeF size) const
{
    // Centred on the painter's origin.
    const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    painter.drawImage(local, piece.picture);
    const QImage& over = m_overlays.overlay(piece);
    const double strength = overlayOpacity(piece);
    if (!over.isNull() && strength > 0.0)
    {
        const double opacity = painter.opacity();
        painter.setOpacity(opacity * strength);
        painter.drawImage(local, over);
        painter.setOpacity(opacity);
    }
}

void DrumKitWidget::setOpacity(double opacity)
{
    if (opacity != m_opacity)
    {
        m_opacity = opacity;
        update();
    }
}

void DrumKitWidget::paintEvent(QPaintEvent* event)
{
    if (m_opacity <= 0.0)
    {
        return;
    }
    if (m_opacity >= 1.0)
    {
        QPainter painter(this);
        paintKit(painter, event->rect());
        return;
    }
    // Faded as one picture, so overlapping pieces do not show through
    // each other.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        paintKit(layerPainter, event->rect());
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawImage(QPointF(0.0, 0.0), layer);
}

QTransform DrumKitWidget::kitTransform() const
{
    // QTransform applies the last added step first: a point is scaled, then shifted by the offset,
    // which is in widget pixels.
    QTransform transform;
    transform.translate(-scrollOffset(), 0.0);
    transform.scale(m_scale, m_scale);
    return transform;
}

QTransform DrumKitWidget::pieceTransform(const Piece& piece, double bounce) const
{
    // The bounce scales the piece about its centre.
    const bool mirrored = m_drumKit && m_drumKit->leftHanded();
    // A bounce of 1.0 would enlarge the piece by 5 percent and 0.5 by 2.5; the negative x scale
    // flips the picture for left-handed kits.
    const double grow = 1.0 + 0.05 * bounce;
    QTransform transform;
    transform.translate(rectOf(piece).center().x(), rectOf(piece).center().y());
    transform.scale(mirrored ? -grow : grow, grow);
    return transform;
}

void DrumKitWidget::dropSprites()
{
    m_sprites.drop(m_pieces);
}

const DrumKitWidget::Sprite& DrumKitWidget::spriteOf(const Piece& piece, const QTransform& device) const
{
    // Comes first because it may drop the sprites; one checked before it could belong to an old
    // transform.
    m_sprites.useDevice(kitTransform() * device, m_pieces);
    // A new look drops the piece's sprite: ask for it before making one, or
    // the sprite made below is dropped with its picture and the piece is
    // missing until something else repaints it.
    const QImage& over = m_overlays.overlay(piece);
    if (piece.sprite.made)
    {
        return piece.sprite;
    }
    return DrumKitSprites::spriteOf(piece, over, pieceTransform(piece, 0.0) * kitTransform() * device,
                                    rectOf(piece).size(), device.mapRect(QRectF(rect())).toAlignedRect());
}

void DrumKitWidget::paintKit(QPainter& painter, const QRect& area)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clips are set while the painter is still in widget coordinates; Qt keeps them in place
    // when the transform changes later.
    painter.setClipRect(area);
    painter.setClipRect(rect(), Qt::IntersectClip);
    const QTransform world = painter.worldTransform();
    // Where the painter's pixels lie besides its world transform.
    const QTransform device = world.inverted() * painter.deviceTransform();
    // A sprite can be copied straight only where the device mapping just moves and scales; under
    // rotation or shear the pieces are drawn directly.
    const bool blits = device.type() <= QTransform::TxScale && device.isInvertible();
    const QRectF areaOnDevice = (world * device).mapRect(QRectF(area));
    painter.setWorldTransform(kitTransform() * world);
    // Pieces reaching beyond the view's own area are cut there.
    painter.setClipRect(QRectF(0, 0, kBaseWidth, kBaseHeight), Qt::IntersectClip);
    const QTransform onDevice = world * device;
    for (const Piece& piece : m_pieces)
    {
        if (piece.picture.isNull() || m_heroesInFlight.contains(heroTag(piece.item)))
        {
            continue;
        }
        const double strength = overlayOpacity(piece);
        // At a bounce of exactly 0 the piece fits its sprite; while bouncing its size changes from
        // frame to frame, so it is drawn through the transform.
        if (blits && piece.bounce == 0.0)
        {
            const Sprite& sprite = spriteOf(piece, onDevice);
            if (sprite.picture.isNull() || !areaOnDevice.intersects(QRectF(sprite.at, sprite.picture.size())))
            {
                continue;
            }
            // Cancels the device mapping, so drawing happens in device pixels and the sprite lands
            // without resampling.
            painter.setWorldTransform(device.inverted());
            painter.drawImage(QPointF(sprite.at), sprite.picture);
            if (!sprite.overlay.isNull() && strength > 0.0)
            {
                // The sprite's overlay is kept at full strength and the light is applied here, so
                // a change of light needs no new sprite. Resetting to 1.0 fits because
                // paintEvent() applies the fade outside this method.
                painter.setOpacity(strength);
                painter.drawImage(QPointF(sprite.at), sprite.overlay);
                painter.setOpacity(1.0);
            }
            continue;
        }
        const QRectF target = rectOf(piece);
        painter.setWorldTransform(pieceTransform(piece, piece.bounce) * kitTransform() * world);
        paintPiece(painter, piece, target.size());
    }
}

void DrumKitWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_decoded || !m_drumKit)
    {
        return;
    }
    const QPointF base = toBase(event->position());
    const bool mirrored = m_drumKit->leftHanded();
    const Piece* found = nullptr;
    for (const Piece& piece : m_pieces)
    {
        if (piece.hitImage.isNull())
        {
            continue;
        }
        const QRectF target = rectOf(piece);
        // A bounce of 1.0 makes this 1.05: a click 21 units right of the centre then tests the
        // image 20 units from it.
        const double grow = 1.0 + 0.05 * piece.bounce;
        // Undo the bounce about the centre and the mirroring.
        QPointF local = (base - target.center()) / grow;
        if (mirrored)
        {
            local.setX(-local.x());
        }
        local += QPointF(target.width() / 2, target.height() / 2);
        // floor() sends -0.5 to -1, which is rejected below; plain truncation would give 0 and
        // accept a click just outside.
        const int x = int(std::floor(local.x()));
        const int y = int(std::floor(local.y()));
        // The bounds are tested before pixel() reads the image. Fully transparent pixels let the
        // click through to other pieces.
        if (x < 0 || y < 0 || x >= piece.hitImage.width() || y >= piece.hitImage.height() ||
            qAlpha(piece.hitImage.pixel(x, y)) == 0)
        {
            continue;
        }
        if (!found || piece.item.zIndex > found->item.zIndex)
        {
            found = &piece;
        }
    }
    if (!found)
    {
        return;
    }
    const int note = int(found->item.midiNote);
    const int padId = found->padId;
    playNoteByHand(appContext().sender ? appContext().sender() : nullptr, m_notes, padId, note);
}

double DrumKitWidget::overlayOpacity(const Piece& piece) const
{
    const Look look = m_overlays.lookOf(piece);
    // The shade follows the light; a tint or wash shows in full whether the piece is lit or not.
    return look == Look::shaded ? m_lighting.level(piece) : look == Look::none ? 0.0 : 1.0;
}

// Renders at base size, unmirrored and at rest, since paintPiece() applies neither hand nor
// bounce. A null image means there is no such piece or it has no base image yet.
QImage DrumKitWidget::renderPiece(int midiNote) const
{
    for (const Piece& piece : m_pieces)
    {
        if (piece.item.midiNote != midiNote || piece.hitImage.isNull())
        {
            continue;
        }
        QImage image(piece.hitImage.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(image.width() / 2.0, image.height() / 2.0);
        paintPiece(painter, piece, QSizeF(image.size()));
        return image;
    }
    return QImage();
}

void DrumKitWidget::hoverChanged()
{
    if (!m_hover)
    {
        return;
    }
    m_lighting.recordFootPads();
    updateChangedPieces();
}

void DrumKitWidget::noteChanged()
{
    // Foot pads are recorded before the note is lit, as which stick points at a pad decides
    // whether it bounces.
    hoverChanged();
    // The lighting call stands first because && would skip it while the ticker runs, and a note
    // played during a bounce would not light its pieces.
    if (m_lighting.lightCurrentNote(m_pieces) && !m_ticker->isActive())
    {
        // Restarts the clock, else the first step would include the whole pause since the last
        // bounce.
        m_lastFrameMs = m_ticker->nowMs();
        m_ticker->start();
    }
    updateChangedPieces();
}

void DrumKitWidget::tick()
{
    const double now = m_ticker->nowMs();
    const double step = now - m_lastFrameMs;
    m_lastFrameMs = now;
    if (!DrumKitLighting::step(m_pieces, step))
    {
        m_ticker->stop();
    }
    updateChangedPieces();
}

void DrumKitWidget::updateChangedPieces()
{
    const QTransform kit = kitTransform();
    for (Piece& piece : m_pieces)
    {
        const double shownLevel = piece.hitImage.isNull() ? 0.0 : m_lighting.level(piece);
        if (piece.bounce == piece.shownBounce && shownLevel == piece.shownLevel)
        {
            continue;
        }
        // Where the piece was drawn and where it is drawn now.
        const QSizeF size = rectOf(piece).size();
        const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());
        const QRectF before = (pieceTransform(piece, piece.shownBounce) * kit).mapRect(local);
        const QRectF after = (pieceTransform(piece, piece.bounce) * kit).mapRect(local);
        // Both boxes count: at scale 1 a piece 100 wide going from a bounce of 1.0 to 0 was 105
        // wide, and its old edge must be cleared.
        update(before.united(after).toAlignedRect().adjusted(-1, -1, 1, 1));
        piece.shownBounce = piece.bounce;
        piece.shownLevel = shownLevel;
    }
}

// A result of 0 also covers a missing piece and one without a base image.
double DrumKitWidget::lightLevel(int padId, int midiNote) const
{
    for (const Piece& piece : m_pieces)
    {
        if (piece.padId == padId && piece.item.midiNote == midiNote)
        {
            return piece.hitImage.isNull() ? 0.0 : m_lighting.level(piece);
        }
    }
    return 0.0;
}

} // namespace kadenzo
