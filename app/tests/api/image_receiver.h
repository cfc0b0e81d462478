#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QTest>

#include <functional>

namespace kadenzo::test
{

// What one view of the network image cache was handed, in order. UI thread.
class ImageReceiver : public QObject
{
public:
    QList<QImage> images;
    std::function<void(const QImage&)> collect()
    {
        return [this](const QImage& image) { images.append(image); };
    }
    // Runs the event loop until `count` images arrived, at most `timeoutMs`.
    bool waitFor(int count, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return images.size() >= count; }, timeoutMs);
    }
};

} // namespace kadenzo::test
