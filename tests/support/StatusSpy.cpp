/*
 * A single global pointer leads from Qt's process-wide accessibility handler to the spy, so one
 * spy can listen at a time; the handler copies the control's name at each change.
 */
#include "tests/support/StatusSpy.h"

#include <QAccessible>
#include <QWidget>

namespace testsupport {
namespace {

StatusSpy* g_spy = nullptr;
QAccessible::UpdateHandler g_previousHandler = nullptr;

}  // namespace

void RecordAccessibilityEvent(QAccessibleEvent* event)
{
    if (g_spy && event->type() == QAccessible::NameChanged && event->object() == g_spy->m_control)
        g_spy->m_texts.append(g_spy->m_control->accessibleName());
}

StatusSpy::StatusSpy(QWidget* control) : m_control(control)
{
    g_spy = this;
    // Qt drops accessibility updates while accessibility is inactive.
    QAccessible::setActive(true);
    g_previousHandler = QAccessible::installUpdateHandler(&RecordAccessibilityEvent);
}

StatusSpy::~StatusSpy()
{
    QAccessible::installUpdateHandler(g_previousHandler);
    g_spy = nullptr;
}

}  // namespace testsupport
