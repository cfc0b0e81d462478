/*
 * Lays out the card that explains one kit piece and puts it at the bottom of the navigator's
 * layer. The constructor stacks header, description and sample player inside margins that match
 * the card paintEvent draws, so the two must change together. The static show() builds the dialog,
 * hands it to a layer and registers what happens on closing: the sample is stopped first, then the
 * caller's callback runs.
 */
#include "widgets/drum_kit_explanation/drum_kit_explanation_dialog.h"

#include "models/provider/model_registry.h"
#include "models/state/sample_model.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"
#include "widgets/tutorial/tutorial_card.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kPadding = 32;
constexpr int kBandHeight = 8;
} // namespace

DrumKitExplanationDialog::DrumKitExplanationDialog(DrumKitExplanationItemType pieceType, Clock& clock,
                                                   QWidget* parent)
    : QWidget(parent), m_pieceType(pieceType)
{
    setObjectName(QStringLiteral("DrumKitExplanationDialog"));
    // Stays null without a model registry.
    m_samples = appContext().models ? appContext().models->get<SampleModel>() : nullptr;
    auto* column = new QVBoxLayout(this);
    // The margins count from the widget's edge, not the card's: 16 + 32 = 48 at the sides and top,
    // 32 + 8 + 68 = 108 at the bottom. At 375 wide the text gets 279.
    column->setContentsMargins(kMargin + kPadding, kMargin + kPadding, kMargin + kPadding,
                               kPadding + kBandHeight + kBottomMargin);
    column->setSpacing(0);
    TutorialCard::Header header =
        TutorialCard::header(this, DrumKitExplanationItemContent::fullName(pieceType),
                             QStringLiteral("explanationTitle"), QStringLiteral("explanationDoneButton"));
    m_done = header.done;
    column->addLayout(header.row);
    column->addSpacing(24);
    auto* description = new StyledLabel(Theme::TextStyle::bodyLarge, this);
    description->setObjectName(QStringLiteral("explanationDescription"));
    description->setText(DrumKitExplanationItemContent::description(pieceType));
    column->addWidget(description);
    column->addSpacing(16);
    m_player = new DrumKitSamplePlayer(pieceType, clock, this);
    column->addWidget(m_player);
}

bool DrumKitExplanationDialog::show(QWidget* context, DrumKitExplanationItemType pieceType, Clock& clock,
                                    std::function<void()> closed)
{
    Navigator* navigator = TutorialCard::navigatorFor(context);
    // Without a navigator nothing is built and `closed` is never called; false is the caller's
    // only sign.
    if (!navigator)
    {
        return false;
    }
    auto* dialog = new DrumKitExplanationDialog(pieceType, clock);
    // The closing callback holds the model, not the dialog, so it does not depend on the dialog
    // still existing. The QPointer turns null if the model goes first.
    QPointer<SampleModel> samples(dialog->m_samples);
    DialogOptions options;
    options.barrierDismissible = false; // the layer decides
    // Bottom-centred, as wide as it may be.
    auto place = [](const QWidget& card, QSize layer)
    {
        const int width = std::min(kWidth, layer.width());
        // heightForWidth is negative when the layout has no width-dependent height; the size hint
        // then serves. In an 800 x 600 layer a card 400 high sits at x = 212, y = 200; a layer 320
        // wide narrows it to 320.
        const int height =
            card.heightForWidth(width) > 0 ? card.heightForWidth(width) : card.sizeHint().height();
        return QRect((layer.width() - width) / 2, layer.height() - height, width, height);
    };
    navigator->showDialog(
        new TutorialCard::Layer(dialog, navigator->size(), QStringLiteral("drumKitExplanationLayer"), place),
        options,
        [samples, closed = std::move(closed)]
        {
            DrumKitSamplePlayer::stopQuietly(samples);
            if (closed)
            {
                closed();
            }
        });
    return true;
}

QSize DrumKitExplanationDialog::sizeHint() const
{
    return {kWidth, QWidget::sizeHint().height()};
}

void DrumKitExplanationDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle leaves out the band's height: at 375 x 500 it is 343 x 408 and ends at y =
    // 424, the band takes 8 more, and 68 remain below.
    TutorialCard::paint(
        painter,
        QRectF(kMargin, kMargin, width() - 2 * kMargin, height() - kMargin - kBottomMargin - kBandHeight),
        kBandHeight);
}

} // namespace kadenzo
