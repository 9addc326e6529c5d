/*
 * Exercises the external registry and ExternalLoader against a fake external whose entry points
 * are plain functions handed out by name from resolveFake. Each fake instance is a FakeInstance
 * that logs the entry calls made on it. Two globals count live instances and resolver lookups, so
 * the tests can see when instances are created, deleted and bound. The loader tests run one loader
 * with no resolver, where every query falls back to an empty answer. They also run two loaders
 * named "fake", which must share one module bound once while each owns its own instance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "runtime/data/external_loader.h"
#include "runtime/core/logger.h"

namespace tromvelix::test {
namespace {

using namespace patchrt;

// A small external: an instance is a counter block; every entry records its name.
struct FakeInstance {
    // Entry names with their index, in call order; the binding test compares the whole sequence.
    std::vector<std::string> calls;
    double value = 0;
};
// Raised by fakeCreate and lowered by fakeDelete; it returns to 0 once the loaders that own
// instances are destroyed.
int instancesAlive = 0;
// Reset by the binding test before it constructs loaders, then compared with
// ExternalModule::EntryCount.
int resolverCalls = 0;

void* fakeCreate()
{
    ++instancesAlive;
    return new FakeInstance();
}
void fakeDelete(void* instance)
{
    --instancesAlive;
    delete static_cast<FakeInstance*>(instance);
}
ParameterIndex fakeNumParameters(void*)
{
    return 3;
}
ConstCharPointer fakeParameterName(void*, ParameterIndex)
{
    return "depth";
}
void fakeSetParameterValue(void* instance, ParameterIndex index, ParameterValue value, MillisecondTime)
{
    auto* fake = static_cast<FakeInstance*>(instance);
    fake->calls.push_back("set " + std::to_string(index));
    fake->value = value;
}
ParameterValue fakeGetParameterValue(void* instance, ParameterIndex)
{
    return static_cast<FakeInstance*>(instance)->value;
}
void fakeClock(void* instance, MillisecondTime, ClockIndex index, bool, ParameterValue)
{
    static_cast<FakeInstance*>(instance)->calls.push_back("clock " + std::to_string(index));
}
void fakeInitialize(void* instance, ExternalLoader* loader)
{
    // Logs whether the loader passed itself, so the test can tell that initialize hands over a
    // non-null loader.
    static_cast<FakeInstance*>(instance)->calls.push_back(loader != nullptr ? "initialize with loader" : "initialize");
}

// Counts every lookup and answers nullptr for names outside the table, which is how an entry such
// as the input channel count ends up missing.
ExternalFunction resolveFake(const char* name)
{
    ++resolverCalls;
    static const std::map<std::string, ExternalFunction> entries = {
        {"createExternal", reinterpret_cast<ExternalFunction>(&fakeCreate)},
        {"deleteExternal", reinterpret_cast<ExternalFunction>(&fakeDelete)},
        {"getNumParameters", reinterpret_cast<ExternalFunction>(&fakeNumParameters)},
        {"getParameterName", reinterpret_cast<ExternalFunction>(&fakeParameterName)},
        {"setParameterValue", reinterpret_cast<ExternalFunction>(&fakeSetParameterValue)},
        {"getParameterValue", reinterpret_cast<ExternalFunction>(&fakeGetParameterValue)},
        {"processClockEvent", reinterpret_cast<ExternalFunction>(&fakeClock)},
        {"initialize", reinterpret_cast<ExternalFunction>(&fakeInitialize)},
    };
    auto found = entries.find(name);
    return found != entries.end() ? found->second : nullptr;
}

TEST(ExternalRegistry, HoldsTheLoaderFactoryAndTheConsoleFromStartUp)
{
    const auto& registry = externalRegistry();
    ASSERT_GE(registry.size(), 2u);
    EXPECT_STREQ(registry[0].name, "ExternalLoaderFactory");
    EXPECT_NE(registry[0].factory, nullptr);
    EXPECT_STREQ(registry[1].name, "console");
    EXPECT_EQ(registry[1].factory, static_cast<LoggerInterface*>(&console));
}

TEST(ExternalRegistry, NamesAreCutToWhatAnEntryHolds)
{
    const std::string longName(400, 'x');
    // 400 characters go in with a null factory; only 255 stay in the appended entry.
    registerExternal(longName.c_str(), nullptr);
    EXPECT_EQ(std::strlen(externalRegistry().back().name), 255u);
}

TEST(ExternalLoader, WithoutEntryPointsEveryAnswerIsEmpty)
{
    // No resolver is given, so no entry binds: every getter answers zero or an empty string, and
    // the calls with no result return quietly.
    ExternalLoader loader("absent", "/nowhere");
    EXPECT_EQ(loader.getInstance(), nullptr);
    EXPECT_EQ(loader.getNumParameters(), 0);
    EXPECT_STREQ(loader.getParameterName(0), "");
    EXPECT_STREQ(loader.getParameterId(0), "");
    EXPECT_EQ(loader.getParameterValue(0), 0);
    EXPECT_EQ(loader.convertToNormalizedParameterValue(0, 5), 0);
    EXPECT_EQ(loader.convertFromNormalizedParameterValue(0, 5), 0);
    EXPECT_EQ(loader.constrainParameterValue(0, 5), 0);
    EXPECT_EQ(loader.getNumMidiInputPorts(), 0u);
    EXPECT_EQ(loader.getNumOutputChannels(), 0u);
    EXPECT_EQ(loader.getParameterNormalized(0), 0);
    loader.setParameterValue(0, 1, 0);
    loader.initialize();
    loader.processClockEvent(0, 1, false, 0);
    EXPECT_FALSE(loader.getModule()->has(ExternalModule::Process));
    // A missing entry still holds emptyExternalFunction rather than null.
    EXPECT_EQ(loader.getModule()->entry(ExternalModule::Process), &emptyExternalFunction);
}

TEST(ExternalLoader, BindsEntriesByNameSharesTheModuleAndDeletesItsInstance)
{
    resolverCalls = 0;
    {
        ExternalLoader first("fake", "/externals", resolveFake);
        ExternalLoader second("fake", "/elsewhere", resolveFake);
        EXPECT_EQ(first.getModule(), second.getModule());
        // The second loader finds the module by name alone and does not resolve again; its
        // directory is ignored, as the next check shows.
        EXPECT_EQ(resolverCalls, ExternalModule::EntryCount) << "bound once, for the first loader";
        EXPECT_STREQ(first.getModule()->getDirectory().c_str(), "/externals");
        EXPECT_EQ(instancesAlive, 2);

        EXPECT_EQ(first.getNumParameters(), 3);
        EXPECT_STREQ(first.getParameterName(1), "depth");
        first.setParameterValue(2, 0.5, 0);
        EXPECT_EQ(first.getParameterValue(2), 0.5);
        EXPECT_EQ(second.getParameterValue(2), 0) << "each loader has its own instance";
        first.initialize();
        first.processClockEvent(3, 7, false, 0);
        EXPECT_EQ(static_cast<FakeInstance*>(first.getInstance())->calls,
                  (std::vector<std::string>{"set 2", "initialize with loader", "clock 7"}));
        EXPECT_EQ(first.getNumInputChannels(), 0u) << "an entry the external lacks";
    }
    EXPECT_EQ(instancesAlive, 0);
}

} // namespace
} // namespace tromvelix::test
