#pragma once

#include <QObject>
#include <QPointer>

namespace kadenzo
{

// A piece of state a service refreshes once an answer is in: the state
// object it was handed, or null once that object has gone (a model is
// deleted while its call is out). Every implementation of the service side's
// state interfaces is a QObject. UI thread only.
template <typename T> class StateRef
{
public:
    StateRef(T* target = nullptr) : m_target(target), m_alive(dynamic_cast<QObject*>(target))
    {
        Q_ASSERT(target == nullptr || m_alive);
    }

    T* get() const { return m_alive ? m_target : nullptr; }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }
    // The object behind the state, for owning a callback; null once gone.
    QObject* object() const { return m_alive; }

private:
    T* m_target = nullptr;
    QPointer<QObject> m_alive;
};

} // namespace kadenzo
