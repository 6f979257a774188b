/*
 * Turns reported events into stage changes and requests to the bus. A start by the bus enters
 * AwaitingCaller; an object leads on to Serving, a used window to PersonsWindow, and a lack of
 * callers to Unwanted, from which NameGivenUp() ends the program unless an object came first.
 */
#include "platform/automation/ServerLifetime.h"

#include <utility>

namespace platform::automation {

ServerLifetime::ServerLifetime(EndProgram endProgram) : m_endProgram(std::move(endProgram)) {}

void ServerLifetime::Offered(Bus& bus, bool startedByTheBus)
{
    m_bus = &bus;
    if (!startedByTheBus || m_stage != Stage::NotStartedByTheBus)
        return;
    // The stage is set before the bus is asked, because answers that arrive in another stage are
    // ignored.
    m_stage = Stage::AwaitingCaller;
    m_bus->StartGracePeriod(kStartGracePeriod);
    m_bus->AskBehindTheQueue();
}

void ServerLifetime::Withdrawn()
{
    // This must come first: StopWatching() reaches the bus only while m_bus is set and the stage
    // is still AwaitingCaller.
    StopWatching();
    m_bus = nullptr;
    m_stage = Stage::Ending;
}

void ServerLifetime::SetUserInControl(bool inControl) { m_userInControl = inControl; }

void ServerLifetime::ObjectMade()
{
    ++m_liveObjects;
    if (m_stage == Stage::Ending)
        return;
    StopWatching();
    m_stage = Stage::Serving;
}

void ServerLifetime::ObjectFreed()
{
    if (--m_liveObjects > 0 || m_stage == Stage::Ending)
        return;
    End();
}

void ServerLifetime::PersonUsedWindow()
{
    if (m_stage != Stage::AwaitingCaller && m_stage != Stage::Unwanted)
        return;
    StopWatching();
    m_stage = Stage::PersonsWindow;
}

void ServerLifetime::Called(const std::string& caller)
{
    // The caller is stored before it is watched, so a CallerGone() that comes at once finds it.
    // Repeated calls add no second watch.
    if (m_stage != Stage::AwaitingCaller || caller.empty() || !m_callers.insert(caller).second)
        return;
    m_called = true;
    m_bus->WatchCaller(caller);
}

void ServerLifetime::CallerGone(const std::string& caller)
{
    if (m_stage == Stage::AwaitingCaller && m_callers.erase(caller))
        LookAtCallers();
}

void ServerLifetime::QueueHandedOver()
{
    if (m_stage != Stage::AwaitingCaller)
        return;
    m_queueHandedOver = true;
    LookAtCallers();
}

void ServerLifetime::GracePeriodOver()
{
    if (m_stage == Stage::AwaitingCaller)
        NobodyWants();
}

void ServerLifetime::NameGivenUp()
{
    if (m_stage == Stage::Unwanted)
        End();
}

void ServerLifetime::LookAtCallers()
{
    // m_called tells "all have left" from "none came yet". If a caller pings and leaves before the
    // queue is handed over, QueueHandedOver() makes the decision.
    if (m_queueHandedOver && m_called && m_callers.empty())
        NobodyWants();
}

void ServerLifetime::NobodyWants()
{
    StopWatching();
    m_stage = Stage::Unwanted;
    m_bus->GiveUpName();
}

void ServerLifetime::StopWatching()
{
    if (m_stage == Stage::AwaitingCaller && m_bus)
        m_bus->StopWatching();
    m_callers.clear();
}

// Where rules 1 and 2 end the program.
void ServerLifetime::End()
{
    if (!m_userInControl) {
        m_userInControl = true;  // the user takes control
        if (m_endProgram()) {
            m_stage = Stage::Ending;
            return;
        }
    }
    // Reached when the user was in control already or the end was refused.
    m_stage = Stage::PersonsWindow;
}

}  // namespace platform::automation
