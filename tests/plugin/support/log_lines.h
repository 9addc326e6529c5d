#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace tromvelix::test {

// Takes over the framework's log while it lives and keeps every line written to it, from any
// thread.
class LogLines : public juce::Logger {
public:
    LogLines() { juce::Logger::setCurrentLogger(this); }
    ~LogLines() override { juce::Logger::setCurrentLogger(nullptr); }

    void logMessage(const juce::String& message) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        lines.add(message);
    }

    juce::StringArray get() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return lines;
    }

    // What the framework writes when a thread did not stop within the wait its owner gave it and
    // is ended by force.
    static constexpr const char* threadEndedByForce = "!! killing thread by force !!";

private:
    mutable std::mutex lock;
    juce::StringArray lines;
};

} // namespace tromvelix::test
