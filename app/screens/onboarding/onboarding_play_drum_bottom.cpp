/*
 * Leads the user through playing one drum piece and confirms when it is done. The constructor
 * builds the title, text, stick columns and button row once; showProgress() then switches between
 * the practising and the finished look by changing texts, bar pictures and visibility. title(),
 * text() and barPicture() read back the resulting state.
 */
#include "screens/onboarding/onboarding_play_drum_bottom.h"

#include "screens/onboarding/play_drum_piece.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
const QSize kBarSize(124, 20);

// bar is an output parameter, written only when withBar is true. Otherwise the caller's pointer
// stays as it was and has to be null already for showProgress() to skip it.
QWidget* stickColumn(const QString& title, AssetImageView** bar, bool withBar)
{
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new StyledLabel(Theme::TextStyle::titleSmall);
    label->setText(title);
    label->setColor(Theme::darkText);
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    if (withBar)
    {
        *bar = new AssetImageView(QString(), kBarSize);
        layout->addWidget(*bar, 0, Qt::AlignHCenter);
    }
    return column;
}
} // namespace

OnboardingPlayDrumBottom::OnboardingPlayDrumBottom(std::optional<AssignmentStepType> current,
                                                   std::function<void()> onNext, QWidget* parent)
    : QWidget(parent), m_current(current)
{
    setObjectName(QStringLiteral("OnboardingPlayDrumBottom"));
    const AppLocalizations& texts = AppLocalization::instance();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 8);
    column->setSpacing(0);
    m_title = new StyledLabel(Theme::TextStyle::titleMedium);
    m_title->setObjectName(QStringLiteral("playDrumTitle"));
    m_title->setColor(Theme::darkText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_text = new StyledLabel(Theme::TextStyle::bodyLarge);
    m_text->setObjectName(QStringLiteral("playDrumText"));
    m_text->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addSpacing(12);
    column->addWidget(m_text);
    column->addSpacing(12);

    m_bars = new QWidget();
    auto* bars = new QHBoxLayout(m_bars);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->addStretch(1);
    // Without a current piece the columns show their titles alone, with no bars.
    bars->addWidget(stickColumn(texts.leftStickTitle(), &m_leftBar, m_current.has_value()));
    bars->addStretch(1);
    bars->addWidget(stickColumn(texts.rightStickTitle(), &m_rightBar, m_current.has_value()));
    bars->addStretch(1);
    column->addWidget(m_bars);

    // lowFloorTom is treated as the end of the walk, as is having no piece, so the button then
    // reads done instead of next.
    const bool last = !m_current || *m_current == AssignmentStepType::lowFloorTom;
    m_next = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                               last ? texts.doneTitle() : texts.nextTitle());
    m_next->setObjectName(QStringLiteral("playDrumNextButton"));
    m_next->setOnPressed(std::move(onNext));
    m_nextRow = new QWidget();
    auto* nextRow = new QVBoxLayout(m_nextRow);
    nextRow->setContentsMargins(0, 16, 0, 16);
    nextRow->addWidget(m_next);
    column->addWidget(m_nextRow);
    column->addSpacing(8);
    // Has to come last, since it uses the labels, bars and button row made above. It sets the
    // starting state: bars shown at 0 hits, button hidden.
    showProgress(false, 0, 0);
}

void OnboardingPlayDrumBottom::showProgress(bool finished, int leftHits, int rightHits)
{
    m_finished = finished;
    const AppLocalizations& texts = AppLocalization::instance();
    // name is empty without a current piece, and next is unset both then and for a piece with no
    // nextName.
    const QString name = m_current ? PlayDrumPiece::of(*m_current).name : QString();
    const std::optional<QString> next =
        m_current ? PlayDrumPiece::of(*m_current).nextName : std::optional<QString>();
    if (!finished)
    {
        m_title->setText(texts.playTheDrumKitItem(name));
        m_text->setText(texts.learnHowToPlay(name));
    }
    else
    {
        m_title->setText(texts.successTitle());
        m_text->setText(next ? texts.learnedHowToPlayPart(name, *next) : texts.learnedHowToPlay());
    }
    // The stick columns and the button row trade places, so the user can go on only once finished.
    m_bars->setVisible(!finished);
    m_nextRow->setVisible(finished);
    // The pictures are updated even while hidden, so they are right if a later call shows the bars
    // again.
    if (m_leftBar)
    {
        m_leftBar->setAssetPath(barAsset(true, leftHits));
    }
    if (m_rightBar)
    {
        m_rightBar->setAssetPath(barAsset(false, rightHits));
    }
}

QString OnboardingPlayDrumBottom::title() const
{
    return m_title->text();
}

QString OnboardingPlayDrumBottom::text() const
{
    return m_text->text();
}

QString OnboardingPlayDrumBottom::barPicture(bool left) const
{
    const AssetImageView* bar = left ? m_leftBar : m_rightBar;
    // Empty once finished, when the bars are hidden, and also when no bar was made.
    return bar && !m_finished ? bar->assetPath() : QString();
}

QString OnboardingPlayDrumBottom::barAsset(bool left, int hits)
{
    // The clamp keeps the number within 0 to kBarSteps: -2 hits on the left gives
    // progress-bar-left-0.png, and a count above kBarSteps gives the picture for kBarSteps.
    return QStringLiteral("assets/images/progress/progress-bar-") +
           (left ? QStringLiteral("left-") : QStringLiteral("right-")) +
           QString::number(std::clamp(hits, 0, kBarSteps)) + QStringLiteral(".png");
}

} // namespace kadenzo
