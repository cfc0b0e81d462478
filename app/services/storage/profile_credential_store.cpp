/*
 * Separates the credentials of profiles by adding the profile's id to each key before the call
 * goes on to the wrapped store. The id comes from profileIdOf, which reads it from the data
 * folder, else makes and saves one, else derives it from the folder's path. adoptUnscoped works
 * with the bare key as well: it chains read, read, write and remove through callbacks, and each
 * step starts only after the one before has answered.
 */
#include "services/storage/profile_credential_store.h"

#include "services/storage/owner_only_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <optional>

namespace kadenzo
{

namespace
{

Q_LOGGING_CATEGORY(lcProfileCredentials, "kadenzo.credentials")

// An id as this class writes it; anything else in the file is not read.
constexpr qint64 kMaxIdLength = 64;

// Admits ASCII letters, digits and hyphens, which keeps out '@', the separator that scopedKey puts
// before the id.
bool isProfileId(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    return pattern.match(text).hasMatch();
}

std::optional<QString> readId(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        return std::nullopt;
    }
    // Reads up to 66 bytes, two more than the longest id, so an overlong id still shows more than
    // 64 characters and is refused instead of being cut to one that passes.
    const QString text = QString::fromLatin1(file.read(kMaxIdLength + 2)).trimmed();
    return isProfileId(text) ? std::optional<QString>(text) : std::nullopt;
}

bool writeId(const QString& path, const QString& id)
{
    if (!makeOwnerOnlyFolder(QFileInfo(path).absolutePath()))
    {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // leaves no half-written id. commit() also reports failed writes, which is why the two calls
    // below are not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
    {
        return false;
    }
    file.write(id.toLatin1());
    file.write("\n");
    return file.commit() && restrictToOwner(path);
}

} // namespace

ProfileCredentialStore::ProfileCredentialStore(std::unique_ptr<CredentialStore> shared, QString profileId)
    : m_shared(std::move(shared)), m_profileId(std::move(profileId))
{
}

QString ProfileCredentialStore::profileIdOf(const QString& folder, bool* made)
{
    if (made)
    {
        *made = false;
    }
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(kProfileIdFile);
    if (const auto stored = path.isEmpty() ? std::nullopt : readId(path))
    {
        return *stored;
    }
    // Without braces a UUID is 36 hex digits and hyphens, so readId accepts it on the next run.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (made)
    {
        *made = true;
    }
    // The random id is used only once it is saved; otherwise the next run would draw another and
    // look for the entries under different names.
    if (!path.isEmpty() && writeId(path, id))
    {
        return id;
    }
    qCWarning(lcProfileCredentials).noquote()
        << "The profile's id could not be kept in" << folder << "; it is taken from the folder's path";
    // 32 hex digits are the first 128 bits of the hash.
    const QByteArray where = QFileInfo(folder).absoluteFilePath().toUtf8();
    return QStringLiteral("path-") +
           QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(32));
}

QString ProfileCredentialStore::scopedKey(const QString& key, const QString& profileId)
{
    // Key "token" and id "ab-1" give "token@ab-1".
    return key + QLatin1Char('@') + profileId;
}

void ProfileCredentialStore::read(const QString& key, ReadCallback done)
{
    m_shared->read(scopedKey(key, m_profileId), std::move(done));
}

void ProfileCredentialStore::write(const QString& key, const QString& value, DoneCallback done)
{
    m_shared->write(scopedKey(key, m_profileId), value, std::move(done));
}

void ProfileCredentialStore::remove(const QString& key, DoneCallback done)
{
    m_shared->remove(scopedKey(key, m_profileId), std::move(done));
}

void ProfileCredentialStore::adoptUnscoped(const QString& key, DoneCallback done)
{
    // The shared store is this object's own: its callbacks end with it.
    read(key,
         [this, key, done = std::move(done)](std::optional<QString> own)
         {
             // An entry of the profile's own wins, and the unscoped one is left as it is.
             if (own)
             {
                 done(true);
                 return;
             }
             m_shared->read(key,
                            [this, key, done](std::optional<QString> unscoped)
                            {
                                // With nothing to move, the call counts as a success.
                                if (!unscoped)
                                {
                                    done(true);
                                    return;
                                }
                                // The copy is stored before the original is removed, so a failed
                                // write leaves the secret under its old name.
                                write(key, *unscoped,
                                      [this, key, done](bool stored)
                                      {
                                          if (!stored)
                                          {
                                              done(false);
                                              return;
                                          }
                                          // Goes to the shared store directly, because this
                                          // class's remove() would add the id and delete the entry
                                          // just written.
                                          m_shared->remove(key, done);
                                      });
                            });
         });
}

} // namespace kadenzo
