#pragma once
// One running copy of the program per display and user. The first copy holds the lock for its
// whole life; a copy started beside it learns who holds it and leaves everything alone. A lock
// left by a copy that was killed is free again.

#include <optional>
#include <string>

namespace vd {

struct InstanceClaim {
    enum class Outcome {
        Acquired,      // this process is the one running copy now
        HeldByAnother, // another running copy holds the lock
        Refused,       // the lock cannot be taken (another user's file, a folder that cannot be written)
    };
    Outcome outcome = Outcome::Acquired;
    // For HeldByAnother: the process id of the copy that holds it, when it could be read.
    std::optional<long> holder;
    // Where the lock lives, for messages.
    std::string location;
    // For Refused: what is wrong.
    std::string problem;
};

class InstanceLock {
  public:
    virtual ~InstanceLock() = default;
    // Takes the lock if it is free and keeps it until this object goes; once acquired, later
    // calls answer Acquired again.
    virtual InstanceClaim claim() = 0;
};

// A host where copies do not meet (the simulation): every claim succeeds.
class NoInstanceLock final : public InstanceLock {
  public:
    InstanceClaim claim() override { return {}; }
};

} // namespace vd
