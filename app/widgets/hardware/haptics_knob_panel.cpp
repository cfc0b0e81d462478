/*
 * Shows a level knob above a done button and carries the level both ways. A change in the model
 * runs rebuild(), which reads the stored level, sets it on the knob and starts the turn. A tap
 * runs step(), which takes the level after the stored one, asks for its clip, starts the turn and
 * hands the level to the model. Both paths share one animation controller and read the level
 * through shownLevel().
 */
#include "widgets/hardware/haptics_knob_panel.h"

#include "models/state/drum_kit_model.h"
#include "services/clock/animation_controller.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/hardware/haptics_knob.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

HapticsKnobPanel::HapticsKnobPanel(DrumKitModel* model, FrameTicker* ticker, QWidget* parent)
    : QWidget(parent), m_model(model),
      m_knobAnimation(new AnimationController(std::chrono::milliseconds(kKnobMs), ticker, this))
{
    setObjectName(QStringLiteral("HapticsKnobPanel"));
    const AppLocalizations& texts = AppLocalization::instance();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The knob's area, wide enough for the title that sits in the gap at
    // the bottom of its ring.
    constexpr int kAreaWidth = 220;
    auto* knobArea = new QWidget(this);
    knobArea->setFixedSize(kAreaWidth, HapticsKnobPainter::kSide);
    // shownLevel() reads m_model and the knob takes m_knobAnimation, so both are set in the
    // initialiser list, before this line.
    m_knob = new HapticsKnob(shownLevel(), m_knobAnimation, knobArea);
    m_knob->move((kAreaWidth - m_knob->width()) / 2, 0);
    auto* title = new StyledLabel(Theme::TextStyle::bodySmall, knobArea);
    title->setObjectName(QStringLiteral("hapticsIntensity"));
    title->setTextStyle(Theme::TextStyle::bodySmall, -1);
    title->setColor(Theme::text);
    title->setText(texts.hapticsIntensity());
    title->setAlignment(Qt::AlignHCenter);
    // The title is raised over the knob's area, so presses on it must pass through to what lies
    // beneath.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int titleHeight = title->sizeHint().height();
    title->setGeometry(0, knobArea->height() - titleHeight, kAreaWidth, titleHeight);
    title->raise();
    column->addWidget(knobArea, 0, Qt::AlignHCenter);
    column->addSpacing(8 + 24);

    m_done =
        new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, texts.doneTitle(), this);
    m_done->setObjectName(QStringLiteral("doneButton"));
    m_done->setFixedWidth(220);
    m_done->setOnPressed([this] { emit doneRequested(); });
    column->addWidget(m_done, 0, Qt::AlignHCenter);

    connect(m_knob, &HapticsKnob::tapped, this, &HapticsKnobPanel::step);
    if (m_model)
    {
        connect(m_model, &StateModel::changed, this, &HapticsKnobPanel::rebuild);
    }
    rebuild();
}

// The model is held weakly and may be null or already destroyed; both count as no stored level.
HapticsType HapticsKnobPanel::shownLevel() const
{
    return HapticsTypeContent::orMedium(m_model ? m_model->hapticsType() : std::nullopt);
}

void HapticsKnobPanel::rebuild()
{
    const HapticsType level = shownLevel();
    m_knob->setLevel(level);
    m_knobAnimation->animateTo(HapticsTypeContent::knobPosition(level));
}

void HapticsKnobPanel::step()
{
    // Counts from the stored level, not from where the knob is drawn, so a tap in mid-turn still
    // moves by a whole level. Without a model, each tap goes from medium to high.
    const HapticsType next = HapticsTypeContent::next(shownLevel());
    const QString vibration = HapticsTypeContent::vibrationAsset(next);
    if (!vibration.isEmpty())
    {
        emit vibrationRequested(vibration);
    }
    m_knobAnimation->animateTo(HapticsTypeContent::knobPosition(next));
    if (m_model)
    {
        m_model->sendHaptics(next);
    }
}

} // namespace kadenzo
