/*
 * Maps the slider's 0..1 position to a tempo share of 70 to 100 % and back, and shows the
 * resulting tempo beside it. The options object holds the current value: a slider move writes it
 * there, stores it if there are preferences, refreshes the label from it and only then calls the
 * callback. The object is not owned here and must outlive the card.
 */
#include "widgets/practice/practice_tempo_card.h"

#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/percent_format.h"
#include "widgets/inputs/kadenzo_step_slider.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/tabular_figures_label.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{
// A figure space is as wide as a digit in fonts with tabular figures, so padding with it keeps the
// digits in place when their number changes.
const QChar kFigureSpace(0x2007);
constexpr int kBpmTextLength = 7;
} // namespace

// Stretches 0.7..1.0 to 0..1 by multiplying with 1 / 0.3: 0.85 gives 0.5. Values outside the range
// stop at the nearest end, so 0.5 gives 0.
double PracticeTempoCard::sliderValue(double tempoPercentage)
{
    return std::clamp((tempoPercentage - 0.7) * 3.3333333333333335, 0.0, 1.0);
}

// The inverse, the same as 0.7 + 0.3 * sliderValue: 0.5 gives 0.5 + 0.7 - 0.35 = 0.85. It does not
// clamp, so it counts on a position within 0..1.
double PracticeTempoCard::tempoPercentage(double sliderValue)
{
    return sliderValue + 0.7 - 0.7 * sliderValue;
}

QString PracticeTempoCard::bpmText(double chapterTempo, double tempoPercentage, const QString& bpm)
{
    const QString text =
        QString::number(std::llround(chapterTempo * tempoPercentage)) + QLatin1Char(' ') + bpm;
    // A chapter tempo of 120 at 0.8 with the unit "BPM" gives "96 BPM", which gets one figure
    // space in front. Longer text is not cut.
    return text.rightJustified(kBpmTextLength, kFigureSpace);
}

PracticeTempoCard::PracticeTempoCard(GuidedPracticeOptions* options, Preferences* preferences,
                                     std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_options(options), m_preferences(preferences), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("practiceTempoCard"));
    const QLocale& locale = appContext().locale();
    const QStringList labels{formatPercent(0.7, locale), formatPercent(0.8, locale),
                             formatPercent(0.9, locale), formatPercent(1.0, locale)};
    // Picks the colours at creation only; refresh() later changes the enabled state and the label,
    // not these colours.
    const bool adaptive = m_options->adaptiveTempo;
    m_slider = new KadenzoStepSlider(
        sliderValue(m_options->tempoPercentage), adaptive ? Theme::disabled : Theme::success,
        adaptive ? Theme::disabled : Theme::text, labels,
        [this](double value)
        {
            // Written first, because the storing, refresh() and the callback below all read the
            // option.
            m_options->tempoPercentage = tempoPercentage(value);
            if (m_preferences)
            {
                m_preferences->setDouble(QString::fromLatin1(GuidedPracticeOptions::kTempoPercentageKey),
                                         m_options->tempoPercentage);
            }
            refresh();
            if (m_onChanged)
            {
                m_onChanged();
            }
        },
        this);
    m_slider->setObjectName(QStringLiteral("practiceTempoSlider"));
    m_slider->setThumbImage(assetPixmap(kThumbAsset, devicePixelRatioF()).toImage());
    m_label = new TabularFiguresLabel(this);
    m_label->setObjectName(QStringLiteral("practiceTempoLabel"));
    m_label->setFont(Theme::font(Theme::TextStyle::titleMedium, 1));
    // 999 at 100 % stands for the longest tempo: with a three-letter unit it fills the 7
    // characters without padding.
    m_label->setReservedText(bpmText(999, 1.0, localizations(this).bpm()));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    row->addWidget(m_slider, 1);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    // Must come after both the slider and the label exist, since it changes both.
    refresh();
}

void PracticeTempoCard::refresh()
{
    const bool adaptive = m_options->adaptiveTempo;
    // The slider's colours are fixed at creation; the option card makes a
    // new tempo card whenever adaptive tempo changes.
    m_slider->setEnabled(!adaptive);
    // Only the display switches over. The chosen percentage stays in the options, so it shows
    // again when refresh() runs with adaptive tempo off.
    if (adaptive)
    {
        m_label->setText(localizations(this).autoTempoLabel());
        m_label->setColor(Theme::disabled);
    }
    else
    {
        m_label->setText(
            bpmText(m_options->chapterTempo, m_options->tempoPercentage, localizations(this).bpm()));
        m_label->setColor(Theme::darkText);
    }
}

} // namespace kadenzo
