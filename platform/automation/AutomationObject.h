// An object the automation server hands to a client. It lives until the
// class object frees it on the client's behalf.
#pragma once

#include <QObject>
#include <functional>

namespace platform::automation {

class AutomationObject : public QObject {
    Q_OBJECT

public:
    // The last reference has gone: the object deletes itself.
    virtual void OnFinalRelease() { delete this; }

protected:
    AutomationObject() = default;
    ~AutomationObject() override = default;
};

// Makes a new object for a client's request. The class object is handed
// one and knows nothing more of what it makes.
using ObjectCreator = std::function<AutomationObject*()>;

}  // namespace platform::automation
