#include "widgets/drum_kit/drum_kit_widget.h"

#include "models/classes/note.h"
#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/app_context.h"
#include "widgets/drum_kit/stick_animation_widget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
const char* const kSubSounds[] = {"Rimshot", "HiHat_Pedal", "HiHat_Open", "HiHat_Semi_Open", "Ride_Bell"};
constexpr double kRiseMs = 25.0;  // the full range up
constexpr double kFallMs = 100.0; // and down

bool isSubSound(const QString& imageFile)
{
    return std::any_of(std::begin(kSubSounds), std::end(kSubSounds),
                       [&imageFile](const char* name) { return imageFile.contains(QLatin1String(name)); });
}

double velocityOf(const Note& note)
{
    return note.velocity.value_or(90.0);
}

// The cache of decoded images, by path; shared by every kit view.
QHash<QString, QImage>& imageCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}
} // namespace

DrumKitWidget::DrumKitWidget(ModelRegistry& models, double scale, QWidget* parent)
    : DrumKitWidget(models, scale, Options{}, parent)
{
}

DrumKitWidget::DrumKitWidget(ModelRegistry& models, double scale, Options options, QWidget* parent)
    : QWidget(parent), m_models(models), m_scale(scale), m_options(std::move(options))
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
    m_animation.setInterval(8);
    m_animation.setTimerType(Qt::PreciseTimer);
    connect(&m_animation, &QTimer::timeout, this, &DrumKitWidget::tick);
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
    m_scrollOffset = d < 0.0 ? -d / 2.0 : 0.0;
}

double DrumKitWidget::scrollOffset() const
{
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
    layStickAnimations();
}

void DrumKitWidget::setColoredItemTypes(std::vector<ColoredDrumKitItemType> types)
{
    m_options.coloredItemTypes = std::move(types);
    layStickAnimations();
    update();
}

void DrumKitWidget::layStickAnimations()
{
    const bool show = m_options.showStickAnimations && m_drumKit && m_drumKit->selectedDrumKit();
    const std::size_t count = show ? m_options.coloredItemTypes.size() : 0;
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
    if (highResolution && path.endsWith(QLatin1String("image.png")))
    {
        path.chop(int(qstrlen("image.png")));
        path += QStringLiteral("3.0x/image.png");
    }
    return path;
}

QImage DrumKitWidget::loadImage(const QString& path)
{
    auto cached = imageCache().constFind(path);
    if (cached != imageCache().constEnd())
    {
        return *cached;
    }
    QImage image(appContext().assetsPath + QLatin1Char('/') + path);
    if (image.isNull())
    {
        qDebug().noquote() << "The kit piece image" << path << "could not be loaded";
    }
    else
    {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    imageCache().insert(path, image);
    return image;
}

void DrumKitWidget::rebuild()
{
    std::vector<Piece> pieces;
    if (m_drumKit && m_drumKit->selectedDrumKit())
    {
        std::vector<DrumKitItem> items = m_drumKit->drumKitItems();
        std::stable_sort(items.begin(), items.end(),
                         [](const DrumKitItem& a, const DrumKitItem& b) { return a.zIndex < b.zIndex; });
        for (const DrumKitItem& item : items)
        {
            if (isSubSound(item.imageFile))
            {
                continue;
            }
            Piece piece;
            piece.item = item;
            piece.padId = m_drumKit->getPadId(item);
            piece.picture = loadImage(imagePath(item));
            // A piece keeps its light while the kit stays the same.
            for (const Piece& old : m_pieces)
            {
                if (old.item.id == item.id && old.item.imageFile == item.imageFile)
                {
                    piece.lit = old.lit;
                    piece.bounce = old.bounce;
                    piece.hitImage = old.hitImage;
                }
            }
            pieces.push_back(std::move(piece));
        }
    }
    m_pieces = std::move(pieces);
    layStickAnimations();
    // The pieces can be touched once their base images are decoded, one
    // turn later.
    m_decoded = false;
    QTimer::singleShot(0, this, &DrumKitWidget::decode);
    update();
}

void DrumKitWidget::decode()
{
    for (Piece& piece : m_pieces)
    {
        if (piece.item.midiNote == 0)
        {
            continue;
        }
        piece.hitImage = loadImage(QStringLiteral("assets/") + piece.item.imageFile);
    }
    m_decoded = true;
    update();
}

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
    return (widgetPoint + QPointF(scrollOffset(), 0.0)) / m_scale;
}

void DrumKitWidget::paintPiece(QPainter& painter, const Piece& piece, QSizeF size) const
{
    // Centred on the painter's origin.
    const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    painter.drawImage(local, piece.picture);
    const QImage over = overlay(piece);
    if (!over.isNull())
    {
        painter.drawImage(local, over);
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

void DrumKitWidget::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0.0)
    {
        return;
    }
    if (m_opacity >= 1.0)
    {
        QPainter painter(this);
        paintKit(painter);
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
        paintKit(layerPainter);
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawImage(QPointF(0.0, 0.0), layer);
}

void DrumKitWidget::paintKit(QPainter& painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.translate(-scrollOffset(), 0.0);
    painter.scale(m_scale, m_scale);
    // Pieces reaching beyond the view's own area are cut there.
    painter.setClipRect(QRectF(0, 0, kBaseWidth, kBaseHeight), Qt::IntersectClip);
    const bool mirrored = m_drumKit && m_drumKit->leftHanded();
    for (const Piece& piece : m_pieces)
    {
        if (piece.picture.isNull() || m_heroesInFlight.contains(heroTag(piece.item)))
        {
            continue;
        }
        const QRectF target = rectOf(piece);
        painter.save();
        // The bounce scales the piece about its centre.
        const double grow = 1.0 + 0.05 * piece.bounce;
        painter.translate(target.center());
        painter.scale(mirrored ? -grow : grow, grow);
        paintPiece(painter, piece, target.size());
        painter.restore();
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
        const double grow = 1.0 + 0.05 * piece.bounce;
        // Undo the bounce about the centre and the mirroring.
        QPointF local = (base - target.center()) / grow;
        if (mirrored)
        {
            local.setX(-local.x());
        }
        local += QPointF(target.width() / 2, target.height() / 2);
        const int x = int(std::floor(local.x()));
        const int y = int(std::floor(local.y()));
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
    if (m_notes)
    {
        m_notes->playNoteManually(padId, note);
    }
    if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
    {
        sender->playNote(note);
    }
}

QColor DrumKitWidget::tintColor(DrumKitItemType type)
{
    std::uint32_t argb = 0xFF7F7FDD;
    switch (type)
    {
    case DrumKitItemType::crash1:
        argb = 0xFF7F7FDD;
        break;
    case DrumKitItemType::hiHat:
        argb = 0xFF7B00CC;
        break;
    case DrumKitItemType::snare:
        argb = 0xFF007FD5;
        break;
    case DrumKitItemType::kick:
        argb = 0xFF00D900;
        break;
    case DrumKitItemType::hiTom:
        argb = 0xFFFFCE00;
        break;
    case DrumKitItemType::lowTom:
        argb = 0xFFFF9900;
        break;
    case DrumKitItemType::lowFloorTom:
        argb = 0xFFDE83DE;
        break;
    case DrumKitItemType::ride:
        argb = 0xFF00D99F;
        break;
    }
    const QColor hsv = QColor::fromRgba(argb).toHsv();
    return QColor::fromHsvF(hsv.hsvHueF(), 1.0, 1.0, 0.5);
}

bool DrumKitWidget::colors(const std::vector<ColoredDrumKitItemType>& types, DrumKitItemType type)
{
    using C = ColoredDrumKitItemType;
    auto has = [&types](C value) { return std::find(types.begin(), types.end(), value) != types.end(); };
    switch (type)
    {
    case DrumKitItemType::crash1:
        return has(C::crash1) || has(C::crash2);
    case DrumKitItemType::hiHat:
        return has(C::closedHiHat);
    case DrumKitItemType::snare:
        return has(C::snare);
    case DrumKitItemType::kick:
        return has(C::kick);
    case DrumKitItemType::hiTom:
        return has(C::hiTom);
    case DrumKitItemType::lowTom:
        return has(C::lowTom);
    case DrumKitItemType::lowFloorTom:
        return has(C::lowFloorTom) || has(C::hiFloorTom);
    case DrumKitItemType::ride:
        return has(C::ride);
    }
    return false;
}

QImage DrumKitWidget::overlay(const Piece& piece) const
{
    if (piece.hitImage.isNull())
    {
        return QImage();
    }
    const QImage& base = piece.hitImage;
    QImage result(base.size(), QImage::Format_ARGB32);
    const auto& highlighted = m_options.highlightedItems;
    const bool washedOut = !highlighted.empty() && std::none_of(highlighted.begin(), highlighted.end(),
                                                                [&piece](const DrumKitItem& item)
                                                                { return item.id == piece.item.id; });
    const std::optional<DrumKitItemType> kind = piece.item.itemType();
    const bool colored = !washedOut && kind && colors(m_options.coloredItemTypes, *kind);
    const double light = washedOut || colored ? 0.0 : level(piece);
    if (!washedOut && !colored && light <= 0.0)
    {
        return QImage();
    }
    // Made per pixel: modulate multiplies every channel, alpha too, and
    // source-atop keeps the piece's own alpha.
    const QColor tint = colored ? tintColor(*kind) : QColor();
    for (int y = 0; y < base.height(); ++y)
    {
        const QRgb* in = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < base.width(); ++x)
        {
            const QRgb pixel = qUnpremultiply(in[x]);
            const int alpha = qAlpha(pixel);
            if (washedOut)
            {
                out[x] = qRgba(0xEF, 0xEF, 0xEF, int(std::round(alpha * 0.75)));
            }
            else if (colored)
            {
                out[x] = qRgba(int(qRed(pixel) * tint.redF()), int(qGreen(pixel) * tint.greenF()),
                               int(qBlue(pixel) * tint.blueF()), int(std::round(alpha * tint.alphaF())));
            }
            else
            {
                out[x] = qRgba(0, 0, 0, int(std::round(alpha * light)));
            }
        }
    }
    return result;
}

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
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), piece.picture);
        const QImage over = overlay(piece);
        if (!over.isNull())
        {
            painter.drawImage(QPointF(0, 0), over);
        }
        return image;
    }
    return QImage();
}

bool DrumKitWidget::matches(const Piece& piece, const Note& note) const
{
    return note.midiNote == piece.item.midiNote ||
           (piece.item.midiNote == 42 && (note.midiNote == 44 || note.midiNote == 46));
}

bool DrumKitWidget::animates(const Piece& piece, const Note& note) const
{
    if ((piece.padId != 1 && piece.padId != 2) || (m_sensors && m_sensors->electronicDrumKitConnected()))
    {
        return true;
    }
    if (note.deviceName == QLatin1String("manual"))
    {
        return int(note.time) == piece.padId;
    }
    if (m_footPadByDevice.value(note.deviceName, -1) == piece.padId)
    {
        return true;
    }
    return int(note.time) == piece.padId;
}

double DrumKitWidget::level(const Piece& piece) const
{
    if (piece.lit)
    {
        const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
        if (!note || !matches(piece, *note))
        {
            return 0.0;
        }
        const double full = std::min(velocityOf(*note) / 128.0 * 0.4, 0.35);
        if ((piece.padId != 1 && piece.padId != 2) || (m_sensors && m_sensors->electronicDrumKitConnected()))
        {
            return full;
        }
        if (note->deviceName != QLatin1String("manual") &&
            m_footPadByDevice.value(note->deviceName, -1) == piece.padId)
        {
            return full;
        }
        return int(note->time) == piece.padId ? 0.2 : 0.0;
    }
    if (!m_hover)
    {
        return 0.0;
    }
    for (const int pad : m_hover->hoveredPads())
    {
        if (pad == piece.padId || (pad == 0 && piece.item.midiNote == 42))
        {
            return 0.2;
        }
    }
    return 0.0;
}

void DrumKitWidget::hoverChanged()
{
    if (!m_hover)
    {
        return;
    }
    for (auto entry = m_hover->hoveredPads().constBegin(); entry != m_hover->hoveredPads().constEnd();
         ++entry)
    {
        if (entry.value() == 1 || entry.value() == 2)
        {
            m_footPadByDevice.insert(entry.key(), entry.value());
        }
    }
    update();
}

void DrumKitWidget::noteChanged()
{
    hoverChanged();
    const std::shared_ptr<Note> note = m_notes ? m_notes->currentNote() : nullptr;
    if (!note)
    {
        return;
    }
    bool started = false;
    for (Piece& piece : m_pieces)
    {
        if (piece.hitImage.isNull() || !matches(piece, *note))
        {
            continue;
        }
        piece.lit = true;
        if (animates(piece, *note))
        {
            piece.bounceTarget = velocityOf(*note) / 128.0;
            piece.rising = true;
            started = true;
        }
    }
    if (started && !m_animation.isActive())
    {
        m_clock.start();
        m_lastTick = 0;
        m_animation.start();
    }
    update();
}

void DrumKitWidget::tick()
{
    const qint64 now = m_clock.elapsed();
    const double step = double(now - m_lastTick);
    m_lastTick = now;
    bool running = false;
    for (Piece& piece : m_pieces)
    {
        if (piece.rising)
        {
            piece.bounce = std::min(piece.bounceTarget, piece.bounce + step / kRiseMs);
            piece.rising = piece.bounce < piece.bounceTarget;
            running = true;
        }
        else if (piece.bounce > 0.0)
        {
            piece.bounce = std::max(0.0, piece.bounce - step / kFallMs);
            if (piece.bounce == 0.0)
            {
                // Back at rest: the light goes with the bounce.
                piece.lit = false;
            }
            running = true;
        }
    }
    if (!running)
    {
        m_animation.stop();
    }
    update();
}

double DrumKitWidget::lightLevel(int padId, int midiNote) const
{
    for (const Piece& piece : m_pieces)
    {
        if (piece.padId == padId && piece.item.midiNote == midiNote)
        {
            return piece.hitImage.isNull() ? 0.0 : level(piece);
        }
    }
    return 0.0;
}

} // namespace kadenzo
