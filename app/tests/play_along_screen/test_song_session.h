#pragma once

// The tests' own 8-second song handed to the real library for a session,
// as the presenter hands a chapter's song over. UI thread.
#include "models/play_along/play_along_presenter.h"
#include "models/provider/interop_model_binding.h"
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "services/kadenzo_interop.h"
#include "services/kadenzo_interop_sender.h"
#include "support/test_songs.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{

// Attaches `session` to `bridge`, sends the test song's instruments and MIDI
// file, and waits until its notes and its whole track have arrived.
inline ::testing::AssertionResult handTestSong(KadenzoInterop& bridge, PlayAlongSession& session)
{
    setSongModels(bridge, session.playAlong.get(), session.duration.get(), session.playback.get());
    const QByteArray midi = testSongFile("midi.mid");
    const QByteArray instruments = testSongFile("instruments.mp3");
    if (midi.isEmpty() || instruments.isEmpty())
    {
        return ::testing::AssertionFailure() << "the test song's files cannot be read";
    }
    bridge.sender().sendMusicFiles(QByteArray(), instruments, false);
    bridge.sender().sendMidiFile(midi);
    if (!QTest::qWaitFor([&] { return session.playAlong->allNotesReceived(); }, 15000))
    {
        return ::testing::AssertionFailure() << "no sentAllMidi";
    }
    if (!QTest::qWaitFor([&] { return session.duration->duration() > 7.9; }, 15000))
    {
        return ::testing::AssertionFailure() << "track not loaded";
    }
    return ::testing::AssertionSuccess();
}

} // namespace kadenzo::test
