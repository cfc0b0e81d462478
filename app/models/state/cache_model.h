#pragma once

#include "models/state/state_model.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>

class QThreadPool;

namespace kadenzo
{

// The media cache of the courses: the song files ("courses"), the glossary
// samples ("tooltips") and the network pictures ("libCachedImageData"), each
// a folder directly below the media cache root. The model measures how many
// bytes they take and deletes them on request; nothing else below the root
// is counted or deleted, and symbolic links are never followed: a link adds
// nothing to the size, and clearing removes the link, never its target.
//
// Threads: the model lives on the UI thread and notifies there; walking and
// deleting run on the worker pool, whose results come back to the UI thread.
class CacheModel : public StateModel
{
    Q_OBJECT
public:
    // `root` names the folder the cache folders lie in (empty when there is
    // none); `pool` defaults to the global thread pool. Starts a measurement.
    explicit CacheModel(std::function<QString()> root = {}, QThreadPool* pool = nullptr,
                        QObject* parent = nullptr);
    ~CacheModel() override;

    // The cache folders' names, in the order they are measured and cleared.
    static const QStringList& cacheFolders();

    bool isClearing() const { return m_clearing; }
    qint64 cacheSize() const { return m_cacheSize; }
    bool isCalculating() const { return m_calculating; }

    // Measures the cache folders into cacheSize(); does nothing (and is
    // finished at once) while a measurement runs. Never fails: a walk that
    // fails yields the sum it reached.
    QFuture<void> calculateCacheSize();

    // "0 B" below 1 byte, else the size in the largest unit it reaches,
    // with one decimal: "1.5 KB", "1024.0 KB", "5.0 GB", "1.0 TB"; from
    // 1 TiB on the unit stays TB.
    QString formatCacheSize() const;
    static QString formatSize(qint64 bytes);

    // Deletes the cache folders and measures again. True once they are gone
    // and a measurement ran (or was already running); false while another
    // clearing runs or when a deletion failed (what was deleted stays gone).
    QFuture<bool> clearCache();

    // The walk and the deletion, on the calling thread. `sizeBelow` adds the
    // lengths of every file below `root`'s cache folders; a failure to list
    // yields the sum reached so far. `deleteBelow` reports the first folder
    // that could not be deleted (empty when every one went).
    static qint64 sizeBelow(const QString& root);
    static QString deleteBelow(const QString& root);

private:
    std::function<QString()> m_root;
    QThreadPool* m_pool;
    bool m_clearing = false;
    qint64 m_cacheSize = 0;
    bool m_calculating = false;
};

} // namespace kadenzo
