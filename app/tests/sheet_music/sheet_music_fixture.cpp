/*
 * Builds the song under test and runs the painter on it. song() streams notes, time signatures and
 * tempos into a fresh model and has it derive bars and notation; inputs() then reads that model,
 * so song() has to come first. The inputs go to record() for a log of draw calls, or to render()
 * for an image that saveScreenshot() can write to disk.
 */
#include "sheet_music_fixture.h"

#include "utils/painters/sheet_music_painter.h"

#include <QDir>
#include <QHash>
#include <QPainter>

namespace kadenzo::test
{

SheetMusicFixture::SheetMusicFixture()
{
    static const QHash<QString, QString> english{
        {"sectionIntro", "Intro"},
        {"sectionVerse", "Verse"},
        {"sectionChorus", "Chorus"},
        {"sectionBridge", "Bridge"},
    };
    // The table is static, so the lambda needs no capture and stays valid when copied. An unknown
    // key comes back as its own text.
    texts = [](const QString& key) { return english.value(key, key); };
}

SheetMusicFixture::~SheetMusicFixture()
{
    // Members would otherwise go in reverse order, texts before the model; this ends the model
    // first.
    model.reset();
}

PlayAlongModel& SheetMusicFixture::song(const std::vector<SongNote>& notes,
                                        const QList<TimeSignature>& signatures, const QList<Tempo>& tempos,
                                        double length, PlayAlongMode mode)
{
    // Replaces the previous song's model, so references from an earlier song() and inputs built on
    // it dangle.
    model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false, mode);
    model->startSendingMidi();
    int index = 0;
    for (const SongNote& note : notes)
    {
        model->addMidiData(index++, note.time, note.duration, note.note, note.velocity);
    }
    model->sentAllMidi(std::nullopt);
    model->startSendingTimeSignatures();
    for (const TimeSignature& signature : signatures)
    {
        model->addTimeSignature(signature.time, int(signature.numerator), int(signature.denominator));
    }
    model->startSendingTempos();
    for (const Tempo& tempo : tempos)
    {
        model->addTempo(tempo.time, tempo.bpm);
    }
    model->temposSent();
    model->createBarTimestamps(length);
    model->calculateSheetMusic();
    return *model;
}

SheetMusicPainterInputs SheetMusicFixture::inputs(int barsPerRow) const
{
    SheetMusicPainterInputs in;
    in.model = model.get();
    if (!model->timeSignatures().isEmpty())
    {
        in.timeSignatures = model->timeSignatures();
        in.timeSignature = in.timeSignatures.constFirst();
    }
    in.tempos = model->tempoMap();
    in.barsPerRow = barsPerRow;
    in.bpm = model->getCurrentSongBpm(0.0);
    in.texts = texts;
    return in;
}

std::unique_ptr<RecordingCanvas> SheetMusicFixture::record(const SheetMusicPainterInputs& in, QSize size)
{
    auto canvas = std::make_unique<RecordingCanvas>(size.width(), size.height());
    QPainter painter(canvas.get());
    SheetMusicPainter(in).paint(painter, QSizeF(size));
    painter.end();
    return canvas;
}

QImage SheetMusicFixture::render(const SheetMusicPainterInputs& in, QSize size, double pixelRatio)
{
    // Physical pixels: 1116 by 620 at ratio 2 makes 2232 by 1240, while the painter goes on
    // working in the logical size.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    SheetMusicPainterInputs scaled = in;
    scaled.pixelRatio = pixelRatio;
    SheetMusicPainter(scaled).paint(painter, QSizeF(size));
    painter.end();
    return image;
}

void SheetMusicFixture::saveScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(KADENZO_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

} // namespace kadenzo::test
