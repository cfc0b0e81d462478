/*
 * Lets a method call be answered once: the first of success, error and notImplemented reaches its
 * hook, and later answers are ignored. MethodResultFunctions implements the hooks by calling the
 * functions it was given.
 */
#include "glintel/method_result.h"

namespace glintel
{

void MethodResult::success(const QVariant& result)
{
    if (m_answered)
    {
        return;
    }
    // Set before the hook runs, so an answer given from inside the hook is ignored too.
    m_answered = true;
    onSuccess(result);
}

void MethodResult::error(const QString& code, const QString& message, const QVariant& details)
{
    if (m_answered)
    {
        return;
    }
    m_answered = true;
    onError(code, message, details);
}

void MethodResult::notImplemented()
{
    if (m_answered)
    {
        return;
    }
    m_answered = true;
    onNotImplemented();
}

MethodResultFunctions::MethodResultFunctions(SuccessFunction onSuccess, ErrorFunction onError,
                                             NotImplementedFunction onNotImplemented)
    : m_success(std::move(onSuccess)), m_error(std::move(onError)),
      m_notImplemented(std::move(onNotImplemented))
{
}

void MethodResultFunctions::onSuccess(const QVariant& result)
{
    // An empty function is skipped, yet the call still counts as answered.
    if (m_success)
    {
        m_success(result);
    }
}

void MethodResultFunctions::onError(const QString& code, const QString& message, const QVariant& details)
{
    if (m_error)
    {
        m_error(code, message, details);
    }
}

void MethodResultFunctions::onNotImplemented()
{
    if (m_notImplemented)
    {
        m_notImplemented();
    }
}

} // namespace glintel
