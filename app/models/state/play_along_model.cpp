/*
 * Holds the state of one play-along session and passes the work to its parts: tempo, sections,
 * judging, grades, guided practice, bubbles and notation. The song arrives as a stream of notes,
 * time signatures and tempos; the notes are sorted once they are complete, and sections and
 * judging work from them. User actions change a part first, then reach the library through
 * m_sender where playback is affected, and listeners are notified. restart and reset clear a run
 * but keep the song itself.
 */
#include "models/state/play_along_model.h"

#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/sheet_music_quantiser.h"
#include "services/analytics/courses_analytics.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/images/asset_image_service.h"

#include <QMetaMethod>

#include <algorithm>

namespace kadenzo
{

// `sender` and `analytics` may be null; each use checks them. m_judging is built over the same
// m_playable, m_tempo and m_sections that the stream fills, and m_bubbles gets a callback so that
// it can notify this model's listeners itself.
PlayAlongModel::PlayAlongModel(bool showPerfectHits, AudioModel* audioModel, Chapter chapter, Course course,
                               Difficulty difficulty, bool jazzLettering, PlayAlongMode mode,
                               KadenzoInteropSender* sender, Clock* clock, AnalyticsController* analytics)
    : m_mode(mode), m_course(std::move(course)), m_chapter(std::move(chapter)),
      m_difficulty(std::move(difficulty)), m_audioModel(audioModel), m_showPerfectHits(showPerfectHits),
      m_jazzLettering(jazzLettering), m_isTutorial(mode == PlayAlongMode::tutorial), m_sender(sender),
      m_analytics(analytics), m_clock(clockOrSystem(clock)),
      m_judging(m_playable, m_tempo, m_sections, mode, showPerfectHits, audioModel),
      m_bubbles(m_playable, m_clock, [this]() { notifyListeners(); })
{
    m_creationTime = m_clock.now();
}

PlayAlongModel::~PlayAlongModel() = default;

bool PlayAlongModel::hasListeners() const
{
    // Asks Qt whether anything is connected to `changed`. The delayed step in onLoopComplete takes
    // no connection to mean that the session is over.
    return isSignalConnected(QMetaMethod::fromSignal(&StateModel::changed));
}

// ---- The song stream ------------------------------------------------------

void PlayAlongModel::songEventsChanged()
{
    // Starting, appending and sorting all end here, because sections and playable notes are
    // derived from the song events and would otherwise describe the earlier list. A new way of
    // changing m_songEvents has to call this too.
    m_sections.invalidate();
    m_playable.invalidate();
}

void PlayAlongModel::startSendingMidi()
{
    // A new list: views holding the old one keep it as it was.
    m_songEvents = QList<Midi>();
    // Arrival numbers start again with each song, and an empty list counts as sorted.
    // m_allNotesReceived is not touched here; reset clears it.
    m_nextArrival = 0;
    m_songEventsSorted = true;
    songEventsChanged();
}

void PlayAlongModel::addMidiData(int index, double time, double duration, int note, int velocity)
{
    // Comparing with the last event is enough to notice disorder: for times 1.0, 3.0, 2.0 the
    // third clears the flag, and it stays cleared until sortSongEvents runs. Equal times keep it
    // set.
    if (!m_songEvents.isEmpty() && time < m_songEvents.constLast().timestamp)
    {
        m_songEventsSorted = false;
    }
    // The event stores its arrival number first and the caller's `index` last; the two are
    // independent.
    m_songEvents.append(Midi{m_nextArrival++, time, duration, note, velocity, index});
    songEventsChanged();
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
        songEventsChanged();
    }
}

void PlayAlongModel::sentAllMidi(std::optional<double>)
{
    // Sorted before the flag and the notification, so a listener that sees all notes received
    // reads them in time order. If startSendingTimeSignatures has sorted already, this call does
    // nothing. The optional argument is not used.
    sortSongEvents();
    m_allNotesReceived = true;
    notifyListeners();
}

void PlayAlongModel::startSendingTimeSignatures()
{
    // The song events are complete here, before the first notification.
    sortSongEvents();
    m_tempo.clearTimeSignatures();
}

void PlayAlongModel::addTimeSignature(double time, int numerator, int denominator)
{
    m_tempo.addTimeSignature(time, numerator, denominator);
}

void PlayAlongModel::startSendingTempos()
{
    m_tempo.clearTempos();
}

void PlayAlongModel::addTempo(double time, double beatsPerMinute)
{
    m_tempo.addTempo(time, beatsPerMinute);
}

void PlayAlongModel::temposSent()
{
    // Without a tempo nothing is notified. Otherwise the returned one becomes the user's tempo
    // through sendBpmTempo, which also sets up the loop when guided practice is running.
    const std::optional<double> first = m_tempo.finishTempos();
    if (!first)
    {
        return; // the user tempo stays at 120
    }
    sendBpmTempo(*first);
}

// ---- Tempo and time -------------------------------------------------------

double PlayAlongModel::getCurrentSongBpm(double songTime) const
{
    return m_tempo.songBpm(songTime);
}

double PlayAlongModel::getUserSelectedBpm(double songTime) const
{
    return m_tempo.userSelectedBpm(songTime);
}

// Sets the tempo in the model and notifies, but does not itself send a playback speed;
// changeBpmTempo does that.
void PlayAlongModel::sendBpmTempo(double bpm)
{
    m_tempo.setUserTempo(bpm);
    notifyListeners();
    if (m_guided.isRunning())
    {
        // Both arguments are true so that setupLoop skips its own call of sendBpmTempo; any other
        // pair would make the two call each other without end.
        setupLoop(true, true);
    }
}

void PlayAlongModel::changeBpmTempo(double bpm)
{
    m_tempo.setUserTempo(bpm);
    notifyListeners();
    if (m_analytics)
    {
        CoursesAnalytics::bpmChanged(*m_analytics);
    }
    if (m_sender)
    {
        // The library takes a factor, not a tempo. The song's tempo at time 0 is the base: 90 for
        // a song that starts at 120 gives 0.75, and that one factor holds for the whole song even
        // where its tempo changes.
        m_sender->setPlaybackSpeed(bpm / m_tempo.songBpm(0.0));
    }
}

double PlayAlongModel::secondsToBeats(double songTime) const
{
    return m_tempo.secondsToBeats(songTime);
}

double PlayAlongModel::beatsToSeconds(double beats) const
{
    return m_tempo.beatsToSeconds(beats);
}

void PlayAlongModel::checkTempoChange(double bpm)
{
    m_tempo.checkTempoChange(bpm);
}

double PlayAlongModel::getTimestampForValue(double fraction) const
{
    return SectionLoops::timestampForValue(getMidiSections(), fraction);
}

// ---- Sections, bars and notation -------------------------------------------

const QList<Midi>& PlayAlongModel::getMidiSections() const
{
    return m_sections.sections();
}

const QList<Midi>& PlayAlongModel::getTransitions() const
{
    return m_sections.transitions();
}

const QList<Midi>& PlayAlongModel::sectionMidiNotes() const
{
    return m_sections.sheetMusicMarkers();
}

std::optional<Midi> PlayAlongModel::getMidiLoop(std::int64_t note, std::int64_t velocity) const
{
    return m_sections.loopMarker(note, velocity);
}

void PlayAlongModel::changeMidiSection(const Midi& section)
{
    if (m_analytics)
    {
        CoursesAnalytics::sectionLoopChanged(*m_analytics);
    }
    // The selection is read back after the toggle because it may now be none. In that case 0.0 and
    // 0.0 are sent, the same pair reset uses when it clears the selection.
    m_sections.toggle(section);
    if (m_sender)
    {
        const std::optional<Midi>& selected = m_sections.selected();
        m_sender->setSongSection(selected ? selected->timestamp : 0.0, selected ? selected->duration : 0.0);
    }
    notifyListeners();
}

QString PlayAlongModel::getSectionLabel(const TextLookup& texts) const
{
    return m_sections.label(getMidiSections(), texts);
}

double PlayAlongModel::getBigScrubberPosition(double songPosition, double width) const
{
    return SectionLoops::bigScrubberPosition(getMidiSections(), songPosition, width);
}

void PlayAlongModel::createBarTimestamps(double songDuration)
{
    // Notation is remade, with a notification, only if it has been calculated before; otherwise
    // the new bars are stored without one.
    m_tempo.createBarTimestamps(songDuration);
    // The notation follows the bars it was made from.
    if (m_sheetMusic.items())
    {
        calculateSheetMusic();
    }
}

void PlayAlongModel::calculateSheetMusic()
{
    // Reads the events as they stand, so it belongs after sortSongEvents, and after
    // createBarTimestamps when the duration changes.
    m_sheetMusic.calculate(m_songEvents, m_tempo);
    notifyListeners();
}

double PlayAlongModel::doublePrecision(double value)
{
    return SheetMusicQuantiser::doublePrecision(value);
}

// ---- Images ---------------------------------------------------------------

void PlayAlongModel::setupImages(const ImageContext& context)
{
    // A repeated set-up keeps the images already loaded. Its own load of position 0 then finds a
    // list of size 1 or more and is not appended, so the order and the count stay right.
    if (!m_countInImages)
    {
        m_countInImages = QList<QImage>();
    }
    loadCountInImage(context, 0);
}

// Loads one image at a time, each answer starting the next: positions 0 to 3 are the count-in
// numbers, 4 is the tempo-change icon and ends the chain. If position 1 fails, the chain jumps to
// 4 and the count-in list keeps one image. `context` is captured by copy, so it outlives the
// caller's, and isShown is asked again at each step because the view may go while a file loads.
void PlayAlongModel::loadCountInImage(const ImageContext& context, int position)
{
    static const char* const files[] = {"countdown_one.png", "countdown_two.png", "countdown_three.png",
                                        "countdown_four.png"};
    if (!context.isShown())
    {
        return;
    }
    AssetImageService& service = *context.images;
    // Has to come before files[position] is read: the array has four entries, so 4 is past its
    // end.
    if (position == 4)
    {
        // Drawn into a fixed box: the density folder's file, else the 1x one.
        service
            .loadImage({context.assetsRoot, QStringLiteral("assets/images/highway/tempo-change.png"),
                        context.devicePixelRatio})
            .then(this,
                  [this, context](const QImage& image)
                  {
                      // Asked again on arrival, since the view may have gone after the load began.
                      if (context.isShown())
                      {
                          m_tempoChangeIcon = image;
                      }
                  });
        return;
    }
    // The highway draws a number at its size in pixels: the density's own
    // file, so that no 1x number stands in on a denser display.
    service
        .loadImage({context.assetsRoot,
                    QStringLiteral("assets/images/learn/") + QLatin1String(files[position]),
                    context.devicePixelRatio, AssetImageService::Density::folderOnly})
        .then(this,
              [this, context, position](const QImage& image)
              {
                  // Only in order: a second set-up running alongside adds nothing twice.
                  if (context.isShown() && m_countInImages && m_countInImages->size() == position)
                  {
                      m_countInImages->append(image);
                  }
                  // Goes on even when this image was not appended, so a second set-up still runs
                  // to the icon.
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

// ---- Runs -----------------------------------------------------------------

void PlayAlongModel::restart()
{
    m_restartFlag = true;
    // Raised before reset notifies, so listeners already see the new number. Tutorial
    // introductions compare it with the number they were started with.
    ++m_restartCounter;
    reset();
}

// Clears what belongs to a run: selection, result, score and replay range. Song events, tempos and
// the user's tempo stay. The library gets section 0.0 and 0.0 to match the cleared selection, and
// m_allNotesReceived stays false until sentAllMidi is called again. The only notification comes
// last, when all of it is consistent.
void PlayAlongModel::reset()
{
    m_sections.clearSelection();
    m_grades.clearResult();
    m_judging.clearScore();
    if (m_sender)
    {
        m_sender->setSongSection(0.0, 0.0);
    }
    m_allNotesReceived = false;
    m_judging.clearReplayRange();
    notifyListeners();
}

// ---- Guided practice -------------------------------------------------------

void PlayAlongModel::setGuidedPracticeModel(std::unique_ptr<GuidedPracticeModel> model)
{
    m_guided.setModel(std::move(model));
}

// Selects the section of the first queued loop, sends it to the library and sets the loop's tempo.
// The chapter's own tempo is applied first unless both flags are true, the form sendBpmTempo uses.
// From onLoopComplete, with false and true, sendBpmTempo runs a nested set-up with true and true,
// so section and speed may go out twice; the last speed sent is still the loop's tempo.
void PlayAlongModel::setupLoop(bool first, bool second)
{
    const std::optional<ChapterLoop> loop = m_guided.firstLoop();
    if (!loop)
    {
        return;
    }
    const std::optional<Midi> marker = m_sections.loopMarker(loop->note, loop->velocity);
    // A loop whose marker is not in the song changes nothing: selection, library and tempo stay as
    // they were.
    if (!marker)
    {
        return;
    }
    m_sections.select(*marker);
    if (m_sender)
    {
        m_sender->setSongSection(marker->timestamp, marker->duration);
    }
    if (!(first && second))
    {
        sendBpmTempo(m_chapter.bpm);
    }
    // sendBpmTempo may have run a set-up of its own: the model is still there.
    if (m_guided.isRunning())
    {
        changeBpmTempo(m_guided.loopTempo(m_chapter.bpm));
    }
}

void PlayAlongModel::onLoopComplete()
{
    if (!m_guided.isRunning())
    {
        return;
    }
    // Copied before the clearing, so completePass gets the finished pass while hits of the next
    // one collect in an empty list.
    const QList<NoteHit> pass = m_judging.loopHits();
    m_judging.clearLoopHits();
    m_guided.completePass(pass);
    // Asked for only after completePass, so that the tempo can take the finished pass into
    // account.
    changeBpmTempo(m_guided.loopTempo(m_chapter.bpm));
    // A loop not yet passed simply goes on: the section stays selected and the next pass is judged
    // at the tempo just set.
    if (!m_guided.loopPassed())
    {
        return;
    }
    m_guided.scheduleAdvance([this]() { notifyListeners(); },
                             [this]()
                             {
                                 // Nothing once the session has ended.
                                 if (!hasListeners())
                                 {
                                     return;
                                 }
                                 const bool queued = m_guided.startNextLoop();
                                 // Passes go on being judged until this step runs, so hits may
                                 // have gathered since the clearing above; they belong to the old
                                 // loop and must not count for the new one.
                                 m_judging.clearLoopHits();
                                 // Without another loop there is nothing to select, and only the
                                 // listeners are told.
                                 if (queued)
                                 {
                                     setupLoop(false, true);
                                 }
                                 notifyListeners();
                             });
}

// ---- The tutorial's bubble ---------------------------------------------------

void PlayAlongModel::showTutorialBubble(const DurationModel& songClock, TutorialBubbleType type)
{
    // Takes the clock's position and the session's hits as they are at this moment.
    m_bubbles.show(songClock.position(), type, m_judging.sessionHits());
    notifyListeners();
}

void PlayAlongModel::hideTutorialBubble()
{
    m_bubbles.hide();
    notifyListeners();
}

void PlayAlongModel::removeNoteFromBubble(const Midi& songNote)
{
    m_bubbles.removeNote(songNote);
    notifyListeners();
}

void PlayAlongModel::startBasicTutorial()
{
    m_bubbles.startBasic();
    notifyListeners();
}

void PlayAlongModel::startModerateTutorial(int restartCounter)
{
    // The check holds only while no restart has happened since the caller read the number: started
    // with 2, it turns false once restart raises the counter to 3, so an introduction from an
    // earlier run can be told apart.
    m_bubbles.startIntroduction(TutorialBubbleType::tutorial2, TutorialBubbleType::tutorial3,
                                [this, restartCounter]() { return m_restartCounter == restartCounter; });
    notifyListeners();
}

void PlayAlongModel::startChallengingTutorial(int restartCounter)
{
    // Works like the moderate tutorial, with the bubbles tutorial4 and tutorial5.
    m_bubbles.startIntroduction(TutorialBubbleType::tutorial4, TutorialBubbleType::tutorial5,
                                [this, restartCounter]() { return m_restartCounter == restartCounter; });
    notifyListeners();
}

// ---- Hit judging ------------------------------------------------------------

std::optional<Midi> PlayAlongModel::checkIfNoteHit(const Note& played,
                                                   std::shared_ptr<QVariantAnimation> animation,
                                                   bool laneMatching, bool waiting, double position,
                                                   double frameTime, bool countIn)
{
    // The animation is moved into the judging, so it must not be used below this call.
    const PlayAlongJudging::Judgement judgement = m_judging.checkIfNoteHit(
        played, std::move(animation), laneMatching, waiting, position, frameTime, countIn);
    // Listeners run only when the judging recorded something; the matched song note is returned
    // either way and may be none.
    if (judgement.recorded)
    {
        notifyListeners();
    }
    return judgement.matched;
}

QList<Midi> PlayAlongModel::checkIfNoteMissed(bool grace, double position) const
{
    // Only answers the question: recording a miss and notifying are left to addMissedNote.
    return m_judging.checkIfNoteMissed(grace, position);
}

void PlayAlongModel::addMissedNote(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation,
                                   double position)
{
    m_judging.addMissedNote(songNote, std::move(animation), position);
    notifyListeners();
}

QList<Midi> PlayAlongModel::adminPlayPerfectNotes(double position) const
{
    // Likewise only a query; addPerfectHit records a note and notifies.
    return m_judging.adminPlayPerfectNotes(position);
}

void PlayAlongModel::addPerfectHit(const Midi& songNote, std::shared_ptr<QVariantAnimation> animation)
{
    m_judging.addPerfectHit(songNote, std::move(animation));
    notifyListeners();
}

QList<NoteHit> PlayAlongModel::validNoteHits() const
{
    // Returned by value, so the caller's list does not change while judging continues.
    return m_judging.validNoteHits();
}

void PlayAlongModel::takeValidHitJudgements(const QList<NoteHit>& validHits)
{
    m_judging.takeValidHitJudgements(validHits);
    notifyListeners();
}

int PlayAlongModel::currentStreak() const
{
    return m_judging.currentStreak();
}

std::optional<double> PlayAlongModel::getDynamicConsistency(std::optional<std::int64_t> velocity,
                                                            std::optional<MidiVelocity> velocityClass) const
{
    return m_judging.getDynamicConsistency(velocity, velocityClass);
}

void PlayAlongModel::resetNotes(double position)
{
    // Does not notify, unlike resetScore; a caller that needs a redraw has to cause it by another
    // call.
    m_judging.resetNotes(position);
}

void PlayAlongModel::resetScore()
{
    m_judging.clearScore();
    notifyListeners();
}

void PlayAlongModel::clearLoopHits()
{
    m_judging.clearLoopHits();
}

void PlayAlongModel::setReplayRange(double start, double end)
{
    // Stays in force until it is set again or reset clears it, and is set without a notification.
    m_judging.setReplayRange(start, end);
}

double PlayAlongModel::perfectWindow(double songTime) const
{
    return m_judging.perfectWindow(songTime);
}

double PlayAlongModel::latencyDelay() const
{
    return m_judging.latencyDelay();
}

int PlayAlongModel::playableNoteCount() const
{
    return m_playable.count();
}

// ---- Grades -----------------------------------------------------------------

double PlayAlongModel::getGrade() const
{
    // The grade getters read m_grades, whose result reset clears.
    return m_grades.grade();
}

double PlayAlongModel::scoringGrade(double timingRatio, double consistency)
{
    // Depends on the two arguments alone, not on the current run.
    return PlayAlongGrades::scoringGrade(timingRatio, consistency);
}

double PlayAlongModel::getTutorialGrade() const
{
    return m_grades.tutorialGrade();
}

std::optional<double> PlayAlongModel::getDynamicConsistencyTotal() const
{
    return m_grades.dynamicConsistencyTotal();
}

std::optional<SummaryDynamicConsistency> PlayAlongModel::getDynamicConsistencySummary() const
{
    return m_grades.dynamicConsistencySummary();
}

void PlayAlongModel::calculateSummary()
{
    // The summary takes copies of the course, chapter, difficulty, sections and transitions, so it
    // does not change when the song or selection does later. It is moved into m_grades, and
    // listeners are notified only after the calculation.
    NoteHighwaySummary summary;
    summary.course = m_course;
    summary.chapter = m_chapter;
    summary.difficulty = m_difficulty;
    summary.sections = getMidiSections();
    summary.transitions = getTransitions();
    summary.jazzLettering = m_jazzLettering;
    m_grades.calculateSummary(std::move(summary));
    notifyListeners();
}

} // namespace kadenzo
