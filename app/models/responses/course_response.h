#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class JsonReader;

// The course catalogue as the server sends it. Read only.

// One practice loop of a chapter level.
struct PartLoopResponse
{
    std::int64_t id = 0;
    std::int64_t note = 0;
    std::int64_t velocity = 0;
    bool completed = false;
    QList<std::int64_t> skillTagIds;

    static PartLoopResponse read(const JsonReader& reader);
};

// One level of a chapter.
struct ChapterPartResponse
{
    std::int64_t id = 0;
    QString difficulty; // "Basic", "Moderate" or "Challenging"
    bool unlocked = false;
    QList<PartLoopResponse> loops;

    static ChapterPartResponse read(const JsonReader& reader);
};

// One chapter (a song) of a course.
struct ChapterResponse
{
    std::int64_t id = 0;
    std::int64_t level = 0;
    QString title;
    QString description;
    QString bpms;
    double bpm = 0.0;
    QString songTitle;
    QStringList timeSignatures;
    QString artist;
    bool hasVocals = false;
    bool hasInstrumentals = false;
    bool hasAlbumArt = false;
    std::int64_t earnedBasicTensionRods = 0;
    std::int64_t earnedModerateTensionRods = 0;
    bool drumHead = false;
    std::optional<bool> basicStudentUnlocked;
    std::optional<bool> moderateStudentUnlocked;
    std::optional<bool> challengingStudentUnlocked;
    std::optional<QList<ChapterPartResponse>> parts;

    static ChapterResponse read(const JsonReader& reader);
};

// One course.
struct CourseResponse
{
    std::int64_t id = 0;
    std::int64_t level = 0;
    QString title;
    QString description;
    std::optional<QString> summary;
    std::int64_t chapterCount = 0;
    std::int64_t earnedTensionRods = 0;
    std::int64_t earnedDrumHeads = 0;
    std::int64_t earnedDrumKeys = 0;
    std::optional<QString> news;
    std::optional<bool> tutorial;
    std::optional<QList<ChapterResponse>> chapters;

    static CourseResponse read(const JsonReader& reader);
};

// One glossary entry.
struct TooltipResponse
{
    std::int64_t id = 0;
    QString text;
    QString sampleFile;

    static TooltipResponse read(const JsonReader& reader);
};

} // namespace kadenzo
