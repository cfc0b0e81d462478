// The tests' song through the real native library, on the runner's JACK
// dummy server: streamed back into the session model, quantised into the
// notation worked out by hand below, and its first four bars drawn into
// build/screenshots/ for a person to look at.
#include "jack_server.h"
#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "test_midi_file.h"

#include "utils/painters/sheet_music_painter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace kadenzo::test
{
namespace
{

class SheetMusicEndToEnd : public PlayAlongFixture
{
};

struct Written
{
    char type;
    double duration;
    double position;
    int beat;
    int note;

    bool operator<(const Written& other) const
    {
        return std::tie(position, note) < std::tie(other.position, other.note);
    }
};

TEST_F(SheetMusicEndToEnd, TheTestSongBecomesTheNotationWorkedOutByHand)
{
    ASSERT_TRUE(kadenzo::test::jackServerIsRunning()) << kadenzo::test::missingJackServerMessage();
    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;
    model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                             PlayAlongMode::performance, &bridge.sender(), &clock);
    setSongModels(bridge, model.get(), nullptr, nullptr);
    bridge.sender().sendMidiFile(testSong().file());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->allNotesReceived(); }, 15000)) << "no sentAllMidi";

    // Bars of 2 s in 4/4 at 120 bpm, then 3 s in 3/4 at 60 bpm.
    model->createBarTimestamps(10.0);
    ASSERT_EQ(model->barTimestamps().size(), 5);
    model->calculateSheetMusic();
    ASSERT_TRUE(model->sheetMusicItems().has_value());

    // Bar 1: hi-hat and kick, snare, kick, snare on the quarters. Bar 2:
    // nothing starts in it (the hi-hat is held). Bar 3, in 3/4: kick, snare,
    // kick. Bar 4 is empty.
    const std::vector<std::vector<Written>> expected{
        {{'n', 0.25, 0.0, 0, 36},
         {'n', 0.25, 0.0, 0, 42},
         {'n', 0.25, 0.25, 1, 38},
         {'n', 0.25, 0.5, 2, 36},
         {'n', 0.25, 0.75, 3, 38}},
        {{'r', 1.0, 0.0, 0, 0}},
        {{'n', 0.25, 0.0, 0, 36}, {'n', 0.25, 0.25, 1, 38}, {'n', 0.25, 0.5, 2, 36}},
        {{'r', 1.0, 0.0, 0, 0}},
    };
    for (std::size_t bar = 0; bar < expected.size(); ++bar)
    {
        std::vector<Written> got;
        for (const SheetMusicItem& item : *model->sheetMusicItems())
        {
            if (item.bar == int(bar))
            {
                EXPECT_FALSE(item.flam);
                got.push_back({item.isNote() ? 'n' : 'r', item.duration, item.position, item.beat,
                               item.midi ? int(item.midi->note) : 0});
            }
        }
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), expected[bar].size()) << "bar " << bar;
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            const Written& want = expected[bar][i];
            EXPECT_EQ(got[i].type, want.type) << "bar " << bar << " item " << i;
            EXPECT_NEAR(got[i].duration, want.duration, 1e-6) << "bar " << bar << " item " << i;
            EXPECT_NEAR(got[i].position, want.position, 1e-6) << "bar " << bar << " item " << i;
            EXPECT_EQ(got[i].beat, want.beat) << "bar " << bar << " item " << i;
            EXPECT_EQ(got[i].note, want.note) << "bar " << bar << " item " << i;
        }
    }

    // The first four bars, two to a row, as the card shows them at 2x.
    SheetMusicPainterInputs in;
    in.model = model.get();
    in.timeSignatures = model->timeSignatures();
    in.timeSignature = in.timeSignatures.constFirst();
    in.tempos = model->tempoMap();
    in.barsPerRow = 2;
    in.bpm = 120.0;
    in.position = 1.0;
    in.beatPhase = -0.5;
    in.pixelRatio = 2.0;
    QImage page(QSize(1116, 320) * 2, QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(2.0);
    page.fill(Qt::white);
    QPainter canvas(&page);
    SheetMusicPainter(in).paint(canvas, QSizeF(1116, 320));
    canvas.end();
    const QString folder = QStringLiteral(KADENZO_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(page.save(folder + QStringLiteral("/sheet_music_test_song.png")));
}

} // namespace
} // namespace kadenzo::test
