#pragma once

#include "fake_library_api.h"

#include <QString>
#include <QVariantList>

namespace kadenzo::test
{

// The test's handle on a fake native library: the same loaded copy that the
// bridge opens by path, with its recording and posting controls.
class FakeLibrary
{
public:
    explicit FakeLibrary(const QString& path);

    bool isOpen() const { return m_reset != nullptr; }
    // Forgets the calls and the port; InitializeLumoApi answers `result`.
    void reset(int64_t initializeResult = 0);
    const std::vector<FakeCall>& calls() const;
    // The names of the calls from `first` on.
    std::vector<std::string> callNames(std::size_t first = 0) const;
    // Posts one event: a list of the name and its values (QString, int,
    // qlonglong, double, bool), as the library builds it.
    bool post(const QVariantList& event) const;

private:
    FakeResetFunction m_reset = nullptr;
    FakeCallsFunction m_calls = nullptr;
    FakePostFunction m_post = nullptr;
};

} // namespace kadenzo::test
