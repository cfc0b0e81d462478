#pragma once

#include <QString>

namespace kadenzo
{

// A shared library opened by absolute path (never through the default
// search path). It stays loaded for the rest of the process: its threads may
// outlive any one user.
class NativeLibrary
{
public:
    // Opens `absolutePath`; false (see errorString()) when the path is not
    // absolute or the library cannot be loaded.
    bool open(const QString& absolutePath);
    bool isOpen() const { return m_handle != nullptr; }
    const QString& path() const { return m_path; }
    const QString& errorString() const { return m_error; }

    // The address of the export `name`, or null.
    void* symbol(const char* name) const;

private:
    void* m_handle = nullptr;
    QString m_path;
    QString m_error;
};

} // namespace kadenzo
