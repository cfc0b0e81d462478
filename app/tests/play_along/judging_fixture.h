/*
 * Builds a play-along session from a short list of notes and lets a test play notes into it with
 * chosen times, devices and velocities. session() makes the model and feeds it the song, play()
 * turns a Play description into one judging call, and lastHit() reads what that call recorded.
 * session() has to come first, since the other two use the model it creates. The latency is handed
 * over while the session is built, so a test changes latencyMs before calling session().
 */
#pragma once

#include "bridge_fixture.h"
#include "support/manual_clock.h"

#include "models/state/audio_model.h"
#include "models/state/play_along_model.h"
#include "services/storage/preferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kadenzo::test
{

// A session model fed directly with a song at 120 bpm, for judging and
// grading without the bridge.
class JudgingFixture : public BridgeFixture
{
public:
    // The order is time, note, velocity, duration, so {30.0, 4, 1, 8.0} is note 4 at 30 s with
    // velocity 1, lasting 8 s. addMidiData takes the duration before the note.
    struct SongNote
    {
        double time;
        int note;
        int velocity = 90;
        double duration = 0.1;
    };

protected:
    PlayAlongModel& session(const std::vector<SongNote>& notes,
                            PlayAlongMode mode = PlayAlongMode::performance, Difficulty difficulty = {})
    {
        // The model gets a plain pointer to the audio model and the clock, both owned by the
        // fixture and living longer than it.
        model = std::make_unique<PlayAlongModel>(false, audioModel(), Chapter{}, Course{}, difficulty, false,
                                                 mode, nullptr, &clock);
        // Notes, time signatures and tempos are each opened by a start call before their entries,
        // and sentAllMidi closes the song once the tempos are in.
        model->startSendingMidi();
        int index = 0;
        for (const SongNote& n : notes)
        {
            model->addMidiData(index++, n.time, n.duration, n.note, n.velocity);
        }
        model->startSendingTimeSignatures();
        model->addTimeSignature(0.0, 4, 4);
        model->startSendingTempos();
        model->addTempo(0.0, 120.0);
        model->temposSent();
        model->sentAllMidi(std::nullopt);
        return *model;
    }

    // The audio model with the latency of `latencyMs`.
    AudioModel* audioModel()
    {
        // The bridge and the audio model are made together on the first call, so a set interop has
        // to mean that audio exists. Later calls only apply the current latency.
        if (!interop)
        {
            startReady();
            audio = std::make_unique<AudioModel>(preferences, interop->sender(), clock);
        }
        audio->updateLatencyDelay(latencyMs);
        return audio.get();
    }

    // A played note: Play().note(36).position(10.02).velocity(std::nullopt) ...
    struct Play
    {
        qint64 m_note = 38;
        double m_position = 0.0;
        std::optional<double> m_velocity = 100.0;
        QString m_device = QStringLiteral("kit");
        bool m_laneMatching = false;
        bool m_waiting = false;
        std::optional<double> m_frameTime; // the position when absent
        bool m_countIn = false;

        Play& note(qint64 value)
        {
            m_note = value;
            return *this;
        }
        Play& position(double value)
        {
            m_position = value;
            return *this;
        }
        Play& velocity(std::optional<double> value)
        {
            m_velocity = value;
            return *this;
        }
        Play& device(const QString& value)
        {
            m_device = value;
            return *this;
        }
        Play& laneMatching(bool value)
        {
            m_laneMatching = value;
            return *this;
        }
        Play& waiting(bool value)
        {
            m_waiting = value;
            return *this;
        }
        Play& frameTime(double value)
        {
            m_frameTime = value;
            return *this;
        }
    };

    // lastHit() may be read afterwards only if the note was recorded: a dropped or unjudged note
    // adds no hit, and constLast() needs a list that is not empty.
    std::optional<Midi> play(const Play& p)
    {
        return model->checkIfNoteHit(noteOf(p), nullptr, p.m_laneMatching, p.m_waiting, p.m_position,
                                     p.m_frameTime.value_or(p.m_position), p.m_countIn);
    }

    static Note noteOf(const Play& p) { return Note{p.m_device, p.m_note, p.m_velocity, p.m_position}; }

    const NoteHit& lastHit() const { return model->sessionHits().constLast(); }

    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    std::unique_ptr<AudioModel> audio;
    int latencyMs = AudioModel::kDefaultLatencyDelay;
    // Declared last so that it is destroyed first, before the audio model it points to.
    std::unique_ptr<PlayAlongModel> model;
};

} // namespace kadenzo::test
