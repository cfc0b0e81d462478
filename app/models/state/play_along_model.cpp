#include "models/state/play_along_model.h"

#include "models/state/guided_practice_model.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

// A denominator the bar arithmetic can use: a power of two from 1 to 64.
bool isUsableDenominator(int denominator)
{
    return denominator >= 1 && denominator <= 64 && (denominator & (denominator - 1)) == 0;
}

} // namespace

PlayAlongModel::PlayAlongModel(bool showPerfectHits, AudioModel* audioModel, Chapter chapter, Course course,
                               Difficulty difficulty, bool jazzLettering, PlayAlongMode mode,
                               KadenzoInteropSender* sender, Clock* clock)
    : m_mode(mode), m_course(std::move(course)), m_chapter(std::move(chapter)),
      m_difficulty(std::move(difficulty)), m_audioModel(audioModel), m_showPerfectHits(showPerfectHits),
      m_jazzLettering(jazzLettering), m_isTutorial(mode == PlayAlongMode::tutorial), m_sender(sender),
      m_clock(clock ? *clock : systemClock())
{
    m_creationTime = m_clock.now();
}

PlayAlongModel::~PlayAlongModel() = default;

void PlayAlongModel::startSendingMidi()
{
    // A new list: views holding the old one keep it as it was.
    m_songEvents = QList<Midi>();
    m_nextArrival = 0;
    m_songEventsSorted = true;
    m_sectionsValid = false;
    m_judgeIndexValid = false;
}

void PlayAlongModel::addMidiData(int index, double time, double duration, int note, int velocity)
{
    if (!m_songEvents.isEmpty() && time < m_songEvents.constLast().timestamp)
    {
        m_songEventsSorted = false;
    }
    m_songEvents.append(Midi{m_nextArrival++, time, duration, note, velocity, index});
    m_sectionsValid = false;
    m_judgeIndexValid = false;
}

void PlayAlongModel::sortSongEvents()
{
    // The library reports notes as they end, track by track; everything that
    // reads the song expects time order. Equal times keep arrival order.
    if (!m_songEventsSorted)
    {
        std::stable_sort(m_songEvents.begin(), m_songEvents.end(),
                         [](const Midi& a, const Midi& b) { return a.timestamp < b.timestamp; });
        m_songEventsSorted = true;
        m_sectionsValid = false;
        m_judgeIndexValid = false;
    }
}

void PlayAlongModel::sentAllMidi(std::optional<double>)
{
    sortSongEvents();
    m_allNotesReceived = true;
    notifyListeners();
}

void PlayAlongModel::startSendingTimeSignatures()
{
    // The song events are complete here, before the first notification.
    sortSongEvents();
    m_timeSignatures.clear();
}

void PlayAlongModel::addTimeSignature(double time, int numerator, int denominator)
{
    // A byte of 31 in the file gives a denominator of 2^31, which does not
    // fit the library's field; such signatures count as 4/4.
    if (numerator < 1 || !isUsableDenominator(denominator))
    {
        numerator = 4;
        denominator = 4;
    }
    m_timeSignatures.append(TimeSignature{time, numerator, denominator});
}

void PlayAlongModel::startSendingTempos()
{
    m_tempoMap.clear();
    m_tempoPrefixValid = false;
}

void PlayAlongModel::addTempo(double time, double beatsPerMinute)
{
    // A tempo event of 0 µs arrives as 0 bpm; such entries have no meaning.
    if (!std::isfinite(time) || !std::isfinite(beatsPerMinute) || beatsPerMinute <= 0.0)
    {
        return;
    }
    m_tempoMap.append(Tempo{time, beatsPerMinute});
    m_tempoPrefixValid = false;
}

void PlayAlongModel::temposSent()
{
    std::stable_sort(m_tempoMap.begin(), m_tempoMap.end(),
                     [](const Tempo& a, const Tempo& b) { return a.time < b.time; });
    m_tempoPrefixValid = false;
    rebuildTempoPrefix();
    if (m_tempoMap.isEmpty())
    {
        return; // the user tempo stays at 120
    }
    sendBpmTempo(m_tempoMap.constFirst().bpm);
}

void PlayAlongModel::restart()
{
    m_restartFlag = true;
    ++m_restartCounter;
    reset();
}

void PlayAlongModel::reset()
{
    m_selectedSection.reset();
    m_result.reset();
    clearScore();
    if (m_sender)
    {
        m_sender->setSongSection(0.0, 0.0);
    }
    m_allNotesReceived = false;
    m_replayRange.clear();
    notifyListeners();
}

void PlayAlongModel::setupImages(const ImageContext& context)
{
    if (!m_countInImages)
    {
        m_countInImages = QList<QImage>();
    }
    loadCountInImage(context, 0);
}

void PlayAlongModel::loadCountInImage(const ImageContext& context, int position)
{
    static const char* const files[] = {"countdown_one.png", "countdown_two.png", "countdown_three.png",
                                        "countdown_four.png"};
    if (!context.isShown())
    {
        return;
    }
    if (position == 4)
    {
        ImageLoader::loadImage(context, QStringLiteral("highway"), QStringLiteral("tempo-change.png"))
            .then(this,
                  [this, context](const QImage& image)
                  {
                      if (context.isShown())
                      {
                          m_tempoChangeIcon = image;
                      }
                  });
        return;
    }
    ImageLoader::loadImage(context, QStringLiteral("learn"), QLatin1String(files[position]))
        .then(this,
              [this, context, position](const QImage& image)
              {
                  // Only in order: a second set-up running alongside adds nothing twice.
                  if (context.isShown() && m_countInImages && m_countInImages->size() == position)
                  {
                      m_countInImages->append(image);
                  }
                  loadCountInImage(context, position + 1);
              })
        .onFailed(this,
                  [this, context]()
                  {
                      // A missing count-in image ends the count-in images; the
                      // tempo-change icon is loaded all the same.
                      loadCountInImage(context, 4);
                  });
}

} // namespace kadenzo
