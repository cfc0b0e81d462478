/*
 * Reads the course catalogue into nested structs. CourseResponse::read hands each chapter to
 * ChapterResponse::read, which does the same with its parts, and these with their loops. The lists
 * of chapters and parts are optional while the loops of a part are not, so code that walks down
 * the tree must test the upper two before using them. Plain fields come from the require calls,
 * std::optional ones from the optional calls.
 */
#include "models/responses/course_response.h"

#include "services/api/reading_failure.h"

namespace kadenzo
{

PartLoopResponse PartLoopResponse::read(const JsonReader& reader)
{
    PartLoopResponse loop;
    loop.id = reader.requireInt("id");
    loop.note = reader.requireInt("note");
    loop.velocity = reader.requireInt("velocity");
    loop.completed = reader.requireBool("completed");
    // The ids are bare numbers, so a lambda converts each element where lists of objects pass a
    // read function.
    loop.skillTagIds = reader.requireList("skillTagIds", [](const JsonReader& id) { return id.toInt(); });
    return loop;
}

ChapterPartResponse ChapterPartResponse::read(const JsonReader& reader)
{
    ChapterPartResponse part;
    part.id = reader.requireInt("id");
    part.difficulty = reader.requireText("difficulty");
    part.unlocked = reader.requireBool("unlocked");
    part.loops = reader.requireList("loops", &PartLoopResponse::read);
    return part;
}

ChapterResponse ChapterResponse::read(const JsonReader& reader)
{
    ChapterResponse chapter;
    chapter.id = reader.requireInt("id");
    chapter.level = reader.requireInt("level");
    chapter.title = reader.requireText("title");
    chapter.description = reader.requireText("description");
    // Two separate keys: bpms is text and bpm a number, and neither is derived from the other
    // here.
    chapter.bpms = reader.requireText("bpms");
    chapter.bpm = reader.requireNumber("bpm");
    chapter.songTitle = reader.requireText("songTitle");
    const QList<QString> signatures =
        reader.requireList("timeSignatures", [](const JsonReader& text) { return text.toText(); });
    // The elements arrive as a QList<QString>, so the QStringList is built from that list's range.
    chapter.timeSignatures = QStringList(signatures.begin(), signatures.end());
    chapter.artist = reader.requireText("artist");
    chapter.hasVocals = reader.requireBool("hasVocals");
    chapter.hasInstrumentals = reader.requireBool("hasInstrumentals");
    chapter.hasAlbumArt = reader.requireBool("hasAlbumArt");
    chapter.earnedBasicTensionRods = reader.requireInt("earnedBasicTensionRods");
    chapter.earnedModerateTensionRods = reader.requireInt("earnedModerateTensionRods");
    chapter.drumHead = reader.requireBool("drumHead");
    // These three fields have three states: true, false and no value. Using one directly as a
    // condition asks only whether a value came, so a received false would pass; compare with true
    // or use value_or(false).
    chapter.basicStudentUnlocked = reader.optionalBool("basicStudentUnlocked");
    chapter.moderateStudentUnlocked = reader.optionalBool("moderateStudentUnlocked");
    chapter.challengingStudentUnlocked = reader.optionalBool("challengingStudentUnlocked");
    // No value differs from an empty list: the first means the chapter came without its parts, the
    // second that it has none.
    chapter.parts = reader.optionalList("parts", &ChapterPartResponse::read);
    return chapter;
}

CourseResponse CourseResponse::read(const JsonReader& reader)
{
    CourseResponse course;
    course.id = reader.requireInt("id");
    course.level = reader.requireInt("level");
    course.title = reader.requireText("title");
    course.description = reader.requireText("description");
    course.summary = reader.optionalText("summary");
    course.chapterCount = reader.requireInt("chapterCount");
    course.earnedTensionRods = reader.requireInt("earnedTensionRods");
    course.earnedDrumHeads = reader.requireInt("earnedDrumHeads");
    course.earnedDrumKeys = reader.requireInt("earnedDrumKeys");
    course.news = reader.optionalText("news");
    course.tutorial = reader.optionalBool("tutorial");
    course.chapters = reader.optionalList("chapters", &ChapterResponse::read);
    return course;
}

// sampleFile is kept as the text received; no path is built or checked here.
TooltipResponse TooltipResponse::read(const JsonReader& reader)
{
    TooltipResponse tooltip;
    tooltip.id = reader.requireInt("id");
    tooltip.text = reader.requireText("text");
    tooltip.sampleFile = reader.requireText("sampleFile");
    return tooltip;
}

} // namespace kadenzo
