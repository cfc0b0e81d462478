// Song media through the host's download and the media cache.
#include "song_media_fixture.h"

#include "models/responses/tokens.h"
#include "process_memory.h"
#include "services/api/api_client.h"
#include "services/storage/media_cache_root.h"
#include "services/storage/memory_credential_store.h"

namespace kadenzo::test
{
namespace
{

// Drives SongApiService through the host's download, against the loopback server, and compares
// what each call returns with the cache files under a temporary root and the requests the server
// saw. A test first sets its routes and any older cache files, then awaits the future, because the
// requests and files are settled only once it has finished. Failures come through errorOf as text.
// The last test stands apart: it checks the folder mediaCacheRoot makes and its permissions.
const QString kChapter = QStringLiteral("/courses/20/chapters/7");

class SongApiServiceTest : public SongMediaFixture
{
protected:
    // An empty result means the future finished without throwing. Any exception other than
    // SongMediaError gives "another error", which fails a comparison with an exact message but
    // still counts as a failure where a test only asks for a non-empty text.
    QString errorOf(QFuture<QByteArray> future)
    {
        try
        {
            await(future);
        }
        catch (const SongMediaError& error)
        {
            return error.message();
        }
        catch (...)
        {
            return QStringLiteral("another error");
        }
        return QString();
    }
};

TEST_F(SongApiServiceTest, TracksAreReusedForFourteenWholeDays)
{
    server.Route("/courses/20/chapters/7/instrumentals", answer(mp3('n')));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // At 14 days and 23 hours the age is still 14 whole days, so the cached 'o' bytes come back
    // and the route with 'n' stays unused.
    writeCached(kChapter + "/instruments.mp3", mp3('o'), now.addDays(-14).addSecs(-23 * 3600));
    EXPECT_EQ(await(songs.getInstrumentalsFile(kChapter)), mp3('o'));
    EXPECT_TRUE(server.Requests().isEmpty());

    // The same file, now 15 days old, is past the limit: one request goes out and its bytes
    // replace the old ones.
    writeCached(kChapter + "/instruments.mp3", mp3('o'), now.addDays(-15));
    EXPECT_EQ(await(songs.getInstrumentalsFile(kChapter)), mp3('n'));
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(readCached(kChapter + "/instruments.mp3"), mp3('n'));
    // The replaced file must also carry a new time, or the next call would download again. A time
    // later than `now` gives a negative difference and passes; the old time would give 15 × 86400
    // = 1296000 seconds.
    EXPECT_LT(QFileInfo(cached(kChapter + "/instruments.mp3")).lastModified().secsTo(now), 60);
}

TEST_F(SongApiServiceTest, EachFileFromItsRemotePathIntoItsCacheFile)
{
    struct Case
    {
        // Holding the call as a function delays it until the loop has set the route; building the
        // table sends nothing.
        std::function<QFuture<QByteArray>()> call;
        QByteArray remote;
        QString file;
        QByteArray bytes;
    };
    const Case cases[] = {
        {[this] { return songs.getMidiFile(kChapter, 1); }, "/courses/20/chapters/7/moderate/midi",
         kChapter + "/moderate/midi.mid", midi('m')},
        {[this] { return songs.getVocalsFile(kChapter); }, "/courses/20/chapters/7/vocals",
         kChapter + "/vocals.mp3", mp3('v')},
        {[this] { return songs.getPreviewFile(kChapter); }, "/courses/20/chapters/7/preview",
         kChapter + "/preview.mp3", mp3('p')},
        {[this] { return songs.getTooltip(QStringLiteral("snare_roll-2")); }, "/tooltips/snare_roll-2/sample",
         "/tooltips/snare_roll-2/sample.mp3", mp3('t')},
    };
    for (const Case& c : cases)
    {
        server.Route(c.remote, answer(c.bytes));
        EXPECT_EQ(await(c.call()), c.bytes) << c.remote.constData();
        EXPECT_EQ(readCached(c.file), c.bytes) << c.remote.constData();
        // Stops the test here if nothing was requested, since constLast() on an empty list is
        // undefined.
        ASSERT_FALSE(server.Requests().isEmpty());
        EXPECT_EQ(server.Requests().constLast().path, c.remote);
    }
}

TEST_F(SongApiServiceTest, MidiIsAlwaysDownloadedAndTooltipsNeverAgain)
{
    server.Route("/courses/20/chapters/7/basic/midi", answer(midi('n')));
    server.Route("/tooltips/12/sample", answer(mp3('n')));
    // The ages are chosen against the expected outcome: the MIDI file is brand new and still
    // replaced, the tooltip is 400 days old and still served.
    writeCached(kChapter + "/basic/midi.mid", midi('o'), QDateTime::currentDateTimeUtc());
    writeCached("/tooltips/12/sample.mp3", mp3('o'), QDateTime::currentDateTimeUtc().addDays(-400));
    EXPECT_EQ(await(songs.getMidiFile(kChapter, 0)), midi('n'));
    EXPECT_EQ(readCached(kChapter + "/basic/midi.mid"), midi('n'));
    EXPECT_EQ(await(songs.getTooltip(QStringLiteral("12"))), mp3('o'));
    // The single request is the MIDI download; a second one would mean that the tooltip had been
    // fetched too.
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(SongApiServiceTest, NothingOrTheWrongBytesFailWithoutWriting)
{
    server.Route("/courses/20/chapters/7/instrumentals", answer("not here", 404));
    // This answer has status 200, so only its bytes can show that it is no MP3.
    server.Route("/courses/20/chapters/7/vocals", answer("<html>maintenance</html>"));
    server.Route("/courses/20/chapters/7/basic/midi", answer(mp3())); // an MP3 is no MIDI file
    EXPECT_EQ(errorOf(songs.getInstrumentalsFile(kChapter)), "Can't download song");
    EXPECT_EQ(errorOf(songs.getVocalsFile(kChapter)), "Can't download song");
    EXPECT_EQ(errorOf(songs.getMidiFile(kChapter, 0)), "Can't download song");
    // The listing includes hidden files, so a partial download left under a dotted name would show
    // up as well.
    EXPECT_EQ(filesBelowRoot(), QStringList());
}

TEST_F(SongApiServiceTest, ADownloadBeyondItsKindsCapFailsWithoutHoldingIt)
{
    constexpr qint64 kMiB = 1024 * 1024;
    struct Case
    {
        const char* name;
        QByteArray remote;
        std::function<QFuture<QByteArray>()> call;
        qint64 bytes;
        // Without an announced length the size can't be refused up front; it shows only while the
        // bytes arrive.
        bool lengthless;
        qint64 cap;
    };
    const Case cases[] = {
        {"a 500 MB preview", "/courses/20/chapters/7/preview",
         [this] { return songs.getPreviewFile(kChapter); }, 500 * kMiB, false,
         SongApiService::kMaxPreviewBytes},
        {"a 300 MB track without a length", "/courses/20/chapters/7/instrumentals",
         [this] { return songs.getInstrumentalsFile(kChapter); }, 300 * kMiB, true,
         SongApiService::kMaxTrackBytes},
        {"a MIDI file one byte past its cap", "/courses/20/chapters/7/basic/midi",
         [this] { return songs.getMidiFile(kChapter, 0); }, SongApiService::kMaxMidiBytes + 1, false,
         SongApiService::kMaxMidiBytes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The body starts with the right signature for its kind, so the call fails for its size
        // and not for its content.
        TestHttpServer::Response huge = answer(c.remote.endsWith("midi") ? midi() : mp3());
        huge.streamedBytes = c.bytes;
        huge.lengthless = c.lengthless;
        server.Route(c.remote, huge);
        const qint64 sentBefore = server.StreamedBytesSent();
        // The peak is reset only after the response is built, and for each case anew, so that
        // earlier memory use doesn't count towards this download.
        ASSERT_TRUE(kadenzo::test::resetPeakResident());
        const qint64 rest = kadenzo::test::residentKiB();
        EXPECT_EQ(errorOf(c.call()), "Can't download song");
        // The limit is 48 MiB for the whole process, the test server included, far below the 300
        // and 500 MiB bodies: holding either in memory would exceed it.
        EXPECT_LT(kadenzo::test::peakResidentKiB() - rest, 48 * 1024) << "KiB above the resident size before";
        EXPECT_EQ(filesBelowRoot(), QStringList());
        // Cut off as the cap passed, not read to the end.
        EXPECT_LT(server.StreamedBytesSent() - sentBefore, c.cap + 32 * kMiB);
    }
    // Within the cap, the file is there.
    TestHttpServer::Response whole = answer(mp3('w'));
    whole.streamedBytes = 3 * kMiB;
    server.Route("/courses/20/chapters/7/preview", whole);
    EXPECT_EQ(await(songs.getPreviewFile(kChapter)).size(), 3 * kMiB);
    EXPECT_EQ(QFileInfo(cached(kChapter + "/preview.mp3")).size(), 3 * kMiB);
}

TEST_F(SongApiServiceTest, ABadIdFailsBeforeAnyInputOrOutput)
{
    // The ids cover a parent folder, an extra separator, an empty text, percent-encoded dots and a
    // trailing newline. The newline matters because `$` in a regular expression also matches just
    // before a final one.
    for (const QString& id : {QStringLiteral("../x"), QStringLiteral("1/2"), QString(),
                              QStringLiteral("%2e%2e"), QStringLiteral("7\n")})
    {
        EXPECT_FALSE(SongApiService::chapterPath(id, QStringLiteral("7"))) << id.toStdString();
        EXPECT_FALSE(SongApiService::chapterPath(QStringLiteral("20"), id)) << id.toStdString();
        // Built by hand because chapterPath refuses these ids; the download methods have to reject
        // the path themselves.
        const QString path = QStringLiteral("/courses/%1/chapters/7").arg(id);
        EXPECT_FALSE(errorOf(songs.getInstrumentalsFile(path)).isEmpty()) << id.toStdString();
        EXPECT_FALSE(errorOf(songs.getMidiFile(path, 0)).isEmpty()) << id.toStdString();
        EXPECT_FALSE(errorOf(songs.getTooltip(id)).isEmpty()) << id.toStdString();
    }
    // The path is good here, so only the difficulty index 3 can cause the failure.
    EXPECT_FALSE(errorOf(songs.getMidiFile(kChapter, 3)).isEmpty());
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(host.calls().isEmpty());
    // Unlike filesBelowRoot, this also notices an empty folder created for a rejected id.
    EXPECT_TRUE(QDir(root.path()).isEmpty());
    EXPECT_EQ(SongApiService::chapterPath(QStringLiteral("20"), QStringLiteral("7")), kChapter);
}

TEST_F(SongApiServiceTest, TheTokenGoesToTheHostOnly)
{
    server.Route("/courses/20/chapters/7/preview", answer(mp3()));
    // A guest: the empty text.
    await(songs.downloadBinaryFile(QStringLiteral("/courses/20/chapters/7/preview")));
    ASSERT_EQ(host.calls().size(), 1);
    // The host receives the full URL and, under "headers", the bare token text rather than a map
    // of headers.
    const QVariantMap arguments = host.calls().constLast().arguments.toMap();
    EXPECT_EQ(arguments.value("url").toString(), server.Url().toString() + "/courses/20/chapters/7/preview");
    EXPECT_EQ(arguments.value("headers").toString(), QString());
    EXPECT_TRUE(server.Requests().constLast().headers.value("authentication").isEmpty());
}

// The app's own token source: the stored sign-in tokens.
TEST_F(SongApiServiceTest, ASignedInUsersAccessTokenReachesTheBackend)
{
    MemoryCredentialStore store;
    // Both tokens are still valid, for 30 days and for one day, so the stored access token can be
    // used as it is.
    Tokens tokens{"refresh", QDateTime::currentDateTimeUtc().addDays(30), "access-1",
                  QDateTime::currentDateTimeUtc().addDays(1)};
    store.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
    // Shares the bridge, server and root with `songs`; the token source is what differs. It refers
    // to `store`, which is declared earlier and therefore outlives it.
    const SongApiService signedIn({[this] { return &interop->sender(); },
                                   [this] { return server.Url(); },
                                   [&store] { return SongApiService::storedAccessToken(store); },
                                   [this] { return root.path(); },
                                   {}});
    server.Route("/courses/20/chapters/7/preview", answer(mp3()));
    EXPECT_EQ(await(signedIn.getPreviewFile(kChapter)), mp3());
    EXPECT_EQ(host.calls().constLast().arguments.toMap().value("headers").toString(), "access-1");
    EXPECT_EQ(server.Requests().constLast().headers.value("authentication"), "access-1");
}

TEST(MediaCacheRootTest, OneFolderOfTheUsersOwnInTheCacheHome)
{
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    // Has to be set before the first call, so that the folder is made in the temporary home and
    // not in the user's real cache.
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    const QString root = mediaCacheRoot();
    EXPECT_EQ(root, home.path() + "/kadenzo");
    // Keeps the owner, group and other bits and drops Qt's separate "user" bits (0x0700), which
    // repeat the current user's rights and would upset the exact comparison.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(root) & ownerGroupOther,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A folder made more open is closed again.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_EQ(mediaCacheRoot(), root);
    EXPECT_FALSE(QFile::permissions(root) & QFileDevice::ReadOther);
    qputenv("XDG_CACHE_HOME", saved);
}

} // namespace
} // namespace kadenzo::test
