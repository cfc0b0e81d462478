#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace kadenzo
{

// The texts of the audio settings' pickers and latency value. The localised
// pieces are passed in ("512 Samples" for a count, "Default").
using SamplesTitle = std::function<QString(int count)>;

// A buffer's length in milliseconds at 44,100 Hz (whatever rate the device
// runs at), rounded to two decimals: 11.61 for 512, 5.8 for 256.
double bufferDurationMilliseconds(int samples);

// A number with as many decimals as it needs, at most two: "11.61", "5.8", "1000".
QString shortDecimal(double value);

// One item of the buffer-size picker: "512 Samples (11.61 ms) Default";
// only 512 samples carries the default mark ("256 Samples (5.8 ms) ").
QString bufferSizeItemLabel(int samples, const SamplesTitle& samplesTitle, const QString& defaultTitle);

// The items of the buffer-size picker, in the sizes' order.
QStringList bufferSizeItemLabels(const QVector<int>& sizes, const SamplesTitle& samplesTitle,
                                 const QString& defaultTitle);

// The size behind a chosen item: the one at the item's position; none when
// the text is not among the items.
std::optional<int> bufferSizeForItem(const QVector<int>& sizes, const QStringList& items,
                                     const QString& chosen);

// The latency value: the milliseconds padded on the left to three places
// with narrow no-break spaces (U+202F), then " ms".
QString latencyDelayLabel(int milliseconds);

// The latency slider runs over 0..1 for 0..100 ms.
double latencySliderValue(int milliseconds);
int latencyDelayForSliderValue(double value);

} // namespace kadenzo
