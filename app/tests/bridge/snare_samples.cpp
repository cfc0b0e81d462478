/*
 * Filters the sample catalogue by piece and writes the matches as a compact JSON array, with the
 * snare's list as a thin call on the general one.
 */
#include "snare_samples.h"

#include "samples/sample_catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kadenzo::test
{

QString standardSampleList(DrumPiece piece)
{
    QJsonArray list;
    // Ids are handed out to matches alone, so they run 1, 2, 3 without gaps in catalogue order; a
    // piece without matches gives "[]".
    int id = 1;
    for (const SampleDescription& sample : sampleCatalogue())
    {
        if (sample.library == SampleLibrary::standard && sample.piece == piece)
        {
            list.append(QJsonObject{{"id", id++},
                                    {"sound_file", QString::fromStdString(sample.resourceName)},
                                    {"midi_note", sample.midiNote},
                                    {"velocity_min", sample.velocityMin},
                                    {"velocity_max", sample.velocityMax},
                                    {"library_id", 1}});
        }
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString snareSampleList()
{
    return standardSampleList(DrumPiece::snare);
}

} // namespace kadenzo::test
