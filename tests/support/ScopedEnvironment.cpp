/*
 * Reads the variable's old state before overwriting it; the name is kept as a bare pointer, so the
 * string must outlive the object.
 */
#include "tests/support/ScopedEnvironment.h"

#include <QtGlobal>

namespace testsupport {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const QString& value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_oldValue(qgetenv(name))
{
    qputenv(name, value.toUtf8());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_wasSet)
        qputenv(m_name, m_oldValue);
    else
        qunsetenv(m_name);
}

}  // namespace testsupport
