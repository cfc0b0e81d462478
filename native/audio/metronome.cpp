#include "audio/metronome.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kadenzo
{
namespace
{
class ThreadedTimer : public Metronome::Timer
{
public:
    explicit ThreadedTimer(Metronome& m) : timer([&m] { m.timerCallback(); }, [&m] { m.pollPosition(); }) {}
    void startTimer(int periodMs) override { timer.startTimer(periodMs); }
    void stopTimer() override { timer.stopTimer(); }
    bool isTimerRunning() const override { return timer.isTimerRunning(); }
    int getTimerInterval() const override { return timer.getTimerInterval(); }
    void setPolling(bool shouldPoll) override { timer.setPolling(shouldPoll); }
    void nudge() noexcept override { timer.nudge(); }

private:
    ClickTimer timer;
};
} // namespace

Metronome::Metronome() : timer(std::make_unique<ThreadedTimer>(*this)) {}

Metronome::Metronome(std::unique_ptr<Timer> t) : timer(std::move(t)) {}

Metronome::~Metronome()
{
    timer.reset();
}

void Metronome::setTempoMap(const TempoList& newTempos, const TimeSignatureList& newTimeSignatures)
{
    tempos = newTempos;
    timeSignatures = newTimeSignatures;
}

void Metronome::addListener(MetronomeListener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void Metronome::removeListener(MetronomeListener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void Metronome::setPosition(double seconds)
{
    position = seconds;
    // Clicks already published are stale after a move.
    takenCount = publishCount.load();
    // While playing, a move re-arms from the new position rather than
    // catching up on the clicks in between.
    if (timer->isTimerRunning())
    {
        timer->stopTimer();
        schedule();
    }
}

void Metronome::setSection(double start, double length)
{
    sectionStart = start;
    sectionLength = length;
}

void Metronome::buildClicks()
{
    if (!clicks.empty() || songLength <= 0)
        return;

    // Both lists in time order (songs may list them per track), walked with
    // one moving index each as the clicks advance.
    auto signatures = timeSignatures;
    std::stable_sort(signatures.begin(), signatures.end(),
                     [](const TimeSignatureEntry& a, const TimeSignatureEntry& b)
                     { return a.time < b.time; });
    TempoList usable;
    std::copy_if(tempos.begin(), tempos.end(), std::back_inserter(usable),
                 [](const TempoEntry& e) { return e.beatsPerMinute > 0; });
    std::stable_sort(usable.begin(), usable.end(),
                     [](const TempoEntry& a, const TempoEntry& b) { return a.time < b.time; });

    size_t nextSignature = 0, nextTempo = 0;
    int numerator = 4, denominator = 4;
    double tempo = 120.0;
    double t = 0.0;
    int beat = 1;
    do
    {
        const auto millis = std::floor(t * 1000.0);
        for (; nextSignature < signatures.size() &&
               std::ceil(signatures[nextSignature].time * 1000.0) <= millis;
             ++nextSignature)
        {
            numerator = signatures[nextSignature].numerator;
            denominator = signatures[nextSignature].denominator;
        }
        for (; nextTempo < usable.size() && usable[nextTempo].time <= t + 0.1; ++nextTempo)
            tempo = usable[nextTempo].beatsPerMinute;
        const double e = denominator == 8 ? 1.5 : 1.0;

        clicks.push_back({t + clickOffset, beat == 1});
        t += 60.0 / juce::jmin(tempo, maxTempo) * e;
        beat = beat * 0.25 * denominator * e >= numerator ? 1 : beat + 1;
    } while (songLength > t && clicks.size() < maxClicks);
}

void Metronome::start()
{
    timer->stopTimer();
    takePublishedPosition();
    timer->setPolling(true);
    if (!clicks.empty())
        schedule();
}

int Metronome::periodFor(double clickTime) const
{
    auto interval = clickTime - position;
    if (interval <= 0)
        interval = 0.001;
    const auto usedSpeed = speed > 0 ? speed : 1.0;
    const auto period = (int)(interval * 1000.0 / usedSpeed);
    return period < 2 ? 1 : period;
}

void Metronome::schedule()
{
    // Clicks are in time order: start at the first one not before the position.
    auto it = std::lower_bound(clicks.begin(), clicks.end(), position,
                               [](const Click& c, double p) { return c.time < p; });
    for (; it != clicks.end(); ++it)
    {
        const auto& c = *it;
        if (c.time == position)
        {
            click(c);
            continue;
        }
        current = c;
        const auto period = periodFor(c.time);
        if (!(timer->isTimerRunning() && timer->getTimerInterval() == period))
            timer->startTimer(period);
        return;
    }
}

void Metronome::stop()
{
    timer->stopTimer();
    timer->setPolling(false);
}

void Metronome::reset()
{
    clicks.clear();
    speed = 1.0;
    stop();
}

void Metronome::playerPositionChanged(double seconds)
{
    const auto last = lastPublished;
    lastPublished = seconds;
    publishedPosition.store(seconds, std::memory_order_relaxed);
    publishCount.fetch_add(1, std::memory_order_release);
    if (last > seconds + jumpBack)
        timer->nudge();
}

void Metronome::takePublishedPosition()
{
    const auto count = publishCount.load(std::memory_order_acquire);
    if (count == takenCount)
        return;
    takenCount = count;
    position = publishedPosition.load(std::memory_order_relaxed);
}

void Metronome::pollPosition()
{
    const juce::ScopedLock sl(lock);
    const auto old = position;
    takePublishedPosition();
    // A jump back (a loop wrap among them) re-arms from the new position.
    if (old > position + jumpBack)
    {
        timer->stopTimer();
        schedule();
    }
}

void Metronome::timerCallback()
{
    const juce::ScopedLock sl(lock);
    if (!timer->isTimerRunning())
        return; // stopped while this callback waited for the lock
    timer->stopTimer();
    const auto old = position;
    takePublishedPosition();
    if (old > position + jumpBack)
    {
        schedule();
        return;
    }
    click(current);

    if (sectionLength != 0.0 && position > sectionStart + sectionLength)
        return;
    auto it = std::lower_bound(clicks.begin(), clicks.end(), current.time,
                               [](const Click& c, double time) { return c.time < time; });
    it = it == clicks.end() || it->time != current.time ? clicks.begin() : it + 1;
    if (it == clicks.end())
        return;
    current = *it;
    timer->startTimer(periodFor(current.time));
}

void Metronome::click(const Click& c)
{
    if (position == lastClickedPosition)
        return;
    lastClickedPosition = position;
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->metronomeClick(clickChannel, normalNote + (c.firstBeat ? 1 : 0), 1.0f);
}
} // namespace kadenzo
