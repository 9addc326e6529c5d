#pragma once

namespace patchrt {

class EngineInterface;

// How a patch reaches the engine that installed it.
class EngineLink {
public:
    // Null before installation.
    virtual EngineInterface* getEngine() = 0;

protected:
    ~EngineLink() = default;
};

// Probing hook: every patch answers null; the engine and the core object
// forward it.
class ProbingInterface {
public:
    virtual void* getProbingChannels() = 0;

protected:
    ~ProbingInterface() = default;
};

} // namespace patchrt
