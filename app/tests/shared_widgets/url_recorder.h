#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace kadenzo::test
{

// Receives the http and https pages the app asks the desktop to open,
// while it exists.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace kadenzo::test
