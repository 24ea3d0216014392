/*
 * A process-wide set records held names: acquire returns Held if this lock already holds one or
 * the name is taken, and release frees it.
 */
#include "platform/InstanceLock.h"

namespace platform {

std::set<std::string>& MemoryInstanceLock::held() {
    static std::set<std::string> names;
    return names;
}

LockResult MemoryInstanceLock::acquire(const std::string& name) {
    if (!name_.empty() || !held().insert(name).second) return LockResult::Held;
    name_ = name;
    return LockResult::Acquired;
}

void MemoryInstanceLock::release() {
    if (!name_.empty()) held().erase(name_);
    name_.clear();
}

}  // namespace platform
