// The menu commands against recording session models and a stepped clock.
#include "models/handlers/menu_handler.h"
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/volume_model.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo
{
namespace
{
using test::ManualClock;

// Feeds command strings to the menu handler and reads back one ordered log of what it did. The
// fake models and the menu actions all write to this shared log, so a test can check the order of
// calls across models as well as the calls themselves. The handler's time comes from a plain
// number that tests move by hand, which decides whether a repeated command is dropped. A command
// can also be sent without a session, and then the handler gets null for the play-along, playback
// and duration models.
struct Session
{
    QStringList log;
};

class TestPlayAlong : public PlayAlongModel
{
public:
    explicit TestPlayAlong(Session& s)
        : PlayAlongModel(false, nullptr, Chapter{}, Course{}, Difficulty{}, false, PlayAlongMode::practice),
          m_s(s)
    {
        // Three sections starting at 0, 10 and 20 seconds; the seek targets expected in the
        // section tests come from these numbers.
        for (const double start : {0.0, 10.0, 20.0})
        {
            Midi section;
            section.timestamp = start;
            m_sections.append(section);
        }
    }
    bool isTutorial() const override { return tutorial; }
    bool isPracticeMode() const override { return practice; }
    bool isGuidedPracticeRunning() const override { return guided; }
    const QList<Midi>& getMidiSections() const override { return m_sections; }
    void reset() override { m_s.log << QStringLiteral("reset"); }
    bool tutorial = false;
    bool practice = true;
    bool guided = false;

private:
    Session& m_s;
    QList<Midi> m_sections;
};

class TestPlayback : public PlaybackModel
{
public:
    explicit TestPlayback(Session& s) : m_s(s) {}
    bool isPlaying() const override { return playing; }
    // Only logs: the playing flag keeps its value, so a test that set it stays in the playing
    // state after a pause.
    void pausePressed() override { m_s.log << QStringLiteral("pause"); }
    void togglePressed(DurationModel*, PlayAlongModel*) override { m_s.log << QStringLiteral("toggle"); }
    void loopPressed() override { m_s.log << QStringLiteral("loop"); }
    void playPressed(PlayAlongModel*, double position) override
    {
        m_s.log << QStringLiteral("play %1").arg(position);
    }
    bool playing = false;

private:
    Session& m_s;
};

class TestDuration : public DurationModel
{
public:
    explicit TestDuration(Session& s) : m_s(s) {}
    double position() const override { return seconds; }
    // Moves the position as well as logging it, so a command that reads the position afterwards
    // sees the new place.
    void updateProgress(double to) override
    {
        seconds = to;
        m_s.log << QStringLiteral("seek %1").arg(to);
    }
    double seconds = 0;

private:
    Session& m_s;
};

class TestVolume : public VolumeModel
{
public:
    TestVolume(Session& s, Preferences& preferences, KadenzoInteropSender& sender, Clock& clock)
        : VolumeModel(preferences, sender, clock), m_s(s)
    {
    }
    bool isMuted(VolumeType channel) const override { return channel == VolumeType::metronome && muted; }
    void muteVolume(VolumeType channel, bool mute) override
    {
        muted = mute;
        // Logs the channel's enum number and then 1 for mute or 0 for unmute.
        m_s.log << QStringLiteral("mute %1 %2").arg(int(channel)).arg(mute);
    }
    bool muted = false;

private:
    Session& m_s;
};

class MenuCommandsTest : public testing::Test
{
protected:
    MenuCommandsTest()
    {
        // The handler reads now afresh on each command, so a test moves time by changing that
        // member. The ManualClock belongs to the volume model and has no part in this.
        handler.setClock([this] { return now; });
        MenuActions actions;
        actions.openPreferences = [this]
        {
            session.log << QStringLiteral("preferences");
            return true;
        };
        actions.highwayContextExists = [] { return true; };
        actions.openVolumeSettings = [this] { session.log << QStringLiteral("volume sheet"); };
        handler.setActions(actions);
    }
    void click(const char* command, bool withSession = true)
    {
        if (withSession)
        {
            handler.handleClick(QString::fromLatin1(command), &playAlong, &playback, &volume, &duration);
        }
        else
        {
            // The volume model is passed even without a session, which is what lets the metronome
            // be toggled there.
            handler.handleClick(QString::fromLatin1(command), nullptr, nullptr, &volume, nullptr);
        }
    }

    // Declared ahead of the fake models because they keep a reference to it; members are built in
    // this order and destroyed in reverse. The folder comes before the preferences stored in it
    // for the same reason.
    Session session;
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    KadenzoInteropSender sender{nullptr};
    ManualClock clock;
    TestPlayAlong playAlong{session};
    TestPlayback playback{session};
    TestDuration duration{session};
    TestVolume volume{session, preferences, sender, clock};
    MenuHandler handler;
    int64_t now = 1'000'000;
};

TEST_F(MenuCommandsTest, SectionJumpsFromThePosition)
{
    struct Case
    {
        double position;
        const char* command;
        const char* seek; // nullptr: no seek
    };
    // Position 10 is itself a section start, so next goes to 20 and previous to 0, not back to 10.
    // At 25, past the last start, next wraps round to 0.
    for (const Case c : {Case{10, "next section", "seek 20"}, Case{10, "previous section", "seek 0"},
                         Case{15, "next section", nullptr}, Case{15, "previous section", "seek 10"},
                         Case{25, "next section", "seek 0"}, Case{25, "previous section", nullptr}})
    {
        session.log.clear();
        duration.seconds = c.position;
        // The time stands still through all six clicks, so these jumps have to run however soon
        // they follow one another.
        click(c.command);
        EXPECT_EQ(session.log, c.seek ? QStringList{QString::fromLatin1(c.seek)} : QStringList())
            << c.command << " at " << c.position;
    }
}

TEST_F(MenuCommandsTest, SectionJumpsPauseAPlayingTransportAndNeedPracticeMode)
{
    playback.playing = true;
    duration.seconds = 10;
    click("next section");
    // The pause has to come before the seek.
    EXPECT_EQ(session.log, (QStringList{QStringLiteral("pause"), QStringLiteral("seek 20")}));
    session.log.clear();
    playAlong.practice = false;
    // The playback still counts as playing here, so the empty log shows that outside practice mode
    // the pause is left out along with the seek.
    click("next section");
    EXPECT_TRUE(session.log.isEmpty());
}

TEST_F(MenuCommandsTest, TheGuardIgnoresUpToFiveHundredMillisecondsAndRunsAfter)
{
    struct Case
    {
        int64_t later;
        bool runs;
    };
    for (const Case c : {Case{499, false}, Case{500, false}, Case{501, true}})
    {
        // A new handler has no earlier command time, so the first command of each case runs. With
        // the first at 5000, one at 5500 is still dropped and one at 5501 runs.
        MenuHandler fresh;
        int64_t at = 5000;
        fresh.setClock([&at] { return at; });
        session.log.clear();
        fresh.handleClick(QStringLiteral("pause play"), &playAlong, &playback, &volume, &duration);
        at += c.later;
        fresh.handleClick(QStringLiteral("pause play"), &playAlong, &playback, &volume, &duration);
        EXPECT_EQ(session.log.size(), c.runs ? 2 : 1) << c.later;
    }
}

TEST_F(MenuCommandsTest, AnUnguardedCommandMovesTheGuardToo)
{
    // The jump itself isn't held back by the guard, but it sets the time that the next command is
    // measured against.
    click("next section");
    now += 100;
    session.log.clear();
    click("pause play");
    EXPECT_TRUE(session.log.isEmpty());
    // The dropped command has moved the time as well, from 1,000,000 to 1,000,100. Repeats that
    // come no more than 500 milliseconds apart therefore keep extending the wait.
    EXPECT_EQ(handler.lastKeyboardTimestamp(), now);
}

TEST_F(MenuCommandsTest, ATutorialCourseSessionIgnoresEverythingAndKeepsTheTime)
{
    playAlong.tutorial = true;
    click("pause play");
    EXPECT_TRUE(session.log.isEmpty());
    // No time is stored at all, so a tutorial session cannot cause a later command to be dropped.
    EXPECT_FALSE(handler.lastKeyboardTimestamp());
}

TEST_F(MenuCommandsTest, GuidedPracticeStopsTheSheetsEarlyWithoutMovingTheTime)
{
    playAlong.guided = true;
    for (const char* command :
         {"open volume settings", "open tempo settings", "restart", "open section settings"})
    {
        click(command);
        // Checked after each command: as long as no time is stored, the guard can't be the reason
        // why the log stays empty.
        EXPECT_FALSE(handler.lastKeyboardTimestamp()) << command;
    }
    EXPECT_TRUE(session.log.isEmpty());
}

TEST_F(MenuCommandsTest, ToggleMetronomeGoesThroughTheVolumeModel)
{
    click("toggle metronome", false);
    // Ten milliseconds is well inside the guard's window, so the second toggle shows that this
    // command isn't guarded. The fake remembers the mute, which is why the second entry turns it
    // off.
    now += 10;
    click("toggle metronome", false);
    EXPECT_EQ(session.log, (QStringList{QStringLiteral("mute 2 1"), QStringLiteral("mute 2 0")}));
}

TEST_F(MenuCommandsTest, PreferencesOutsideASessionOpensTheSettingsAndInsideTogglesPlay)
{
    click("preferences", false);
    EXPECT_EQ(session.log, QStringList{QStringLiteral("preferences")});
    session.log.clear();
    // Moves past the 500 millisecond window, so that the second command is not dropped as a
    // repeat.
    now += 1000;
    click("preferences");
    EXPECT_EQ(session.log, QStringList{QStringLiteral("toggle")});
}

TEST_F(MenuCommandsTest, RestartSeeksToTheStartAndPlaysAgain)
{
    playback.playing = true;
    duration.seconds = 42;
    click("restart");
    // The order counts: the transport is paused before the position moves from 42 to 0, and the
    // session is reset before playing starts again from 0.
    EXPECT_EQ(session.log, (QStringList{QStringLiteral("pause"), QStringLiteral("seek 0"),
                                        QStringLiteral("reset"), QStringLiteral("play 0")}));
}

} // namespace
} // namespace kadenzo
