// A recursive lock and its scoped holder: the thread that holds the lock gets
// it again at once, which the nested loop of a modal file chooser relies on.
#pragma once

#include <mutex>

namespace platform {

class CriticalSection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Takes the lock on construction (waiting as long as it takes) and gives it
// back when it goes out of scope, unless Unlock was called first.
class SingleLock {
public:
    explicit SingleLock(CriticalSection& section) : m_section(section) { Lock(); }
    ~SingleLock() { Unlock(); }
    SingleLock(const SingleLock&) = delete;
    SingleLock& operator=(const SingleLock&) = delete;

    void Lock()
    {
        if (!m_locked) {
            m_section.Lock();
            m_locked = true;
        }
    }
    void Unlock()
    {
        if (m_locked) {
            m_section.Unlock();
            m_locked = false;
        }
    }

private:
    CriticalSection& m_section;
    bool m_locked = false;
};

}  // namespace platform
