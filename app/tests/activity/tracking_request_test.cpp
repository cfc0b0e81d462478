/*
 * Pins down the JSON that a play session and its hits turn into. Sessions are filled by hand, hits
 * by hand or by the fixture's static hit(), and toRequest() and fromNoteHit() convert them without
 * a server or a tracker. Whole requests are compared as text, because key order and number format
 * count there; single values are compared after parsing.
 */
#include "activity/tracking_fixture.h"
#include "models/requests/tracking_session_request.h"
#include "services/analytics/activity_tracking.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The end time is not part of the session but is handed to toRequest(). The hit's time keeps its
// fraction, .9, while the session's start and end are whole numbers.
TEST(TrackingRequestTest, FreePlayRequestCarriesEveryKeyWithNulls)
{
    ActivityTracking session(ActivityTracking::Kind::freePlay, 1772366407);
    TrackingSessionDataRequest record;
    record.note = 38;
    record.time = 1772366407.9;
    record.velocity = 100;
    session.data.append(record);

    EXPECT_EQ(session.toRequest(1772366460).toJsonText(),
              R"({"startTs":1772366407,"endTs":1772366460,"playMode":"FreePlay","chapterPartId":null,)"
              R"("chapterPartLoopId":null,"totalNotes":null,"totalNotesHands":null,"totalNotesFeet":null,)"
              R"("sections":null,"loopCompleted":null,"data":[{"note":38,"time":1772366407.9,"velocity":100,)"
              R"("timingAccuracyType":null,"streak":null,"refNote":null,"refTime":null,"refVelocity":null,)"
              R"("timingAccuracy":null,"dynamicConsistency":null}]})");
}

TEST(TrackingRequestTest, LoopRequestWritesRealsWithAFractionPart)
{
    ActivityTracking session(ActivityTracking::Kind::loop, 100);
    session.chapterPartId = 7;
    session.chapterPartLoopId = 70;
    NoteHit played = TrackingFixture::hit(42, TimingAccuracy::perfect, 1.0);
    // Whole reals must be written as 2.0 and 0.0, not 2 and 0. Parsed numbers would compare equal
    // either way, so this test looks at the text.
    played.time = 2.0;
    // A song note at time zero must also come out as 0.0 rather than null.
    played.midi->timestamp = 0.0;
    session.data.append(TrackingSessionDataRequest::fromNoteHit(played));

    EXPECT_EQ(
        session.toRequest(160).toJsonText(),
        R"({"startTs":100,"endTs":160,"playMode":"PracticeLoop","chapterPartId":7,"chapterPartLoopId":70,)"
        R"("totalNotes":null,"totalNotesHands":null,"totalNotesFeet":null,"sections":null,)"
        R"("loopCompleted":null,"data":[{"note":42,"time":2.0,"velocity":90,)"
        R"("timingAccuracyType":"Perfect","streak":3,"refNote":42,"refTime":0.0,"refVelocity":100,)"
        R"("timingAccuracy":1.0,"dynamicConsistency":1.0}]})");
}

TEST(TrackingRequestTest, LoopCompletionIsOneZeroOrNull)
{
    // The parsed comparison tells types apart: 0 equals neither false nor null, so a boolean in
    // the request would fail here.
    const std::vector<std::pair<std::optional<bool>, nlohmann::ordered_json>> cases = {
        {true, 1}, {false, 0}, {std::nullopt, nullptr}};
    for (const auto& [completed, expected] : cases)
    {
        ActivityTracking session(ActivityTracking::Kind::loop, 0);
        session.completed = completed;
        EXPECT_EQ(nlohmann::ordered_json::parse(session.toRequest(0).toJsonText())["loopCompleted"],
                  expected);
    }
}

TEST(TrackingRequestTest, HitsConvertWithTheirJudgementAndSongNote)
{
    struct Case
    {
        TimingAccuracy accuracy;
        const char* text;
        double timingAccuracy;
    };
    // The score is all or nothing: perfect gives 1.0, while early and late give 0.0 just like a
    // missed or misplayed hit.
    for (const Case& c :
         {Case{TimingAccuracy::missed, "Missed", 0.0}, Case{TimingAccuracy::early, "Early", 0.0},
          Case{TimingAccuracy::perfect, "Perfect", 1.0}, Case{TimingAccuracy::late, "Late", 0.0},
          Case{TimingAccuracy::misplayed, "Misplayed", 0.0}})
    {
        const auto json = nlohmann::ordered_json::parse(
            TrackingSessionDataRequest::fromNoteHit(TrackingFixture::hit(38, c.accuracy, 0.5)).toJsonText());
        EXPECT_EQ(json["timingAccuracyType"], c.text);
        EXPECT_EQ(json["timingAccuracy"], c.timingAccuracy);
        EXPECT_EQ(json["refNote"], 38);
    }
    // Without a song note the three reference values are null, and so is the dynamic consistency
    // that was not given.
    const auto unmatched = nlohmann::ordered_json::parse(
        TrackingSessionDataRequest::fromNoteHit(
            TrackingFixture::hit(38, TimingAccuracy::misplayed, std::nullopt, false))
            .toJsonText());
    // The nulls are written out, not left away, so the record still has its 10 keys.
    EXPECT_EQ(unmatched.size(), 10u);
    EXPECT_TRUE(unmatched["refNote"].is_null());
    EXPECT_TRUE(unmatched["refTime"].is_null());
    EXPECT_TRUE(unmatched["refVelocity"].is_null());
    EXPECT_TRUE(unmatched["dynamicConsistency"].is_null());
}

} // namespace
} // namespace kadenzo::test
