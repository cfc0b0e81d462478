#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The songs made at build time, in the folder a test names through
// KADENZO_TEST_SONGS_DIR (kadenzo_add_app_test(... TEST_SONGS)).
#ifndef KADENZO_TEST_SONGS_DIR
#error "a test that reads the test songs is declared with TEST_SONGS"
#endif

namespace kadenzo::test
{

// The bytes of the test song file `name` ("midi.mid", "vocals.mp3", …);
// empty when it cannot be read.
inline QByteArray testSongFile(const char* name)
{
    QFile file(QStringLiteral(KADENZO_TEST_SONGS_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kadenzo::test
