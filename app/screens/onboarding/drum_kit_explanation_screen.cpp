/*
 * Builds the pages of the kit guide and moves the user through them. In the first-run guide the
 * overview page sets up the walk, then pushes a page that explains one piece; back from the
 * exercise, that page rebuilds itself for the next piece or gives way to the course suggestion.
 * Both pages hold a picture that draws the kit but lays its labels on the page itself, so the
 * labels are placed again when the picture moves or changes size. Work that finishes later holds
 * the pages through QPointer, since they may be gone by then.
 */
#include "screens/onboarding/drum_kit_explanation_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/position_model.h"
#include "models/state/sample_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_dialog.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_item_widget.h"
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

namespace
{

constexpr int kButtonWidth = 320;
constexpr int kTextWidth = 480;
constexpr int kSideMargin = 16;
constexpr int kBottomMargin = 24;
constexpr int kCloseTargetSize = 44;
// The note handed to the position model when the walk has no current piece.
constexpr int kFallbackNote = 38;

// Closes the page that holds `widget` when it is the navigator's top page.
void closePage(QWidget* page)
{
    Navigator* navigator = Navigator::of(page);
    // pop() takes no page, so without this comparison a call from a covered page would close the
    // one above it.
    if (navigator && navigator->currentPage() == page)
    {
        navigator->pop();
    }
}

// The invisible square at a screen's top-left corner that closes it.
class CloseTarget : public QWidget
{
public:
    explicit CloseTarget(QWidget* screen) : QWidget(screen), m_screen(screen)
    {
        setObjectName(QStringLiteral("closeTarget"));
        setGeometry(0, 0, kCloseTargetSize, kCloseTargetSize);
        raise();
    }

protected:
    // Accepting the press keeps it from travelling on to the screen underneath.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release decides: a press dragged off the square before letting go closes nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        {
            closePage(m_screen);
        }
    }

private:
    QWidget* m_screen;
};

KadenzoButton* makeBottomButton(KadenzoButtonStyle style, const QString& title, const QString& name)
{
    auto* button = new KadenzoButton(style, KadenzoButtonSize::regular, title);
    button->setObjectName(name);
    // The shadow is part of the widget, so its margin is added on both sides to leave a visible
    // face 320 wide; a margin of 8 would give 336.
    button->setFixedWidth(kButtonWidth + 2 * button->shadowMargin());
    return button;
}

StyledLabel* centredText(Theme::TextStyle style, const QString& text, const QString& name,
                         int weightSteps = 0)
{
    auto* label = new StyledLabel(style);
    label->setObjectName(name);
    label->setTextStyle(style, weightSteps);
    label->setColor(Theme::darkText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setText(text);
    label->setMaximumWidth(kTextWidth);
    // With height-for-width set, a layout asks the label how high its text is at the width it
    // really gets, so text that wraps onto more lines gets more room.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

// `content` centred in a row of the column's width (its height follows its
// width, which a centred item in a column would not get).
QWidget* centredRow(QWidget* content)
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    // The content gets nearly the whole row until it meets its maximum width, and the two
    // stretches share the rest: a row 408 wide splits into 4, 400 and 4, while one 1000 wide
    // leaves 260 on both sides of a text limited to 480.
    layout->addWidget(content, 100);
    layout->addStretch(1);
    return row;
}

PageScaffoldOptions topBar()
{
    PageScaffoldOptions options;
    options.title = AppLocalization::instance().gettingStartedTitle();
    options.implyBackButton = false;
    return options;
}

QVBoxLayout* pageColumn(QWidget* body)
{
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kSideMargin, 16, kSideMargin, kBottomMargin);
    column->setSpacing(12);
    return column;
}

QWidget* screenOf(QWidget* screen, PageScaffold* scaffold)
{
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    return screen;
}

} // namespace

// --- DrumKitExplanationPicture ---------------------------------------------

DrumKitExplanationPicture::DrumKitExplanationPicture(ModelRegistry& models, Clock& clock,
                                                     std::vector<DrumKitItem> highlightedItems,
                                                     QList<DrumKitExplanationItemType> pieces, bool colored,
                                                     bool labelsHidden, QWidget* labelHost, QWidget* parent)
    : QWidget(parent), m_models(models), m_clock(clock), m_highlighted(std::move(highlightedItems)),
      m_pieces(std::move(pieces)), m_colored(colored), m_labelsHidden(labelsHidden), m_labelHost(labelHost)
{
    setObjectName(QStringLiteral("drumKitExplanationPicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The floor is the kit's height at the small scale, so a low page can still shrink the picture
    // that far.
    setMinimumHeight(int(DrumKitWidget::kBaseHeight * kSmallScale));
}

DrumKitExplanationPicture::~DrumKitExplanationPicture()
{
    // With a host, the labels are its children and would stay on the page after the picture is
    // gone. If the host went first, it took them with it; without a host they are the picture's
    // own children and Qt deletes them.
    if (m_labelHost)
    {
        qDeleteAll(m_labels);
    }
}

DrumKitExplanationItemWidget* DrumKitExplanationPicture::label(DrumKitExplanationItemType type) const
{
    // Finds nothing for a piece the picture was not given, nor before the first rebuild() has made
    // the labels, so callers must expect null.
    for (DrumKitExplanationItemWidget* label : m_labels)
    {
        if (label->pieceType() == type)
        {
            return label;
        }
    }
    return nullptr;
}

void DrumKitExplanationPicture::setLabelsHidden(bool hidden)
{
    // Kept as well as passed on, because placeLabels() makes new labels later and gives them this
    // value.
    m_labelsHidden = hidden;
    for (DrumKitExplanationItemWidget* label : m_labels)
    {
        label->setMarkerHidden(hidden);
    }
}

double DrumKitExplanationPicture::windowWidth() const
{
    // The page the picture lies on fills the window.
    const QWidget* page = this;
    // Climbs to the ancestor directly below the navigator, matched by its full class name with the
    // namespace. Outside a navigator the topmost ancestor counts instead.
    while (page->parentWidget() && !page->parentWidget()->inherits("kadenzo::Navigator"))
    {
        page = page->parentWidget();
    }
    return page->width();
}

void DrumKitExplanationPicture::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The width that sets the scale belongs to an ancestor, which may have changed since the last
    // resize, so showing checks it again.
    rebuild();
}

void DrumKitExplanationPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void DrumKitExplanationPicture::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Labels on the host do not follow the picture by themselves. Before the kit exists there is
    // no chosen scale to place them at, and rebuild() will do it.
    if (m_kit)
    {
        placeLabels();
    }
}

void DrumKitExplanationPicture::rebuild()
{
    const double scale = scaleFor(windowWidth());
    // Show and resize events often come with nothing changed. The exact comparison of doubles
    // works because scaleFor() returns one of two constants.
    if (m_kit && scale == m_scale && size() == m_builtFor)
    {
        return;
    }
    m_builtFor = size();
    // The scale is fixed when the kit is made, so a new scale needs a new kit; a mere change of
    // size keeps the kit and moves it.
    if (!m_kit || scale != m_scale)
    {
        delete m_kit;
        m_scale = scale;
        DrumKitWidget::Options options;
        options.highlightedItems = m_highlighted;
        options.windowWidth = windowWidth();
        m_kit = new DrumKitWidget(m_models, m_scale, options, this);
        m_kit->setObjectName(QStringLiteral("explanationKit"));
        m_kit->show();
    }
    // The 455-wide stage, as high as the picture, drawn at the scale about
    // its centre.
    const double stageHeight = height();
    // The top-left corner of the scaled stage. A picture 343 wide and 300 high at scale 0.8 gives
    // x = (343 - 364) / 2 = -10.5 and y = (300 - 240) / 2 = 30, so the stage may begin left of the
    // picture. Adding half of the scaled spare height below centres the kit vertically.
    const QPointF origin((width() - kWidth * m_scale) / 2, (stageHeight - stageHeight * m_scale) / 2);
    m_kit->setGeometry(
        QRect(QPoint(int(std::round(origin.x())),
                     int(std::round(origin.y() + m_scale * (stageHeight - DrumKitWidget::kBaseHeight) / 2))),
              m_kit->sizeHint()));
    // Forgets the last place, since a new size or scale can leave the picture's corner where it
    // was and placeLabels() would then return early with outdated labels.
    m_labelsAt = QPoint(-1, -1);
    placeLabels();
}

void DrumKitExplanationPicture::placeLabels()
{
    QWidget* host = m_labelHost ? m_labelHost.data() : this;
    // The picture's corner in the host's coordinates. mapTo() requires the host to be an ancestor
    // of the picture.
    const QPoint at = host == this ? QPoint() : mapTo(host, QPoint());
    if (!m_labels.isEmpty() && at == m_labelsAt)
    {
        return;
    }
    m_labelsAt = at;
    // The labels are made anew: their place is fixed when they are made.
    const QList<DrumKitExplanationItemWidget*> old = m_labels;
    m_labels.clear();
    const double stageHeight = height();
    const QPointF origin =
        QPointF(at) + QPointF((width() - kWidth * m_scale) / 2, (stageHeight - stageHeight * m_scale) / 2);
    // Offsets are in unscaled units, hence the division, and x has its sign turned round. For the
    // picture of 343 × 300 at 0.8 with its corner at (16, 100), origin is (5.5, 130), so offsetY =
    // 150 + 162.5 = 312.5 and offsetX = -6.875. Scaled back, 312.5 × 0.8 = 250, which is the
    // picture's middle in the host: 100 + 150.
    const double offsetY = stageHeight / 2 + origin.y() / m_scale;
    const double offsetX = -origin.x() / m_scale;
    for (const DrumKitExplanationItemType type : m_pieces)
    {
        auto* label = new DrumKitExplanationItemWidget(type, offsetY, offsetX, m_labelsHidden, m_colored,
                                                       host, m_scale);
        // The label is also the connection's context, so the handler goes when the label is
        // replaced. The clock is held by address and has to outlive the labels.
        connect(label, &DrumKitExplanationItemWidget::pressed, label,
                [label, clock = &m_clock](DrumKitExplanationItemType piece)
                { DrumKitExplanationDialog::show(label, piece, *clock); });
        label->show();
        label->raise();
        m_labels.append(label);
    }
    qDeleteAll(old);
    // The new labels were just raised above everything on the host; left so, one that reaches into
    // the corner would cover the closing square and take its presses.
    if (host != this)
    {
        // Whatever the host keeps on top stays there.
        for (QWidget* top :
             host->findChildren<QWidget*>(QStringLiteral("closeTarget"), Qt::FindDirectChildrenOnly))
        {
            top->raise();
        }
    }
}

// --- DrumKitExplanationScreen ----------------------------------------------

DrumKitExplanationScreen::DrumKitExplanationScreen(ModelRegistry& models, Clock& clock, bool standalone,
                                                   QWidget* parent)
    : QWidget(parent), m_models(models), m_clock(clock), m_standalone(standalone),
      m_assignment(models.get<AssignmentModel>())
{
    setObjectName(QStringLiteral("DrumKitExplanationScreen"));
    const AppLocalizations& texts = AppLocalization::instance();

    auto* body = new QWidget();
    QVBoxLayout* column = pageColumn(body);
    column->addWidget(centredRow(centredText(Theme::TextStyle::titleLarge, texts.explainingDrumKitTitle(),
                                             QStringLiteral("explanationTitle"), 2)));
    column->addWidget(centredRow(centredText(Theme::TextStyle::bodyMedium, texts.explainingDrumKitBody(),
                                             QStringLiteral("explanationBody"))));
    // No item is singled out here, and the pieces are coloured when standalone. Passing the screen
    // as label host lets labels reach over the text and the button.
    m_picture = new DrumKitExplanationPicture(
        models, clock, {},
        QList<DrumKitExplanationItemType>(DrumKitExplanationItems::all().begin(),
                                          DrumKitExplanationItems::all().end()),
        standalone, false, this);
    column->addWidget(m_picture, 1);
    m_button = standalone ? makeBottomButton(KadenzoButtonStyle::secondary, texts.doneTitle(),
                                             QStringLiteral("doneButton"))
                          : makeBottomButton(KadenzoButtonStyle::primary, texts.continueButton(),
                                             QStringLiteral("continueButton"));
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    if (standalone)
    {
        connect(m_button, &KadenzoButton::pressed, this, [this] { closePage(this); });
    }
    else
    {
        connect(m_button, &KadenzoButton::pressed, this, &DrumKitExplanationScreen::startWalk);
    }

    PageScaffoldOptions options = topBar();
    if (!standalone)
    {
        options.rightTitle = QStringLiteral("Skip"); // the same word in every language
        options.onRightPressed = [this] { skip(); };
    }
    m_scaffold = new PageScaffold(body, options);
    screenOf(this, m_scaffold);
    // Made after the scaffold so that it lies above it, and before the first resize event, which
    // uses the pointer unchecked.
    m_closeTarget = new CloseTarget(this);

    // A kit that already has finger drumming off is left alone.
    if (auto* drumKit = models.get<DrumKitModel>(); drumKit && drumKit->fingerDrummingEnabled())
    {
        drumKit->toggleFingerDrummingWithValue(false);
    }
}

DrumKitExplanationScreen::~DrumKitExplanationScreen()
{
    // Ends the walk however the screen goes away; the pointer is null if the model was destroyed
    // first.
    if (m_assignment)
    {
        m_assignment->reset();
    }
}

void DrumKitExplanationScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_closeTarget->raise();
}

void DrumKitExplanationScreen::skip()
{
    OnboardingFlow::replaceWith(this, OnboardingRoutes::exploreCourses(m_models, false));
}

void DrumKitExplanationScreen::startWalk()
{
    // The set-up takes time, and a second call during it would push the piece's page twice. The
    // loading state serves as the lock, for direct callers as well as for the button.
    if (m_button->isLoading())
    {
        return;
    }
    m_button->setLoading(true);
    QPointer<DrumKitExplanationScreen> self(this);
    QPointer<AssignmentModel> assignment = m_assignment;
    QPointer<PositionModel> positions = m_models.get<PositionModel>();
    // These name the registry and the clock themselves, so the lambda does not reach them through
    // a screen that may be gone. Both must outlive the set-up.
    ModelRegistry& models = m_models;
    Clock& clock = m_clock;
    auto walk = [self, assignment, positions, &models, &clock]()
    {
        if (positions)
        {
            positions->usePointedPad = true;
        }
        // A walk that already has a current piece carries on with it; advancing here would skip
        // that piece.
        if (assignment && !assignment->currentDrumKit())
        {
            assignment->nextAssignment();
        }
        // Read after the step above, so that the note belongs to the piece about to be shown.
        const std::shared_ptr<AssignmentDrumKit> current =
            assignment ? assignment->currentDrumKit() : std::shared_ptr<AssignmentDrumKit>();
        if (positions)
        {
            positions->personalisationNote = current ? int(current->item.midiNote) : kFallbackNote;
        }
        // The models are updated even when the user has left; just the button and the push need
        // the screen.
        if (!self)
        {
            return;
        }
        self->m_button->setLoading(false);
        PushOptions options;
        options.animated = false;
        // The new page reads the current piece in its constructor, so the walk must have been
        // advanced by now.
        KadenzoNavigator::push(self, new DrumKitItemExplanationScreen(models, clock), options);
    };
    // Without an assignment model a finished future stands in, so the same steps run and the note
    // falls back to 38.
    const QFuture<void> setUp =
        assignment ? assignment->setupDrumKits(models.get<DrumKitModel>()) : QtFuture::makeReadyFuture();
    // A walk whose kit could not be read still starts: its pieces fall back
    // to the snare.
    whenFinished(unowned, setUp, walk, [walk](std::exception_ptr) { walk(); });
}

// --- DrumKitItemExplanationScreen ------------------------------------------

DrumKitItemExplanationScreen::DrumKitItemExplanationScreen(ModelRegistry& models, Clock& clock,
                                                           QWidget* parent)
    : QWidget(parent), m_models(models), m_clock(clock), m_samples(models.get<SampleModel>()),
      m_drumKit(models.get<DrumKitModel>()), m_assignment(models.get<AssignmentModel>()),
      m_positions(models.get<PositionModel>())
{
    setObjectName(QStringLiteral("DrumKitItemExplanationScreen"));
    m_body = new QWidget();
    m_scaffold = new PageScaffold(m_body, topBar());
    screenOf(this, m_scaffold);
    m_closeTarget = new CloseTarget(this);
    // Builds the first piece. The body and the close target must exist by now: build() fills the
    // one and ends by raising the other.
    refresh();
    if (m_positions)
    {
        // The model may report changes that have nothing to do with the piece; refresh() compares
        // the items and rebuilds just for a different one.
        connect(m_positions, &StateModel::changed, this, &DrumKitItemExplanationScreen::refresh);
    }
    QPointer<DrumKitItemExplanationScreen> self(this);
    // Runs once per screen, not per piece. The flag stays set, so pieces built after the 300 ms
    // begin with their labels hidden.
    m_hideLabels = m_clock.singleShot(std::chrono::milliseconds(kLabelsDelayMs),
                                      [self]
                                      {
                                          if (!self)
                                          {
                                              return;
                                          }
                                          self->m_labelsHidden = true;
                                          if (self->m_picture)
                                          {
                                              self->m_picture->setLabelsHidden(true);
                                          }
                                      });
}

DrumKitItemExplanationScreen::~DrumKitItemExplanationScreen()
{
    // Playback is left alone when no sample loads or plays. The sender may be missing; the model's
    // playing state is ended even then.
    if (m_samples && (m_samples->loadingId() || m_samples->playingId()))
    {
        if (KadenzoInteropSender* native = appContext().sender ? appContext().sender() : nullptr)
        {
            native->stopSong();
        }
        m_samples->endPlaying(false);
    }
}

std::optional<DrumKitItem> DrumKitItemExplanationScreen::itemToExplain(const AssignmentModel* assignment,
                                                                       const DrumKitModel* drumKit)
{
    // Returns a copy, so the caller keeps its item when the walk moves on or the kit changes.
    if (assignment && assignment->currentDrumKit())
    {
        return assignment->currentDrumKit()->item;
    }
    if (!drumKit || drumKit->drumKitItems().empty())
    {
        return std::nullopt;
    }
    for (const DrumKitItem& item : drumKit->drumKitItems())
    {
        // An exact, case-sensitive match, and the first one wins: Kick, Snare, Tom gives Snare,
        // while Kick, Tom falls through to Kick.
        if (item.name == QLatin1String("Snare"))
        {
            return item;
        }
    }
    return drumKit->drumKitItems().front();
}

void DrumKitItemExplanationScreen::refresh()
{
    const std::optional<DrumKitItem> item = itemToExplain(m_assignment, m_drumKit);
    // m_built makes the first call build even with an empty kit, where both items are missing and
    // would count as equal. The fields are read after both are known to hold a value. Skipping
    // equal items keeps the player and the scroll position from being thrown away.
    const bool same = m_built && item.has_value() == m_item.has_value() &&
                      (!item || (item->name == m_item->name && item->id == m_item->id &&
                                 item->midiNote == m_item->midiNote));
    if (same)
    {
        return;
    }
    m_item = item;
    // With no item the page still needs texts and a sample, so it explains the snare.
    m_piece = m_item ? DrumKitExplanationItems::typeOf(*m_item) : DrumKitExplanationItemType::snare;
    build();
}

void DrumKitItemExplanationScreen::build()
{
    m_built = true;
    // A fresh body for the piece.
    qDeleteAll(m_body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete m_body->layout();
    m_player = nullptr;

    const AppLocalizations& texts = AppLocalization::instance();
    const QString fullName = DrumKitExplanationItemContent::fullName(m_piece);
    QVBoxLayout* column = pageColumn(m_body);
    column->addWidget(
        centredRow(centredText(Theme::TextStyle::titleLarge, texts.explainingDrumKitItem(fullName),
                               QStringLiteral("pieceTitle"), 2)));

    m_description = new QScrollArea();
    m_description->setObjectName(QStringLiteral("pieceDescription"));
    m_description->setFrameShape(QFrame::NoFrame);
    m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the text follow the box's width and wrap, so that it scrolls vertically alone.
    m_description->setWidgetResizable(true);
    m_description->setMaximumWidth(kTextWidth);
    m_description->setStyleSheet(QStringLiteral("background: transparent;"));
    m_description->viewport()->setAutoFillBackground(false);
    m_description->setWidget(centredText(Theme::TextStyle::bodyMedium,
                                         DrumKitExplanationItemContent::description(m_piece),
                                         QStringLiteral("pieceDescriptionText")));
    column->addWidget(m_description, 0, Qt::AlignHCenter);

    // The singled-out items: those whose name holds the explained item's.
    std::vector<DrumKitItem> highlighted;
    if (m_item && m_drumKit)
    {
        for (const DrumKitItem& item : m_drumKit->drumKitItems())
        {
            // An item named "Tom" singles out "Tom 1" and "Tom 2" as well, while "Tom 1" leaves
            // "Tom 2" out.
            if (item.name.contains(m_item->name))
            {
                highlighted.push_back(item);
            }
        }
    }
    QList<DrumKitExplanationItemType> pieces;
    for (const DrumKitExplanationItemType type : DrumKitExplanationItems::all())
    {
        // The kick gets no label on this page, so the picture's label() gives null for it.
        if (type != DrumKitExplanationItemType::kick)
        {
            pieces.append(type);
        }
    }
    // Handing on the current flag keeps labels from flashing up again when a later piece is built.
    m_picture = new DrumKitExplanationPicture(m_models, m_clock, std::move(highlighted), pieces, false,
                                              m_labelsHidden, this);
    column->addWidget(m_picture, 1);

    m_player = new DrumKitSamplePlayer(m_piece, m_clock);
    m_player->setMaximumWidth(kTextWidth);
    column->addWidget(m_player);
    column->setAlignment(m_player, Qt::AlignHCenter);
    m_button = makeBottomButton(KadenzoButtonStyle::primary, texts.letsPlayTheDrumKitItem(fullName),
                                QStringLiteral("letsPlayButton"));
    connect(m_button, &KadenzoButton::pressed, this, &DrumKitItemExplanationScreen::play);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    // A rebuild leaves the screen's size as it was, so no resize event would come to size the new
    // description; this does it directly.
    resizeEvent(nullptr);
}

void DrumKitItemExplanationScreen::resizeEvent(QResizeEvent* event)
{
    // build() passes null, which must not reach the base class.
    if (event)
    {
        QWidget::resizeEvent(event);
    }
    if (m_description)
    {
        // The box is as high as its text up to a limit, beyond which it scrolls. At width 375 the
        // text gets 375 - 32 = 343 and the limit is 110: a text 90 high gives a box of 90, one 140
        // high a box of 110. From 376 the limit is 170, and from 512 the width stays at 480.
        // Negative values become 0.
        const int limit = width() <= 375 ? kSmallDescriptionHeight : kDescriptionHeight;
        const int full =
            m_description->widget()->heightForWidth(std::min(kTextWidth, width() - 2 * kSideMargin));
        m_description->setFixedHeight(std::min(limit, std::max(full, 0)));
        m_description->setFixedWidth(std::min(kTextWidth, std::max(0, width() - 2 * kSideMargin)));
    }
    // Labels raised in the meantime must not cover the closing square.
    m_closeTarget->raise();
}

void DrumKitItemExplanationScreen::play()
{
    QPointer<DrumKitItemExplanationScreen> self(this);
    OnboardingFlow::pushOver(this, OnboardingRoutes::playDrum(m_models),
                             [self]
                             {
                                 if (!self)
                                 {
                                     return;
                                 }
                                 // No current piece on return means the walk is over. Otherwise
                                 // refresh() shows the piece that is now current, and leaves the
                                 // page untouched if it is still the same one.
                                 if (!self->m_assignment || !self->m_assignment->currentDrumKit())
                                 {
                                     OnboardingFlow::replaceWith(
                                         self, OnboardingRoutes::exploreCourses(self->m_models, false));
                                     return;
                                 }
                                 self->refresh();
                             });
}

} // namespace kadenzo
