/*
 * Builds the texts of the buffer-size picker and the latency value, and converts the latency to
 * and from a slider position. Picker labels are made from a list of sizes, and a chosen label is
 * turned back into a size by its position alone, so sizes and labels must keep the same order.
 */
#include "utils/text/audio_settings_labels.h"

#include <QtGlobal>

#include <cmath>

namespace kadenzo
{
namespace
{
constexpr double kLabelSampleRate = 44100.0;
constexpr int kDefaultBufferSize = 512;
constexpr QChar kNarrowNoBreakSpace(0x202F);
} // namespace

double bufferDurationMilliseconds(int samples)
{
    // Scaling by 100000 gives hundredths of a millisecond to round: 256 samples make about
    // 580.499, rounded to 580, hence 5.8.
    return std::round(samples / kLabelSampleRate * 100000.0) / 100.0;
}

QString shortDecimal(double value)
{
    QString text = QString::number(value, 'f', 2);
    // The two fixed decimals guarantee a point, which stops this loop: "1000.00" becomes "1000."
    // and keeps its own zeros.
    while (text.endsWith(QLatin1Char('0')))
    {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.')))
    {
        text.chop(1);
    }
    return text;
}

QString bufferSizeItemLabel(int samples, const SamplesTitle& samplesTitle, const QString& defaultTitle)
{
    return samplesTitle(samples) + QStringLiteral(" (") + shortDecimal(bufferDurationMilliseconds(samples)) +
           QStringLiteral(" ms) ") + (samples == kDefaultBufferSize ? defaultTitle : QString());
}

QStringList bufferSizeItemLabels(const QVector<int>& sizes, const SamplesTitle& samplesTitle,
                                 const QString& defaultTitle)
{
    QStringList items;
    for (int size : sizes)
    {
        items.append(bufferSizeItemLabel(size, samplesTitle, defaultTitle));
    }
    return items;
}

std::optional<int> bufferSizeForItem(const QVector<int>& sizes, const QStringList& items,
                                     const QString& chosen)
{
    // Among equal labels the first one's position wins.
    const qsizetype index = items.indexOf(chosen);
    if (index < 0 || index >= sizes.size())
    {
        return std::nullopt;
    }
    return sizes[index];
}

QString latencyDelayLabel(int milliseconds)
{
    return QString::number(milliseconds).rightJustified(3, kNarrowNoBreakSpace) + QStringLiteral(" ms");
}

double latencySliderValue(int milliseconds)
{
    return qBound(0, milliseconds, 100) / 100.0;
}

int latencyDelayForSliderValue(double value)
{
    // Cut to whole milliseconds; the small allowance keeps 0.29 at 29.
    return qBound(0, int(std::floor(qBound(0.0, value, 1.0) * 100.0 + 1e-9)), 100);
}

} // namespace kadenzo
