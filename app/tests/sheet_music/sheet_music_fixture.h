#pragma once

#include "recording_canvas.h"

#include "models/state/play_along_model.h"
#include "utils/painters/sheet_music_painter_inputs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace kadenzo::test
{

// A session model holding a song of the test's own, and the painter's
// inputs for it; section names come from a small English table.
class SheetMusicFixture : public ::testing::Test
{
protected:
    SheetMusicFixture();
    ~SheetMusicFixture() override;

    struct SongNote
    {
        double time;
        int note;
        double duration = 0.1;
        int velocity = 90;
    };
    // Streams the song into a new model and builds its bars up to `length`
    // seconds and its notation.
    PlayAlongModel& song(const std::vector<SongNote>& notes, const QList<TimeSignature>& signatures,
                         const QList<Tempo>& tempos, double length,
                         PlayAlongMode mode = PlayAlongMode::performance);
    // The inputs a view would hand over at the song's start.
    SheetMusicPainterInputs inputs(int barsPerRow) const;

    std::unique_ptr<RecordingCanvas> record(const SheetMusicPainterInputs& in, QSize size = QSize(1200, 800));
    // On white, as the sheet-music card shows it.
    QImage render(const SheetMusicPainterInputs& in, QSize size = QSize(1200, 800), double pixelRatio = 1.0);
    static void saveScreenshot(const QImage& image, const QString& name);

    std::unique_ptr<PlayAlongModel> model;
    // The section names' small English table, by key.
    TextLookup texts;
};

} // namespace kadenzo::test
