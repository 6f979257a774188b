// When a program that serves automation objects ends. This is the one place
// that decides it; everything else only reports what happened and carries
// out the end.
//
// The rule:
//  1. Objects (the framework's rule). The program counts the objects its
//     clients hold. When the count drops to zero and the user is not in
//     control, the user takes control and the program ends: its window is
//     destroyed; but a window that a dialog of the person's disables (the
//     file chooser) is left to the person, who ends it. A program that a
//     person started has the user in control from the start; the Embedding
//     and Automation switches turn it off.
//  2. Nobody wants it (the project's own rule, for a program the bus
//     started for a client, until its object is made). Nobody wants the
//     program once it has been called and every caller has left the bus, or
//     once the grace period has passed since the start, though a caller that
//     only looked may still be connected. Any call makes a caller (clients
//     introspect, ping or read a property before they ask for an object),
//     and the callers are looked at only once the bus has handed over the
//     calls it queued for the start, so that a queued call still counts. A
//     program nobody has called waits for the grace period: a client may
//     have had it started by name and call only once it runs, or may have
//     left before it was up, taking its queued call with it; the two look
//     alike from here. The well-known name goes first, so that a request
//     that reaches the bus from then on starts another instance, while one
//     that came before is still served; when the calls that came before have
//     been handled and none made an object, the program ends as in 1.
//  3. A window a person uses is theirs. Once a person has used the window of
//     a program the bus started (any of its six commands) before an object
//     was made, rule 2 no longer applies to it. Rule 1 still does.
//  4. A program whose server has been withdrawn is ending: nothing more is
//     decided, and the object freed on the way out ends nothing.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>

namespace platform::automation {

// D-Bus's default reply timeout: a client that has not asked by then is not
// waiting for an answer.
inline constexpr std::chrono::milliseconds kStartGracePeriod{25000};

class ServerLifetime {
public:
    enum class Stage {
        NotStartedByTheBus,  // started by a person, or by a program by hand: rule 1 alone
        AwaitingCaller,      // started by the bus for a client: rule 2 watches
        Unwanted,            // nobody wants it: the name is given up, the calls before it are handled
        Serving,             // an object lives
        PersonsWindow,       // the window is the person's: rule 2 no longer applies
        Ending,              // the program ends, or its server has been withdrawn
    };

    // What the decisions need of the bus, where the class object is offered.
    // Each answer comes back as the event named.
    class Bus {
    public:
        virtual ~Bus() = default;
        // Watches a caller (its unique name) until it leaves the bus:
        // CallerGone(), at once when it has left already.
        virtual void WatchCaller(const std::string& caller) = 0;
        // Asks for an answer that comes after every call the bus has queued
        // for the program: QueueHandedOver().
        virtual void AskBehindTheQueue() = 0;
        // Runs the grace period from now: GracePeriodOver().
        virtual void StartGracePeriod(std::chrono::milliseconds period) = 0;
        // No caller and no grace period is watched any more.
        virtual void StopWatching() = 0;
        // Gives up the well-known name: NameGivenUp(), once the calls that
        // came before have been handled.
        virtual void GiveUpName() = 0;
    };

    // The one way out: ends the program, its window destroyed, and says
    // true; or, when a dialog of the person's disables the window, leaves it
    // to them and says false.
    using EndProgram = std::function<bool()>;

    explicit ServerLifetime(EndProgram endProgram);

    // The class object, offered on bus, holds the well-known name.
    void Offered(Bus& bus, bool startedByTheBus);
    // The class object has gone, and the program is ending (rule 4).
    void Withdrawn();

    void SetUserInControl(bool inControl);
    // One more, or one fewer, live object (rule 1).
    void ObjectMade();
    void ObjectFreed();
    // A person ran one of the window's commands (rule 3).
    void PersonUsedWindow();

    // What the bus tells (rule 2).
    void Called(const std::string& caller);
    void CallerGone(const std::string& caller);
    void QueueHandedOver();
    void GracePeriodOver();
    void NameGivenUp();

    Stage CurrentStage() const { return m_stage; }
    long LiveObjects() const { return m_liveObjects; }
    bool UserInControl() const { return m_userInControl; }

private:
    void LookAtCallers();
    void NobodyWants();
    void StopWatching();
    void End();

    EndProgram m_endProgram;
    Bus* m_bus = nullptr;  // while the class object is offered
    Stage m_stage = Stage::NotStartedByTheBus;
    long m_liveObjects = 0;
    bool m_userInControl = true;
    // Rule 2's callers: everyone who has called and not left the bus yet.
    std::set<std::string> m_callers;
    bool m_called = false;
    bool m_queueHandedOver = false;
};

}  // namespace platform::automation
