// The loading progress and its percentage; the host's "fractionCompleted".
#include "bridge_fixture.h"

#include "models/state/song_loading_model.h"

namespace kadenzo::test
{
namespace
{

class SongLoadingTest : public BridgeFixture
{
protected:
    SongLoadingModel model{&clock};
};

TEST_F(SongLoadingTest, ProgressSharesTheDownloadsAmongTheFiles)
{
    struct Case
    {
        int files;
        std::vector<double> afterEachFile;
    };
    // The files split the span from 0.2 to 0.8 evenly: two files add 0.3 each, three add 0.2 each.
    for (const Case& c : {Case{2, {0.5, 0.8}}, Case{3, {0.4, 0.6, 0.8}}})
    {
        model.setFileCount(c.files);
        model.startHighwayLoading();
        EXPECT_EQ(model.progress(), 0.0);
        model.fetchedChapterDifficulty();
        EXPECT_EQ(model.progress(), 0.1);
        model.drumKitSet();
        EXPECT_EQ(model.progress(), 0.2);
        for (const double expected : c.afterEachFile)
        {
            // The half share must be dropped when the file completes. With two files it stands for
            // 0.2 + 0.5 × 0.3 = 0.35, and completion gives 0.5, not 0.65.
            model.updateDownloadProgress(0.5);
            model.songDownloaded();
            EXPECT_NEAR(*model.progress(), expected, 1e-9) << c.files;
            EXPECT_FALSE(model.downloadFraction());
        }
        model.songLoaded();
        EXPECT_EQ(model.progress(), 0.95);
        int notified = 0;
        // Connected only now, so the count covers just the start of the song and the later
        // clearing.
        auto connection = QObject::connect(&model, &StateModel::changed, [&notified] { ++notified; });
        model.songStarted();
        EXPECT_EQ(model.progress(), 1.0);
        clock.advance(999);
        EXPECT_EQ(model.progress(), 1.0);
        clock.advance(1);
        EXPECT_FALSE(model.progress());
        EXPECT_EQ(notified, 2);
        // The lambda refers to this pass's `notified`, while the model lives on into the next
        // pass.
        QObject::disconnect(connection);
    }
}

TEST_F(SongLoadingTest, TheClearingWaitsForExactlyOne)
{
    model.songStarted();
    model.startHighwayLoading(); // a new load began within the second
    // The clearing due from songStarted falls here and must leave the new load's 0.0 alone.
    clock.advance(1000);
    EXPECT_EQ(model.progress(), 0.0);
    model.updateDownloadProgress(0.3);
    model.resetLoading();
    EXPECT_FALSE(model.progress());
    EXPECT_FALSE(model.downloadFraction());
}

TEST_F(SongLoadingTest, PercentageInTheLanguagesPattern)
{
    model.setFileCount(2);
    model.drumKitSet();
    // The exact value is 0.4299998, so the text has to be rounded; cutting it off would show 42%.
    model.updateDownloadProgress(0.766666);
    // 0.2 + 0.766666 × 0.3 = 0.43
    EXPECT_EQ(model.getHighwayLoadingProgressString(QLocale(QLocale::English)), "43%");
    EXPECT_EQ(model.getHighwayLoadingProgressString(QLocale(QLocale::German)), QString("43\u00A0%"));
    model.songDownloaded();
    EXPECT_EQ(model.getHighwayLoadingProgressString(QLocale(QLocale::Japanese)), "50%");
    // With no files there is no share to divide by, and the text falls back to 0%.
    model.setFileCount(0);
    model.updateDownloadProgress(0.5);
    EXPECT_EQ(model.getHighwayLoadingProgressString(QLocale(QLocale::English)), "0%");
    SongLoadingModel idle;
    EXPECT_EQ(idle.getHighwayLoadingProgressString(QLocale(QLocale::English)), "0%");
}

TEST_F(SongLoadingTest, TheHostsDownloadShareReachesAnExistingModelOnly)
{
    registry.provide<SongLoadingModel>([this] { return std::make_unique<SongLoadingModel>(&clock); });
    startReady();
    // No model yet: the call is answered and creates none.
    auto answer = host.invoke(QStringLiteral("fractionCompleted"), QVariantMap{{"progress", 0.25}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, HostEnd::Answer::Kind::success);
    EXPECT_FALSE(registry.isCreated<SongLoadingModel>());

    SongLoadingModel* loading = registry.get<SongLoadingModel>();
    ASSERT_NE(loading, nullptr);
    answer = host.invoke(QStringLiteral("fractionCompleted"), QVariantMap{{"progress", 0.25}});
    EXPECT_EQ(loading->downloadFraction(), 0.25);
    // A value that is no number is answered with an error and leaves the last good share in place.
    answer = host.invoke(QStringLiteral("fractionCompleted"), QVariantMap{{"progress", "half"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, HostEnd::Answer::Kind::error);
    EXPECT_EQ(loading->downloadFraction(), 0.25);
}

} // namespace
} // namespace kadenzo::test
