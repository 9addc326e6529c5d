/*
 * Binds externals by name and forwards calls to them, with a process-wide registry of named
 * factories whose first two entries are the loader factory and the console logger. Each external's
 * function table is an `ExternalModule`, built once per name and kept in a name-keyed cache that
 * every later loader of that name shares. A loader takes its module from the cache, makes its
 * instance through the module's create entry and passes that instance to each entry it calls. A
 * missing entry is filled with `emptyExternalFunction`, so the loader calls nothing for it and
 * answers 0 or "".
 */
#include "runtime/data/external_loader.h"

#include <unordered_map>

#include "runtime/core/logger.h"
#include "runtime/events/message_tag.h"
#include "runtime/core/platform_interface.h"

namespace patchrt {

void emptyExternalFunction()
{
}

std::vector<ExternalRegistryEntry>& externalRegistry()
{
    // A function-local static is built on first call, so registration from a static initialiser
    // still finds the vector constructed.
    static std::vector<ExternalRegistryEntry> registry;
    return registry;
}

void registerExternal(const char* name, void* factory)
{
    // Value-initialised, so the name is all zeros: copying at most 255 characters always leaves it
    // terminated, and a null name leaves it empty.
    ExternalRegistryEntry entry{};
    if (name != nullptr) {
        std::size_t length = 0;
        while (length < sizeof entry.name - 1 && name[length] != '\0') {
            entry.name[length] = name[length];
            ++length;
        }
    }
    entry.factory = factory;
    // Appends without looking for an entry of the same name, so registering a name twice stores
    // both entries.
    externalRegistry().push_back(entry);
}

namespace {

ExternalLoader* createExternalLoader(const char* name, const char* directory)
{
    // The caller owns the returned loader; the registry keeps this function as an untyped pointer.
    return new ExternalLoader(name, directory);
}

// Hashing and comparison both use the text, so two `String` keys with equal characters find the
// same module.
struct StringTagHash {
    std::size_t operator()(const String& name) const { return messageTagHash(name.c_str()); }
};
struct StringEqual {
    bool operator()(const String& a, const String& b) const
    {
        return platformInterface->strcmp(a.c_str(), b.c_str()) == 0;
    }
};
using ModuleCache = std::unordered_map<String, std::shared_ptr<ExternalModule>, StringTagHash, StringEqual>;

ModuleCache& moduleCache()
{
    // Starts with 8 buckets; the map grows past that as modules are added.
    static ModuleCache cache(8);
    return cache;
}

// Runs during static initialisation of this unit, which is what puts the two entries into the
// registry before any loader is made.
[[maybe_unused]] const bool registered = [] {
    registerExternal("ExternalLoaderFactory", reinterpret_cast<void*>(&createExternalLoader));
    registerExternal("console", static_cast<LoggerInterface*>(&console));
    return true;
}();

} // namespace

const char* const ExternalModule::entryNames[EntryCount] = {
    "createExternal",
    "deleteExternal",
    "initialize",
    "getNumMidiInputPorts",
    "getNumMidiOutputPorts",
    "getNumParameters",
    "getParameterName",
    "getParameterId",
    "getParameterInfo",
    "getParameterValue",
    "setParameterValue",
    "convertToNormalizedParameterValue",
    "convertFromNormalizedParameterValue",
    "constrainParameterValue",
    "prepareToProcess",
    "process",
    "getNumInputChannels",
    "getNumOutputChannels",
    "processMidiEvent",
    "processClockEvent",
};

ExternalModule::ExternalModule(const char* name, const char* directory, ExternalSymbolResolver resolver)
    : name_(name != nullptr ? name : ""),
      directory_(directory != nullptr ? directory : ""),
      resolver_(std::move(resolver))
{
    // Without a resolver every entry becomes the empty function; with one, each name it cannot
    // resolve does too, so `entries_` never holds null and `has` works by comparing against that
    // function.
    for (int which = 0; which < EntryCount; ++which) {
        ExternalFunction function = resolver_ ? resolver_(entryNames[which]) : nullptr;
        entries_[which] = function != nullptr ? function : &emptyExternalFunction;
    }
}

ExternalLoader::ExternalLoader(const char* name, const char* directory, ExternalSymbolResolver resolver)
{
    const String key(name != nullptr ? name : "");
    ModuleCache& cache = moduleCache();
    // Keyed by name alone: once a name is cached, the directory and resolver passed by a later
    // loader of that name go unused.
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, std::make_shared<ExternalModule>(name, directory, std::move(resolver))).first;
    module_ = found->second;
    // With no create entry, `instance_` stays null, and each later call passes that null to
    // whatever entries the module has.
    if (auto create = entry<external::CreateExternal>(ExternalModule::CreateExternal))
        instance_ = create();
}

ExternalLoader::~ExternalLoader()
{
    // The instance was made by the module, so the module deletes it.
    if (auto destroy = entry<external::DeleteExternal>(ExternalModule::DeleteExternal))
        destroy(instance_);
}

ParameterIndex ExternalLoader::getNumParameters()
{
    // `entry` yields null for an entry the module lacks, so this answers 0 instead of calling the
    // empty function with the wrong signature.
    auto function = entry<external::GetNumParameters>(ExternalModule::GetNumParameters);
    return function != nullptr ? function(instance_) : 0;
}

ConstCharPointer ExternalLoader::getParameterName(ParameterIndex index)
{
    auto function = entry<external::GetParameterText>(ExternalModule::GetParameterName);
    // A missing entry answers an empty string literal, which the caller must not free or write to.
    return function != nullptr ? function(instance_, index) : "";
}

ConstCharPointer ExternalLoader::getParameterId(ParameterIndex index)
{
    auto function = entry<external::GetParameterText>(ExternalModule::GetParameterId);
    return function != nullptr ? function(instance_, index) : "";
}

void ExternalLoader::getParameterInfo(ParameterIndex index, ParameterInfo* info)
{
    if (auto function = entry<external::GetParameterInfo>(ExternalModule::GetParameterInfo))
        function(instance_, index, info);
}

ParameterValue ExternalLoader::getParameterValue(ParameterIndex index)
{
    auto function = entry<external::GetParameterValue>(ExternalModule::GetParameterValue);
    return function != nullptr ? function(instance_, index) : 0;
}

void ExternalLoader::setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time)
{
    if (auto function = entry<external::SetParameterValue>(ExternalModule::SetParameterValue))
        function(instance_, index, value, time);
}

ParameterValue ExternalLoader::convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value)
{
    auto function = entry<external::ConvertParameterValue>(ExternalModule::ConvertToNormalizedParameterValue);
    return function != nullptr ? function(instance_, index, value) : 0;
}

ParameterValue ExternalLoader::convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue)
{
    auto function = entry<external::ConvertParameterValue>(ExternalModule::ConvertFromNormalizedParameterValue);
    return function != nullptr ? function(instance_, index, normalizedValue) : 0;
}

ParameterValue ExternalLoader::constrainParameterValue(ParameterIndex index, ParameterValue value)
{
    auto function = entry<external::ConvertParameterValue>(ExternalModule::ConstrainParameterValue);
    return function != nullptr ? function(instance_, index, value) : 0;
}

void ExternalLoader::initialize()
{
    // Hands the external this loader, so it can reach the loader's event and engine interfaces.
    if (auto function = entry<external::Initialize>(ExternalModule::Initialize))
        function(instance_, this);
}

Index ExternalLoader::getNumMidiInputPorts()
{
    auto function = entry<external::GetCount>(ExternalModule::GetNumMidiInputPorts);
    return function != nullptr ? function(instance_) : 0;
}

Index ExternalLoader::getNumMidiOutputPorts()
{
    auto function = entry<external::GetCount>(ExternalModule::GetNumMidiOutputPorts);
    return function != nullptr ? function(instance_) : 0;
}

Index ExternalLoader::getNumInputChannels()
{
    auto function = entry<external::GetCount>(ExternalModule::GetNumInputChannels);
    return function != nullptr ? function(instance_) : 0;
}

Index ExternalLoader::getNumOutputChannels()
{
    auto function = entry<external::GetCount>(ExternalModule::GetNumOutputChannels);
    return function != nullptr ? function(instance_) : 0;
}

void ExternalLoader::prepareToProcess(number sampleRate, Index maxBlockSize, bool force)
{
    if (auto function = entry<external::PrepareToProcess>(ExternalModule::PrepareToProcess))
        function(instance_, sampleRate, maxBlockSize, force);
}

void ExternalLoader::process(ConstSampleArray input, Index numInputs, SampleArray output, Index numOutputs,
                             Index frameCount)
{
    // Buffers and counts go to the external unchanged; without a process entry the output buffers
    // are left as the caller gave them.
    if (auto function = entry<external::Process>(ExternalModule::Process))
        function(instance_, input, numInputs, output, numOutputs, frameCount);
}

void ExternalLoader::processMidiEvent(MillisecondTime time, MidiPort port, ConstByteArray data, Index length)
{
    // The MIDI bytes and their length are forwarded as given, with no check of their content.
    if (auto function = entry<external::ProcessMidiEvent>(ExternalModule::ProcessMidiEvent))
        function(instance_, time, port, data, length);
}

void ExternalLoader::processClockEvent(MillisecondTime time, ClockIndex index, bool hasValue, ParameterValue value)
{
    if (auto function = entry<external::ProcessClockEvent>(ExternalModule::ProcessClockEvent))
        function(instance_, time, index, hasValue, value);
}

} // namespace patchrt
