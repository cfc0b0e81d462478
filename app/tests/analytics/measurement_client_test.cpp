// The measurement client against the loopback collector: the body of each
// hit, the endpoints and batching, and the settings file with the client id.
#include "collector.h"

#include "services/analytics/measurement_client.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

const QString kName = QStringLiteral("Kadenzo Windows App");
const QString kClientId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// Restores an environment variable when the test ends.
class ScopedEnvironment
{
public:
    // A null value unsets the variable, while an empty one sets it to the empty string. Whether it
    // was set is stored apart from its old value, because an empty old value alone would not tell
    // the destructor whether to restore or to unset.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
        {
            qunsetenv(name);
        }
        else
        {
            qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        if (m_had)
        {
            qputenv(m_name, m_old);
        }
        else
        {
            qunsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class MeasurementClientTest : public testing::Test
{
protected:
    // Without a folder this is the file in the collector's own folder, the one
    // collector.settings() leads the client to.
    QString settingsPath(const QString& folder = QString()) const
    {
        return QDir(folder.isEmpty() ? collector.folder() : folder)
            .filePath(QStringLiteral(".Kadenzo_Windows_App"));
    }
    // ASSERT_TRUE needs a function returning void and leaves only this helper, not the calling
    // test. readSettings returns a value and so has to use EXPECT_TRUE.
    void writeSettings(const QByteArray& content) const
    {
        // The file is flushed and closed when it goes out of scope, so a client opened after this
        // call reads the whole content.
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QJsonObject readSettings() const
    {
        QFile file(settingsPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Gives null when no client can be made from the settings, which is why the tests assert the
    // pointer before using it.
    std::unique_ptr<MeasurementClient> open(const MeasurementSettings& settings)
    {
        return MeasurementClient::open(settings, kName, QStringLiteral("3.0"));
    }
    std::unique_ptr<MeasurementClient> open() { return open(collector.settings()); }

    // Pins the reported language to en-us whatever the machine uses. Declared before the
    // collector, it is set first and restored last.
    ScopedEnvironment lcAll{"LC_ALL", "en_US.UTF-8"};
    Collector collector;
};

TEST_F(MeasurementClientTest, SendsOneHitToCollectWithItsPairsInOrderAndValuesEncoded)
{
    writeSettings(QJsonDocument(QJsonObject{{"clientId", kClientId}}).toJson());
    auto client = open();
    ASSERT_TRUE(client);

    // The value holds the characters that would break a form body: a space becomes %20, & becomes
    // %26, = becomes %3D, and the two UTF-8 bytes of the umlaut become %C3%BC. The event's own
    // pairs come after el in the order given, followed by the pairs common to all hits.
    client->sendEvent("Category", "Action", "drum_hit",
                      {{"preset", QString::fromUtf8("Rock & Roll = f\xC3\xBCn")}, {"velocity", "0.5"}});
    ASSERT_TRUE(collector.waitForHits(1));

    const auto requests = collector.server.Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/collect");
    EXPECT_EQ(requests[0].body, "ec=Category&ea=Action&el=drum_hit&preset=Rock%20%26%20Roll%20%3D%20f%C3%BCn"
                                "&velocity=0.5&an=Kadenzo%20Windows%20App&av=3.0&ul=en-us&v=1"
                                "&tid=UA-424242-1&cid=0f8fad5b-d9cb-469f-a165-70867728950e&t=event");
}

TEST_F(MeasurementClientTest, HitsQueuedTogetherGoToBatchOneALine)
{
    auto client = open();
    ASSERT_TRUE(client);
    // The loop does not return to the event loop between the calls, so all three hits are waiting
    // when the first request is made up. That gives one request to /batch, where a single hit goes
    // to /collect.
    for (const char* label : {"first", "second", "third"})
    {
        client->sendEvent("Category", "Action", label, {});
    }
    ASSERT_TRUE(collector.waitForHits(3));

    const auto requests = collector.server.Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, "/batch");
    // Line breaks stand between hits and not after the last one, otherwise the split would give a
    // fourth, empty line.
    const auto lines = requests[0].body.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(valueOf(Collector::parseHit(lines[0]), "el"), "first");
    EXPECT_EQ(valueOf(Collector::parseHit(lines[2]), "el"), "third");
}

TEST_F(MeasurementClientTest, FourHundredHitsArriveOnceInOrderAtMostTwentyARequest)
{
    auto client = open();
    ASSERT_TRUE(client);
    for (int i = 0; i < 400; ++i)
    {
        client->sendEvent("Category", "Action", "drum_hit", {{"index", QString::number(i)}});
    }
    ASSERT_TRUE(collector.waitForHits(400));
    // Waiting on after the 400th hit gives a surplus one the chance to arrive, so the exact count
    // below also rules out duplicates.
    Collector::settle();

    const auto hits = collector.hits();
    ASSERT_EQ(hits.size(), 400);
    for (int i = 0; i < 400; ++i)
    {
        ASSERT_EQ(valueOf(hits[i], "index"), QString::number(i));
    }
    for (const auto& request : collector.server.Requests())
    {
        // A body with 19 line breaks holds 20 hits, hence the one added. 400 hits therefore need
        // at least 20 requests.
        EXPECT_LE(request.body.count('\n') + 1, 20);
    }
}

TEST_F(MeasurementClientTest, AFullQueueDropsLaterHits)
{
    auto client = open();
    ASSERT_TRUE(client);
    // Five hits more than the queue takes. The newest are refused and the oldest kept, so the last
    // index to arrive is kMaxQueuedHits - 1.
    for (int i = 0; i < MeasurementClient::kMaxQueuedHits + 5; ++i)
    {
        client->sendEvent("Category", "Action", "drum_hit", {{"index", QString::number(i)}});
    }
    // Read before the event loop runs again, while no request has yet taken hits out of the queue.
    EXPECT_EQ(client->queuedHits(), MeasurementClient::kMaxQueuedHits);
    ASSERT_TRUE(collector.waitForHits(MeasurementClient::kMaxQueuedHits));
    Collector::settle();

    const auto hits = collector.hits();
    ASSERT_EQ(hits.size(), MeasurementClient::kMaxQueuedHits);
    EXPECT_EQ(valueOf(hits.back(), "index"), QString::number(MeasurementClient::kMaxQueuedHits - 1));
}

TEST_F(MeasurementClientTest, AFailedRequestLosesItsHitsAndTheNextOnesStillGo)
{
    collector.server.Route("/collect", Collector::answer(500));
    auto client = open();
    ASSERT_TRUE(client);
    client->sendEvent("Category", "Action", "lost", {});
    ASSERT_TRUE(collector.waitForHits(1));
    // The collector has the hit before the client has the answer. Without this wait the route
    // could change, or the next hit be queued, while the failed request is still open.
    ASSERT_TRUE(QTest::qWaitFor([&client] { return !client->requestInFlight(); }, 10000));

    collector.server.Route("/collect", Collector::answer(200));
    client->sendEvent("Category", "Action", "next", {});
    // The collector also counts the hit it answered with 500, so two hits in two requests mean the
    // lost one was not sent again.
    ASSERT_TRUE(collector.waitForHits(2));
    EXPECT_EQ(collector.server.Requests().size(), 2);
    EXPECT_EQ(valueOf(collector.hits().back(), "el"), "next");
}

TEST_F(MeasurementClientTest, MakesAVersionFourClientIdOnceAndKeepsItInTheSettingsFile)
{
    auto first = open();
    ASSERT_TRUE(first);
    // The third group starts with the version digit 4 and the fourth with a variant digit from 8
    // to b, as a random UUID requires.
    const QRegularExpression uuidV4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuidV4.match(first->clientId()).hasMatch()) << first->clientId().toStdString();
    EXPECT_EQ(readSettings().value("clientId").toString(), first->clientId());
    // A new file gets only the id; the switch is left out, and a client without it sends.
    EXPECT_FALSE(readSettings().contains("enabled"));

    // A second client, as a second process of the installation would, reads
    // the same file.
    auto second = open();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->clientId(), first->clientId());
}

TEST_F(MeasurementClientTest, ADeletedSettingsFileGivesANewClientId)
{
    // The temporary client is gone at the end of this statement, so the file is removed while no
    // client is open.
    const QString before = open()->clientId();
    ASSERT_TRUE(QFile::remove(settingsPath()));

    auto client = open();
    ASSERT_TRUE(client);
    EXPECT_NE(client->clientId(), before);
    EXPECT_EQ(readSettings().value("clientId").toString(), client->clientId());
}

TEST_F(MeasurementClientTest, ASettingsFileThatIsNoJsonObjectCountsAsEmptyAndGetsANewId)
{
    // Broken syntax, valid JSON that is an array, and an empty file. In each case the new id must
    // also replace the bad content on disk.
    for (const QByteArray& content : {QByteArray("{not json"), QByteArray("[\"clientId\"]"), QByteArray()})
    {
        writeSettings(content);
        auto client = open();
        ASSERT_TRUE(client) << content.constData();
        EXPECT_FALSE(client->clientId().isEmpty());
        EXPECT_EQ(readSettings().value("clientId").toString(), client->clientId()) << content.constData();
    }
}

TEST_F(MeasurementClientTest, EnabledFalseSilencesTheClientAndIsKept)
{
    writeSettings(R"({"clientId":"0f8fad5b-d9cb-469f-a165-70867728950e","enabled":false})");
    auto client = open();
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->enabled());

    client->sendEvent("Category", "Action", "drum_hit", {});
    // A silenced client drops the hit in sendEvent itself, so the queue is empty at once and not
    // merely after a request.
    EXPECT_EQ(client->queuedHits(), 0);
    Collector::settle();
    EXPECT_FALSE(client->requestInFlight());
    EXPECT_TRUE(collector.server.Requests().isEmpty());
    // The default of true makes a missing key fail here as well: opening the client must leave the
    // written false in the file.
    EXPECT_FALSE(readSettings().value("enabled").toBool(true));
}

TEST_F(MeasurementClientTest, NoClientWithoutATrackingIdAnAddressOrAWritableSettingsFile)
{
    MeasurementSettings noTrackingId = collector.settings();
    noTrackingId.trackingId.clear();
    MeasurementSettings noAddress = collector.settings();
    noAddress.url = QUrl();
    // A folder below a plain file can never be made, whoever runs the test.
    QFile plain(QDir(collector.folder()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const MeasurementSettings unwritable = collector.settings(plain.fileName() + "/documents");

    EXPECT_FALSE(open(noTrackingId));
    EXPECT_FALSE(open(noAddress));
    EXPECT_FALSE(open(unwritable));
    // The first two settings point at this folder, so a refused client must not have left a
    // settings file behind.
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

// One environment and the language expected from it. A null byte array leaves the variable unset;
// an empty one sets it to nothing.
struct LocaleCase
{
    const char* label;
    QByteArray all;
    QByteArray messages;
    QByteArray lang;
    QString language;
};

class UserLanguageTest : public testing::TestWithParam<LocaleCase>
{
};

TEST_P(UserLanguageTest, ComesFromTheMessagesLocale)
{
    ScopedEnvironment all("LC_ALL", GetParam().all);
    ScopedEnvironment messages("LC_MESSAGES", GetParam().messages);
    ScopedEnvironment lang("LANG", GetParam().lang);
    EXPECT_EQ(MeasurementClient::systemUserLanguage(), GetParam().language);
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty variable is passed over like an
// unset one. The charset is cut off, the underscore becomes a hyphen and letters turn lower case:
// sv_SE.ISO-8859-1 gives sv-se. The label becomes part of the test name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Locales, UserLanguageTest,
    testing::Values(LocaleCase{"allFirst", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "en-us"},
                    LocaleCase{"thenMessages", QByteArray(), "de_DE.UTF-8", "fr_FR.UTF-8", "de-de"},
                    LocaleCase{"thenLang", QByteArray(), QByteArray(), "pt_BR", "pt-br"},
                    LocaleCase{"emptyCountsAsUnset", "", "", "sv_SE.ISO-8859-1", "sv-se"}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace kadenzo::test
