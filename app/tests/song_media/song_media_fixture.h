#pragma once

#include "bridge_fixture.h"
#include "support/host_file_download.h"
#include "support/wait.h"
#include "test_http_server.h"

#include "authenticated_downloader.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/audio_model.h"
#include "models/state/course_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/user_model.h"
#include "services/api/services/song_api_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace kadenzo::test
{

// The song media path end to end: SongApiService asks the host end over the
// channel; the host end downloads with the host program's own downloader
// from the loopback server, which stands in for the backend.
class SongMediaFixture : public BridgeFixture
{
protected:
    // On the fake library, or on the library at `libraryPath`. With
    // `models`, the library's events reach the models there (as the app's
    // own registry) instead of the bridge fixture's recorders.
    explicit SongMediaFixture(const QString& libraryPath = QString(), ModelRegistry* models = nullptr)
    {
        if (models)
        {
            models->setRootUiExists(true);
            InteropModelBinding::install(environment, *models, menuHandler, buttonHandler);
        }
        if (libraryPath.isEmpty())
        {
            startReady();
        }
        else
        {
            start(libraryPath);
        }
        host.answerAsync(
            QStringLiteral("downloadBinaryFileOnPlatform"),
            [this](const glintel::MethodCall& call, std::shared_ptr<glintel::MethodResult> result)
            {
                if (call.argument(QStringLiteral("destination")).isValid())
                {
                    downloadToFileForHost(downloader, call, result);
                    return;
                }
                downloader.DownloadBytes(call.argument(QStringLiteral("url")).toString(),
                                         call.argument(QStringLiteral("headers")).toString(),
                                         [result](const std::optional<QByteArray>& body)
                                         { result->success(body ? QVariant(*body) : QVariant()); });
            });
    }

    // Provides in `models` what loading a session reaches, apart from the
    // notes and drum-kit models, which each test provides its own way.
    void provideLoadingModels(ModelRegistry& models)
    {
        models.provide<SongLoadingModel>([this] { return std::make_unique<SongLoadingModel>(&clock); });
        models.provide<SensorsModel>([] { return std::make_unique<SensorsModel>(); });
        models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        models.provide<PositionModel>([] { return std::make_unique<PositionModel>(); });
        models.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
        models.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
        models.provide<AudioModel>(
            [this] { return std::make_unique<AudioModel>(preferences, interop->sender(), clock); });
    }

    // The bytes of a small but real MP3 and MIDI file.
    static QByteArray mp3(char tag = 'a') { return QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10) + tag; }
    static QByteArray midi(char tag = 'a') { return QByteArray("MThd\x00\x00\x00\x06", 8) + tag; }

    static TestHttpServer::Response answer(const QByteArray& body, int status = 200)
    {
        TestHttpServer::Response response;
        response.status = status;
        response.body = body;
        return response;
    }

    QString cached(const QString& relative) const { return root.path() + relative; }
    QByteArray readCached(const QString& relative) const
    {
        QFile file(cached(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeCached(const QString& relative, const QByteArray& bytes, const QDateTime& modified)
    {
        QDir().mkpath(QFileInfo(cached(relative)).path());
        QFile file(cached(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.flush()); // a later flush would stamp the time anew
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // Every file below the root, relative to it.
    QStringList filesBelowRoot() const
    {
        QStringList files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            files.append(QDir(root.path()).relativeFilePath(it.next()));
        }
        files.sort();
        return files;
    }

    TestHttpServer server;
    host::AuthenticatedDownloader downloader{QList<QUrl>{server.Url()}};
    QTemporaryDir root;
    QString token;
    // Through the fixture's bridge, from the loopback server with `token`,
    // into `root`.
    SongApiService songs{{[this] { return &interop->sender(); },
                          [this] { return server.Url(); },
                          [this] { return QtFuture::makeReadyFuture(token); },
                          [this] { return root.path(); },
                          {}}};
};

} // namespace kadenzo::test
