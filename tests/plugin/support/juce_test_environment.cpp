#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

namespace {
// The framework's message manager and timers for every test of the suite; the test's own thread
// is the message thread.
class JuceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
