// When a program that serves automation objects ends: sequences of what
// happens to it, on a clock of the test's own and without a bus, and what
// each must come to.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/automation/ServerLifetime.h"

namespace {

using namespace std::chrono_literals;
using platform::automation::ServerLifetime;
using Stage = ServerLifetime::Stage;
using std::chrono::milliseconds;

enum class Start {
    ByAPerson,            // no switch: the user is in control, nothing is offered
    ByHandForAutomation,  // -Embedding, but not by the bus
    ByTheBus,             // -Embedding, by the bus for a client
};

// What happens, in the order it happens.
struct Event {
    enum Kind {
        Call,             // caller calls the program
        Leave,            // caller leaves the bus
        QueueHandedOver,  // the bus has handed over what it queued for the start
        Pass,             // time passes
        Make,             // an object is made
        Free,             // an object is freed
        Use,              // a person runs one of the window's commands
        CallsHandled,     // the calls that came before the name was given up are handled
        DisableWindow,    // a dialog of the person's opens over the window
        Withdraw,         // the class object is withdrawn: the program is ending
    } kind;
    std::string caller;
    milliseconds time{};
};

Event Call(const char* caller) { return {Event::Call, caller, {}}; }
Event Leave(const char* caller) { return {Event::Leave, caller, {}}; }
Event Pass(milliseconds time) { return {Event::Pass, {}, time}; }
const Event kQueue{Event::QueueHandedOver, {}, {}};
const Event kMake{Event::Make, {}, {}};
const Event kFree{Event::Free, {}, {}};
const Event kUse{Event::Use, {}, {}};
const Event kHandled{Event::CallsHandled, {}, {}};
const Event kDisable{Event::DisableWindow, {}, {}};
const Event kWithdraw{Event::Withdraw, {}, {}};

enum class Outcome {
    Runs,             // the program was not ended
    Ends,             // the program was ended, its window destroyed
    LeftToThePerson,  // an end left the disabled window to the person
    EndedTwice,
};

// The bus and the program as the lifetime meets them: who is on the bus,
// what was asked, and a clock that moves only when the test says so. An
// answer comes only to what was asked.
class Surroundings : public ServerLifetime::Bus {
public:
    void Run(ServerLifetime& lifetime, const Event& event)
    {
        switch (event.kind) {
        case Event::Call: lifetime.Called(event.caller); break;
        case Event::Leave:
            m_gone.insert(event.caller);
            if (m_watched.erase(event.caller))
                lifetime.CallerGone(event.caller);
            break;
        case Event::QueueHandedOver:
            if (m_queueAsked) {
                m_queueAsked = false;
                lifetime.QueueHandedOver();
            }
            break;
        case Event::Pass:
            m_now += event.time;
            if (m_graceEnds && m_now >= *m_graceEnds) {
                m_graceEnds.reset();
                lifetime.GracePeriodOver();
            }
            break;
        case Event::Make: lifetime.ObjectMade(); break;
        case Event::Free: lifetime.ObjectFreed(); break;
        case Event::Use: lifetime.PersonUsedWindow(); break;
        case Event::CallsHandled:
            if (m_nameGoing) {
                m_nameGoing = false;
                lifetime.NameGivenUp();
            }
            break;
        case Event::DisableWindow: m_windowEnabled = false; break;
        case Event::Withdraw: lifetime.Withdrawn(); break;
        }
    }

    bool EndProgram()
    {
        m_ends.push_back(m_windowEnabled);
        return m_windowEnabled;
    }

    Outcome Result() const
    {
        if (m_ends.empty())
            return Outcome::Runs;
        if (m_ends.size() > 1)
            return Outcome::EndedTwice;
        return m_ends.front() ? Outcome::Ends : Outcome::LeftToThePerson;
    }
    bool NameGivenUp() const { return m_nameGivenUp; }

    // The bus as the lifetime asks it.
    void WatchCaller(const std::string& caller) override
    {
        if (m_gone.count(caller))
            m_pendingGone = caller;  // told at once, after this call
        else
            m_watched.insert(caller);
    }
    void AskBehindTheQueue() override { m_queueAsked = true; }
    void StartGracePeriod(milliseconds period) override { m_graceEnds = m_now + period; }
    void StopWatching() override
    {
        m_graceEnds.reset();
        m_watched.clear();
    }
    void GiveUpName() override
    {
        m_nameGivenUp = true;
        m_nameGoing = true;
    }

    // A caller found gone when its watch was set is told of as the bus tells
    // it: in an answer of its own, after the call that set the watch.
    void TellPending(ServerLifetime& lifetime)
    {
        if (m_pendingGone) {
            const std::string caller = *m_pendingGone;
            m_pendingGone.reset();
            lifetime.CallerGone(caller);
        }
    }

private:
    milliseconds m_now{0};
    std::optional<milliseconds> m_graceEnds;
    std::set<std::string> m_watched;
    std::set<std::string> m_gone;
    std::optional<std::string> m_pendingGone;
    bool m_queueAsked = false;
    bool m_nameGivenUp = false;
    bool m_nameGoing = false;
    bool m_windowEnabled = true;
    std::vector<bool> m_ends;  // each end asked for: whether the window was enabled
};

struct Expected {
    Outcome outcome;
    Stage stage;
    bool nameGivenUp;
    bool userInControl;
};

struct Sequence {
    const char* name;
    Start start;
    std::vector<Event> events;
    Expected expected;
};

void PrintTo(const Sequence& c, std::ostream* out) { *out << c.name; }

// A case's name in a test's: its words run together, each capitalised.
std::string TestName(const ::testing::TestParamInfo<Sequence>& info)
{
    std::string name;
    bool wordStarts = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            wordStarts = true;
            continue;
        }
        name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        wordStarts = false;
    }
    return name;
}

class ServerLifetimeTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(ServerLifetimeTest, EventsComeToTheirOutcome)
{
    const Sequence& c = GetParam();
    Surroundings surroundings;
    ServerLifetime lifetime([&surroundings] { return surroundings.EndProgram(); });
    if (c.start != Start::ByAPerson) {
        lifetime.SetUserInControl(false);
        lifetime.Offered(surroundings, c.start == Start::ByTheBus);
    }
    for (const Event& event : c.events) {
        surroundings.Run(lifetime, event);
        surroundings.TellPending(lifetime);
    }

    EXPECT_EQ(surroundings.Result(), c.expected.outcome);
    EXPECT_EQ(lifetime.CurrentStage(), c.expected.stage);
    EXPECT_EQ(surroundings.NameGivenUp(), c.expected.nameGivenUp);
    EXPECT_EQ(lifetime.UserInControl(), c.expected.userInControl);
}

// The outcomes, each as the lifetime leaves the program.
const Expected kAwaiting{Outcome::Runs, Stage::AwaitingCaller, false, false};
const Expected kEndsUnwanted{Outcome::Ends, Stage::Ending, true, true};
const Expected kPersonsWindow{Outcome::Runs, Stage::PersonsWindow, false, false};

INSTANTIATE_TEST_SUITE_P(
    ByTheBus, ServerLifetimeTest,
    ::testing::Values(
        // Nobody wants it once every caller has left.
        Sequence{"the caller left: the name goes first",
                 Start::ByTheBus,
                 {Call("a"), kQueue, Leave("a")},
                 {Outcome::Runs, Stage::Unwanted, true, false}},
        Sequence{"the caller left, the calls before handled",
                 Start::ByTheBus,
                 {Call("a"), kQueue, Leave("a"), kHandled},
                 kEndsUnwanted},
        Sequence{
            "the caller left before the queue was handed over", Start::ByTheBus, {Call("a"), Leave("a")}, kAwaiting},
        Sequence{
            "a queued caller still counts", Start::ByTheBus, {Call("a"), Leave("a"), Call("b"), kQueue}, kAwaiting},
        Sequence{"the last caller left after the queue",
                 Start::ByTheBus,
                 {Call("a"), Leave("a"), kQueue, kHandled},
                 kEndsUnwanted},
        Sequence{"one of two callers left", Start::ByTheBus, {Call("a"), Call("b"), kQueue, Leave("a")}, kAwaiting},
        Sequence{"both callers left",
                 Start::ByTheBus,
                 {Call("a"), Call("b"), kQueue, Leave("b"), Leave("a"), kHandled},
                 kEndsUnwanted},
        Sequence{"a caller gone before its watch stood",
                 Start::ByTheBus,
                 {Leave("a"), Call("a"), kQueue, kHandled},
                 kEndsUnwanted},
        Sequence{"a call without a sender makes no caller",
                 Start::ByTheBus,
                 {Call(""), Call("a"), kQueue, Leave("a"), kHandled},
                 kEndsUnwanted},
        // The grace period counts from the start.
        Sequence{"nobody called, just inside the grace period", Start::ByTheBus, {kQueue, Pass(24999ms)}, kAwaiting},
        Sequence{"nobody called in the grace period",
                 Start::ByTheBus,
                 {kQueue, Pass(24999ms), Pass(1ms), kHandled},
                 kEndsUnwanted},
        Sequence{"a caller that only looked and stays",
                 Start::ByTheBus,
                 {Call("a"), kQueue, Pass(25s), kHandled},
                 kEndsUnwanted},
        // An object made ends rule 2; its going ends the program (rule 1).
        Sequence{"a call before the name went makes the object",
                 Start::ByTheBus,
                 {Call("a"), kQueue, Leave("a"), kMake, kHandled},
                 {Outcome::Runs, Stage::Serving, true, false}},
        Sequence{"an object outlives the grace period",
                 Start::ByTheBus,
                 {Call("a"), kQueue, kMake, Pass(60s)},
                 {Outcome::Runs, Stage::Serving, false, false}},
        Sequence{"its creator left and the object was freed",
                 Start::ByTheBus,
                 {Call("a"), kQueue, kMake, Leave("a"), kFree},
                 {Outcome::Ends, Stage::Ending, false, true}},
        Sequence{"the object freed while a dialog disables the window",
                 Start::ByTheBus,
                 {Call("a"), kQueue, kMake, kDisable, kFree},
                 {Outcome::LeftToThePerson, Stage::PersonsWindow, false, true}},
        // A window a person uses is theirs (rule 3).
        Sequence{
            "a person used it: the grace period passes", Start::ByTheBus, {kQueue, kUse, Pass(60s)}, kPersonsWindow},
        Sequence{"a person used it: the caller left",
                 Start::ByTheBus,
                 {Call("a"), kQueue, kUse, Leave("a")},
                 kPersonsWindow},
        Sequence{"a person used it once the name had gone",
                 Start::ByTheBus,
                 {Call("a"), kQueue, Leave("a"), kUse, kHandled},
                 {Outcome::Runs, Stage::PersonsWindow, true, false}},
        Sequence{"a person used it, then a client freed its object",
                 Start::ByTheBus,
                 {kQueue, kUse, Call("a"), kMake, kFree},
                 {Outcome::Ends, Stage::Ending, false, true}},
        Sequence{"a person used it while it served",
                 Start::ByTheBus,
                 {Call("a"), kQueue, kMake, kUse, kFree},
                 {Outcome::Ends, Stage::Ending, false, true}},
        // A program withdrawn decides nothing (rule 4).
        Sequence{"withdrawn while it waits",
                 Start::ByTheBus,
                 {kWithdraw, kQueue, Pass(25s), kHandled},
                 {Outcome::Runs, Stage::Ending, false, false}},
        Sequence{"withdrawn with its object held",
                 Start::ByTheBus,
                 {Call("a"), kQueue, kMake, kWithdraw, kFree},
                 {Outcome::Runs, Stage::Ending, false, false}}),
    TestName);

INSTANTIATE_TEST_SUITE_P(NotByTheBus, ServerLifetimeTest,
                         ::testing::Values(Sequence{"by hand: no grace period",
                                                    Start::ByHandForAutomation,
                                                    {kQueue, Pass(60s)},
                                                    {Outcome::Runs, Stage::NotStartedByTheBus, false, false}},
                                           Sequence{"by hand: a caller that left",
                                                    Start::ByHandForAutomation,
                                                    {Call("a"), Leave("a"), kHandled},
                                                    {Outcome::Runs, Stage::NotStartedByTheBus, false, false}},
                                           Sequence{"by hand: the first of two objects freed",
                                                    Start::ByHandForAutomation,
                                                    {kMake, kMake, kFree},
                                                    {Outcome::Runs, Stage::Serving, false, false}},
                                           Sequence{"by hand: both objects freed",
                                                    Start::ByHandForAutomation,
                                                    {kMake, kMake, kFree, kFree},
                                                    {Outcome::Ends, Stage::Ending, false, true}},
                                           Sequence{"by a person: the user is in control",
                                                    Start::ByAPerson,
                                                    {kMake, kFree},
                                                    {Outcome::Runs, Stage::PersonsWindow, false, true}}),
                         TestName);

}  // namespace
