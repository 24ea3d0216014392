#pragma once
// Single-instance lock seam: the first process to take a name holds it until it ends;
// later processes learn that they are not the first.

#include <memory>
#include <set>
#include <string>

namespace platform {

enum class LockResult {
    Acquired,  // this process now holds the name: it is the first instance
    Held,      // another process holds it
    Failed,    // the lock could not be taken for another reason (see failure())
};

class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    virtual LockResult acquire(const std::string& name) = 0;
    virtual void release() = 0;
    // After a Failed acquire: the lock file (or name) and the system's reason, for a
    // message that lets the user fix it.
    virtual std::string failure() const { return {}; }
};

// flock(2) on "<name>.lock" in $XDG_RUNTIME_DIR (fallback /tmp); Windows uses a named mutex.
std::unique_ptr<InstanceLock> makeSystemInstanceLock();

// In-memory double: names held by any live MemoryInstanceLock of this process.
class MemoryInstanceLock : public InstanceLock {
public:
    ~MemoryInstanceLock() override { release(); }
    LockResult acquire(const std::string& name) override;
    void release() override;

private:
    static std::set<std::string>& held();
    std::string name_;
};

}  // namespace platform
