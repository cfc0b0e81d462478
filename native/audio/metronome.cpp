#include "audio/metronome.h"

#include <cmath>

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

    double t = 0.0;
    int beat = 1;
    do
    {
        int numerator = 4, denominator = 4;
        for (const auto& s : timeSignatures)
            if (std::ceil(s.time * 1000.0) <= std::floor(t * 1000.0))
            {
                numerator = s.numerator;
                denominator = s.denominator;
            }
        double tempo = 0.0;
        for (const auto& e : tempos)
            if (e.time <= t + 0.1 && e.beatsPerMinute > 0)
                tempo = e.beatsPerMinute;
        if (tempo <= 0)
            tempo = 120.0;
        const double e = denominator == 8 ? 1.5 : 1.0;

        clicks.push_back({t + clickOffset, beat == 1});
        t += juce::jmax(60.0 / tempo * e, 0.001);
        beat = beat * 0.25 * denominator * e >= numerator ? 1 : beat + 1;
    } while (songLength > t);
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
    for (const auto& c : clicks)
    {
        if (c.time == position)
        {
            click(c);
            continue;
        }
        if (c.time > position)
        {
            current = c;
            const auto period = periodFor(c.time);
            if (!(timer->isTimerRunning() && timer->getTimerInterval() == period))
                timer->startTimer(period);
            return;
        }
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
    publishedPosition.store(seconds, std::memory_order_relaxed);
    publishCount.fetch_add(1, std::memory_order_release);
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
    auto it = clicks.begin();
    for (; it != clicks.end(); ++it)
        if (it->time == current.time)
            break;
    it = it == clicks.end() ? clicks.begin() : it + 1;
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
