// Environment variables of this process for the length of a scope: the one
// way tests change the environment they and the programs they start read.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Sets the variable to value; on leaving the scope, gives back the value it
// had before, or unsets it when it had none.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const QString& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_oldValue;
};

}  // namespace testsupport
