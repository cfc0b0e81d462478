/*
 * Decodes animated image assets into frame lists on worker threads and keeps the results for
 * reading by index. Both loaders build a list of steps and hand it to runSteps, which decodes one
 * asset, stores its frames and then starts the next, so one load never decodes two assets side by
 * side. The frames come from decodeFrames by way of loadCodec; a decode error ends the chain and
 * reaches the caller through the returned future. Frames stored before the error stay, and a later
 * reward load carries on from there.
 */
#include "models/state/animated_image_model.h"

#include "services/async_helpers.h"
#include "utils/images/image_load_error.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kadenzo
{

// One decode: the asset, whether it is still wanted when its turn comes,
// and where the frames go.
struct AnimatedImageModel::Step
{
    QString asset;
    // Asked just before the decode, not when the step is built, so it sees what earlier steps have
    // stored.
    std::function<bool()> wanted;
    std::function<void(FrameList)> store;
};

namespace
{

const QString kHighway = QStringLiteral("assets/images/highway/2.0x/");
const QString kCourses = QStringLiteral("assets/images/courses/2.0x/");

FrameList frameAt(const QList<FrameList>& lists, int index)
{
    return index >= 0 && index < lists.size() ? lists.at(index) : FrameList();
}

// The frames on the animation's timeline, one per its shortest delay: an
// encoder stores a run of identical frames once, with their delays added up,
// and the painters index frames, not times.
FrameList decodeFrames(const QString& assetsRoot, const QString& assetName)
{
    QFile file(assetsRoot + QLatin1Char('/') + assetName);
    if (!file.open(QIODevice::ReadOnly))
    {
        throw ImageLoadError(assetName);
    }
    // The buffer reads from these bytes and the reader from the buffer, so they are declared in
    // this order and live until the last frame is read.
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A still image counts one frame; some readers report 0 for it.
    const int count = std::max(1, reader.imageCount());
    QList<std::pair<QImage, int>> stored;
    stored.reserve(count);
    // Smallest positive delay; 0 means that no frame has one, and then each frame is stored once
    // below.
    int shortest = 0;
    for (int i = 0; i < count; ++i)
    {
        QImage image = reader.read();
        if (image.isNull())
        {
            throw ImageLoadError(assetName);
        }
        // Read after the frame, when it holds that frame's delay; a negative result counts as no
        // delay.
        const int delay = std::max(0, reader.nextImageDelay());
        if (delay > 0 && (shortest == 0 || delay < shortest))
        {
            shortest = delay;
        }
        stored.append({std::move(image), delay});
    }
    FrameList frames;
    for (auto& [image, delay] : stored)
    {
        // Delays of 40, 120 and 40 ms give a shortest of 40 and repeats of 1, 3 and 1, so three
        // stored images fill five slots. Rounding evens out delays that are not exact multiples:
        // 100 over 33 gives 3. A frame without a delay still gets one slot.
        const int repeats = shortest > 0 ? std::max(1, int(std::lround(double(delay) / shortest))) : 1;
        frames.append(image);
        image = QImage();
        for (int i = 1; i < repeats; ++i)
        {
            frames.repeatLast();
        }
    }
    return frames;
}

} // namespace

AnimatedImageModel::AnimatedImageModel() = default;

AnimatedImageModel::~AnimatedImageModel() = default;

FrameList AnimatedImageModel::highwayRodAnimation(int index) const
{
    return frameAt(m_highwayRods, index);
}

FrameList AnimatedImageModel::courseRodAnimation(int index) const
{
    return frameAt(m_courseRods, index);
}

FrameList AnimatedImageModel::drumKeyAnimation(int index) const
{
    return frameAt(m_drumKeys, index);
}

QFuture<FrameList> AnimatedImageModel::loadCodec(const QString& assetsRoot, const QString& assetName)
{
    return finishedHere(
        QtConcurrent::run([assetsRoot, assetName]() { return decodeFrames(assetsRoot, assetName); }));
}

void AnimatedImageModel::runSteps(const QString& assetsRoot, std::shared_ptr<QList<Step>> steps, int next,
                                  std::function<void(std::exception_ptr)> done)
{
    while (next < steps->size() && !steps->at(next).wanted())
    {
        ++next;
    }
    if (next >= steps->size())
    {
        done(nullptr);
        return;
    }
    // The continuation holds the shared step list, which keeps it alive between decodes. A failed
    // decode bypasses the storing continuation and lands in onFailed, so the later steps are not
    // started.
    loadCodec(assetsRoot, steps->at(next).asset)
        .then(this,
              [this, assetsRoot, steps, next, done](FrameList frames)
              {
                  steps->at(next).store(std::move(frames));
                  runSteps(assetsRoot, steps, next + 1, done);
              })
        .onFailed(this, [done]() { done(std::current_exception()); });
}

QFuture<void> AnimatedImageModel::loadNoteHighwayAnimations(const QString& assetsRoot)
{
    struct Hit
    {
        const char* file;
        FrameList HitImageInfo::*field;
    };
    static const Hit hits[] = {
        {"hit-tom.webp", &HitImageInfo::hitTom},
        {"hit-tom-2.webp", &HitImageInfo::hitTom2},
        {"hit-hihat.webp", &HitImageInfo::hitHiHat},
        {"hit-ride.webp", &HitImageInfo::hitRide},
        {"hit-snare.webp", &HitImageInfo::hitSnare},
        {"hit-foot-kick.webp", &HitImageInfo::hitFootKick},
        {"hit-foot-hihat.webp", &HitImageInfo::hitFootHiHat},
        {"hit-floor-tom.webp", &HitImageInfo::hitFloorTom},
        {"hit-crash.webp", &HitImageInfo::hitCrash},
    };
    auto steps = std::make_shared<QList<Step>>();
    for (const Hit& hit : hits)
    {
        // Wanted without condition: a repeated call decodes all nine again and replaces what is
        // there.
        steps->append({kHighway + QLatin1String(hit.file), [] { return true; },
                       [this, field = hit.field](FrameList frames)
                       { m_hitImages.*field = std::move(frames); }});
    }
    // QPromise can only be moved, while std::function needs a callable it can copy, hence the
    // shared pointer.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    runSteps(assetsRoot, steps, 0,
             [promise](std::exception_ptr error)
             {
                 if (error)
                 {
                     promise->setException(error);
                 }
                 promise->finish();
             });
    return promise->future();
}

QFuture<void> AnimatedImageModel::loadAnimatedModels(const QString& assetsRoot)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    if (m_loadingRewards)
    {
        // Finished at once without waiting for the load under way, so this future does not mean
        // that the lists are full.
        promise->finish();
        return promise->future();
    }
    m_loadingRewards = true;
    auto steps = std::make_shared<QList<Step>>();
    // Item i of a list is appended only while the list holds exactly i items.
    auto add = [this, steps](QList<FrameList> AnimatedImageModel::*list, int i, QString asset)
    {
        // With four highway rods and two course rods loaded, the steps for highway 0 to 3 and
        // course 0 and 1 are skipped, and course 2 is the first one decoded.
        steps->append({std::move(asset), [this, list, i] { return (this->*list).size() == i; },
                       [this, list, i](FrameList frames)
                       {
                           if ((this->*list).size() == i)
                           {
                               (this->*list).append(std::move(frames));
                           }
                       }});
    };
    for (int rod = 1; rod <= 4; ++rod)
    {
        add(&AnimatedImageModel::m_highwayRods, rod - 1,
            kHighway + QStringLiteral("tension-rod-%1.webp").arg(rod));
    }
    for (int rod = 1; rod <= 8; ++rod)
    {
        add(&AnimatedImageModel::m_courseRods, rod - 1,
            kCourses + QStringLiteral("tension-rod-%1.webp").arg(rod));
    }
    const char* const keys[] = {"bronze", "silver", "gold"};
    for (int key = 0; key < 3; ++key)
    {
        add(&AnimatedImageModel::m_drumKeys, key,
            kCourses + QStringLiteral("drum-key-%1.webp").arg(keys[key]));
    }
    runSteps(assetsRoot, steps, 0,
             [this, promise](std::exception_ptr error)
             {
                 // Cleared before the promise finishes and on failure too, so a caller reacting to
                 // the result can start the load again.
                 m_loadingRewards = false;
                 if (error)
                 {
                     promise->setException(error);
                 }
                 promise->finish();
             });
    return promise->future();
}

void AnimatedImageModel::clearNoteHighway()
{
    m_hitImages = HitImageInfo();
}

} // namespace kadenzo
