// The homework screens' skill-tag filter against the loopback server: the
// catalogue sorted by name, split by type, and the teacher's selection.
#include "api/api_fixture.h"
#include "models/state/skill_tag_filter_model.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"

#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The names "b" and "B" differ by case alone, the ids do not follow the names, and the types
// alternate, so neither server order nor a case-blind sort gives the expected lists.
const char* const kTags = R"([{"id":1,"type":"Groove","name":"b"},{"id":2,"type":"Fill","name":"a"},)"
                          R"({"id":3,"type":"Groove","name":"B"},{"id":4,"type":"Fill","name":"Roll"}])";

QStringList names(const QList<SkillTagFilterModel::Tag>& tags)
{
    QStringList result;
    for (const SkillTagFilterModel::Tag& tag : tags)
    {
        result.append(tag->name);
    }
    return result;
}

class SkillTagFilterTest : public ApiFixture
{
protected:
    // The members are declared in the order they depend on each other: the service uses the
    // database and the filter points to the service. Destruction runs the other way, so the filter
    // goes first.
    SkillTagFilterTest() : m_database(*m_handler), m_service(api(), m_database), m_filter(&m_service)
    {
        m_server.Route("/skill-tags", answer(200, kTags));
    }

    qsizetype fetches() const { return m_server.RequestsFor("/skill-tags").size(); }
    // A fetch's answer has not been handled yet: its chain's watcher is
    // still the filter's child.
    bool answerPending() const { return !m_filter.findChildren<QFutureWatcherBase*>().isEmpty(); }
    // Fetches and waits for the answer to land.
    void load()
    {
        // The spy must exist before the fetch so that it counts the one notification a successful
        // load sends. A failed assertion here returns from load() alone; the calling test runs on.
        QSignalSpy loaded(&m_filter, &StateModel::changed);
        m_filter.fetchAllSkillTags();
        ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded.count() == 1; }, 5000));
    }

    CoursesDatabaseService m_database;
    CoursesApiService m_service;
    SkillTagFilterModel m_filter;
};

TEST_F(SkillTagFilterTest, TheCatalogueIsSortedByCodeUnitAndSplitByType)
{
    EXPECT_TRUE(m_filter.tagsWithType(SkillTagType::groove).isEmpty());
    EXPECT_TRUE(m_filter.tagsWithType(SkillTagType::fill).isEmpty());
    load();
    ASSERT_TRUE(m_filter.allTags());
    // Capitals come before small letters in code units: B is 0x42, R 0x52, a 0x61 and b 0x62.
    EXPECT_EQ(names(*m_filter.allTags()), (QStringList{"B", "Roll", "a", "b"}));
    EXPECT_EQ(names(m_filter.tagsWithType(SkillTagType::groove)), (QStringList{"B", "b"}));
    EXPECT_EQ(names(m_filter.fills()), (QStringList{"Roll", "a"}));
}

TEST_F(SkillTagFilterTest, SelectionHoldsEachRecordOnceInOrderAndClearsByType)
{
    load();
    // Both lists keep the catalogue's order, so grooves is B, b and fills is Roll, a.
    const auto grooves = m_filter.grooves();
    const auto fills = m_filter.fills();
    QSignalSpy notified(&m_filter, &StateModel::changed);
    m_filter.updateSelection(grooves[1], true);
    m_filter.updateSelection(fills[0], true);
    m_filter.updateSelection(grooves[0], true);
    // Selecting "b" a second time neither adds it again nor moves it behind "B".
    m_filter.updateSelection(grooves[1], true);
    EXPECT_EQ(names(m_filter.selectedTags()), (QStringList{"b", "Roll", "B"}));
    EXPECT_EQ(names(m_filter.selectedTagsWithType(SkillTagType::groove)), (QStringList{"b", "B"}));

    // A record with the same id is another tag.
    m_filter.updateSelection(std::make_shared<SkillTagResponse>(*fills[1]), false);
    // This tag, "a", was not selected, so taking it out leaves the three others in place.
    m_filter.updateSelection(fills[1], false);
    EXPECT_EQ(m_filter.selectedTags().size(), 3);

    m_filter.clearTags(SkillTagType::groove);
    EXPECT_EQ(names(m_filter.selectedTags()), QStringList{"Roll"});
    // Six updateSelection calls and one clearTags make 7: a call notifies even when it leaves the
    // selection as it was.
    EXPECT_EQ(notified.count(), 7);
}

TEST_F(SkillTagFilterTest, ResetIsSilentAndALateAnswerLoadsTheCatalogueAgain)
{
    load();
    m_filter.updateSelection(m_filter.grooves().first(), true);
    // The held answer keeps the second request open, so that the reset falls between the request
    // and its answer.
    TestHttpServer::Response held = answer(200, kTags);
    held.hold = true;
    m_server.Route("/skill-tags", held);
    QSignalSpy notified(&m_filter, &StateModel::changed);
    m_filter.fetchAllSkillTags();
    // The first of the two requests came from load(). Waiting for the second makes sure it has
    // reached the server before the reset.
    ASSERT_TRUE(QTest::qWaitFor([this] { return fetches() == 2; }, 5000));
    m_filter.reset();
    EXPECT_EQ(notified.count(), 0);
    EXPECT_FALSE(m_filter.allTags());
    EXPECT_TRUE(m_filter.selectedTags().isEmpty());

    // The reset does not cancel the open request: its answer still fills the catalogue and
    // notifies once, but the old selection does not come back.
    m_server.ReleaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&notified] { return notified.count() == 1; }, 5000));
    EXPECT_EQ(m_filter.allTags()->size(), 4);
    EXPECT_TRUE(m_filter.selectedTags().isEmpty());
}

// A failed answer leaves the catalogue as it was: loaded, or absent after a
// reset.
TEST_F(SkillTagFilterTest, AFailedFetchChangesNothingAndNotifiesNobody)
{
    load();
    m_server.Route("/skill-tags", answer(500, errorBody("server-error", 500)));
    QSignalSpy notified(&m_filter, &StateModel::changed);
    // The order of the passes counts: the first needs the catalogue from load(), which the second
    // pass then drops.
    for (const bool afterReset : {false, true})
    {
        SCOPED_TRACE(afterReset ? "after a reset" : "loaded");
        if (afterReset)
        {
            m_filter.reset();
        }
        m_filter.fetchAllSkillTags();
        // A failed fetch sends no signal to wait for, so its end is seen by the watcher
        // disappearing.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !answerPending(); }, 5000));
        EXPECT_EQ(notified.count(), 0);
        EXPECT_EQ(m_filter.allTags().has_value(), !afterReset);
        EXPECT_EQ(m_filter.tagsWithType(SkillTagType::fill).size(), afterReset ? 0 : 2);
    }
}

} // namespace
} // namespace kadenzo::test
