// The answer to one method call: success, error or not implemented, given at
// most once (later answers are ignored).
#ifndef GLINTEL_METHOD_RESULT_H
#define GLINTEL_METHOD_RESULT_H

#include <QString>
#include <QVariant>
#include <functional>

namespace glintel
{

class MethodResult
{
public:
    virtual ~MethodResult() = default;

    void success(const QVariant& result = QVariant());
    void error(const QString& code, const QString& message = QString(), const QVariant& details = QVariant());
    void notImplemented();
    bool isAnswered() const { return m_answered; }

protected:
    virtual void onSuccess(const QVariant& result) = 0;
    virtual void onError(const QString& code, const QString& message, const QVariant& details) = 0;
    virtual void onNotImplemented() = 0;

private:
    bool m_answered = false;
};

// A result that hands each kind of answer to a function (any may be empty).
class MethodResultFunctions : public MethodResult
{
public:
    using SuccessFunction = std::function<void(const QVariant&)>;
    using ErrorFunction = std::function<void(const QString&, const QString&, const QVariant&)>;
    using NotImplementedFunction = std::function<void()>;

    MethodResultFunctions(SuccessFunction onSuccess, ErrorFunction onError = nullptr,
                          NotImplementedFunction onNotImplemented = nullptr);

protected:
    void onSuccess(const QVariant& result) override;
    void onError(const QString& code, const QString& message, const QVariant& details) override;
    void onNotImplemented() override;

private:
    SuccessFunction m_success;
    ErrorFunction m_error;
    NotImplementedFunction m_notImplemented;
};

} // namespace glintel

#endif
