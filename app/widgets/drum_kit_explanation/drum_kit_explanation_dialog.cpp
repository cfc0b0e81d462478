#include "widgets/drum_kit_explanation/drum_kit_explanation_dialog.h"

#include "models/provider/model_registry.h"
#include "models/state/sample_model.h"
#include "utils/app_context.h"
#include "utils/localization_extension.h"
#include "utils/theme.h"
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"
#include "widgets/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/styled_label.h"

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
constexpr double kCornerRadius = 20.0;

// The dialog's route: the dialog at the bottom centre; a press beside it
// closes it.
class ExplanationLayer : public QWidget
{
public:
    ExplanationLayer(DrumKitExplanationDialog* dialog, QSize area) : m_dialog(dialog)
    {
        setObjectName(QStringLiteral("drumKitExplanationLayer"));
        setAttribute(Qt::WA_TranslucentBackground);
        dialog->setParent(this);
        setMinimumSize(area);
    }
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int width = std::min(DrumKitExplanationDialog::kWidth, this->width());
        const int height = m_dialog->heightForWidth(width) > 0 ? m_dialog->heightForWidth(width)
                                                               : m_dialog->sizeHint().height();
        m_dialog->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (!m_dialog->geometry().contains(event->position().toPoint()))
        {
            if (Navigator* navigator = Navigator::of(this))
            {
                navigator->pop();
            }
        }
    }

private:
    DrumKitExplanationDialog* m_dialog;
};
} // namespace

DrumKitExplanationDialog::DrumKitExplanationDialog(DrumKitExplanationItemType pieceType, QWidget* parent)
    : QWidget(parent), m_pieceType(pieceType)
{
    setObjectName(QStringLiteral("DrumKitExplanationDialog"));
    m_samples = appContext().models ? appContext().models->get<SampleModel>() : nullptr;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin + kPadding, kMargin + kPadding, kMargin + kPadding,
                               kPadding + kBandHeight + kBottomMargin);
    column->setSpacing(0);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(16);
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium, this);
    title->setObjectName(QStringLiteral("explanationTitle"));
    title->setText(DrumKitExplanationItemContent::fullName(pieceType));
    title->setColor(Theme::darkText);
    m_done = new KadenzoButton(KadenzoButtonStyle::tutorial, KadenzoButtonSize::thin,
                               localizations(this).doneTitle(), this);
    m_done->setObjectName(QStringLiteral("explanationDoneButton"));
    m_done->setOnPressed(
        [this]
        {
            if (Navigator* navigator = Navigator::of(this))
            {
                navigator->pop();
            }
        });
    titleRow->addWidget(title, 1, Qt::AlignVCenter);
    titleRow->addWidget(m_done, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);
    column->addSpacing(24);
    auto* description = new StyledLabel(Theme::TextStyle::bodyLarge, this);
    description->setObjectName(QStringLiteral("explanationDescription"));
    description->setText(DrumKitExplanationItemContent::description(pieceType));
    column->addWidget(description);
    column->addSpacing(16);
    m_player = new DrumKitSamplePlayer(pieceType, this);
    column->addWidget(m_player);
}

bool DrumKitExplanationDialog::show(QWidget* context, DrumKitExplanationItemType pieceType,
                                    std::function<void()> closed)
{
    auto* navigator = qobject_cast<Navigator*>(context);
    if (!navigator && context)
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        return false;
    }
    auto* dialog = new DrumKitExplanationDialog(pieceType);
    QPointer<SampleModel> samples(dialog->m_samples);
    DialogOptions options;
    options.barrierDismissible = false; // the layer decides
    navigator->showDialog(new ExplanationLayer(dialog, navigator->size()), options,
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
    const QRectF card(kMargin, kMargin, width() - 2 * kMargin,
                      height() - kMargin - kBottomMargin - kBandHeight);
    painter.fillRect(QRectF(card.left(), card.bottom(), card.width(), kBandHeight), QColor(0xFF, 0x7F, 0x00));
    QPainterPath shape;
    shape.moveTo(card.left(), card.bottom());
    shape.lineTo(card.left(), card.top() + kCornerRadius);
    shape.arcTo(QRectF(card.left(), card.top(), 2 * kCornerRadius, 2 * kCornerRadius), 180, -90);
    shape.lineTo(card.right() - kCornerRadius, card.top());
    shape.arcTo(QRectF(card.right() - 2 * kCornerRadius, card.top(), 2 * kCornerRadius, 2 * kCornerRadius),
                90, -90);
    shape.lineTo(card.right(), card.bottom());
    shape.closeSubpath();
    painter.fillPath(shape, Qt::white);
}

} // namespace kadenzo
