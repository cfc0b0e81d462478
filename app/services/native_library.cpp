/*
 * Loads a shared library with dlopen and looks up its exports, keeping the failure text for the
 * caller.
 */
#include "services/native_library.h"

#include <QDir>

#include <dlfcn.h>

namespace kadenzo
{

bool NativeLibrary::open(const QString& absolutePath)
{
    m_path = absolutePath;
    m_error.clear();
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath))
    {
        m_error = QStringLiteral("not an absolute path");
        return false;
    }
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
    // exports out of later libraries' symbol resolution.
    m_handle = dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        const char* error = dlerror();
        m_error = error ? QString::fromLocal8Bit(error) : QStringLiteral("cannot be loaded");
        return false;
    }
    return true;
}

void* NativeLibrary::symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace kadenzo
