#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/engine/engine_link.h"
#include "runtime/events/event_target.h"
#include "runtime/engine/patcher_interface.h"
#include "runtime/lists/string.h"

namespace patchrt {

// An entry point of an external, as its module resolves it.
using ExternalFunction = void (*)();
// Looks an entry point up by name; null when the external has none of that name.
using ExternalSymbolResolver = std::function<ExternalFunction(const char* name)>;

// Stands in for every entry point that an external does not have.
void emptyExternalFunction();

// One named factory of the process-wide registry.
struct ExternalRegistryEntry {
    char name[256];
    void* factory;
};

// The process-wide registry, created on first use; holds the loader factory and the
// console logger from static initialisation on.
std::vector<ExternalRegistryEntry>& externalRegistry();
// Appends an entry; names are cut to the 255 characters the entry holds.
void registerExternal(const char* name, void* factory);

// The function table of one external, shared by every loader of it.
class ExternalModule {
public:
    enum Entry : int {
        CreateExternal,
        DeleteExternal,
        Initialize,
        GetNumMidiInputPorts,
        GetNumMidiOutputPorts,
        GetNumParameters,
        GetParameterName,
        GetParameterId,
        GetParameterInfo,
        GetParameterValue,
        SetParameterValue,
        ConvertToNormalizedParameterValue,
        ConvertFromNormalizedParameterValue,
        ConstrainParameterValue,
        PrepareToProcess,
        Process,
        GetNumInputChannels,
        GetNumOutputChannels,
        ProcessMidiEvent,
        ProcessClockEvent,
        EntryCount
    };
    static const char* const entryNames[EntryCount];

    ExternalModule(const char* name, const char* directory, ExternalSymbolResolver resolver);

    const String& getName() const { return name_; }
    const String& getDirectory() const { return directory_; }
    ExternalFunction entry(Entry which) const { return entries_[which]; }
    bool has(Entry which) const { return entries_[which] != &emptyExternalFunction; }

private:
    String name_;
    String directory_;
    ExternalSymbolResolver resolver_;
    ExternalFunction entries_[EntryCount];
};

// Marks an external as one.
class ExternalBase {
public:
    virtual ~ExternalBase() = default;
};

class ExternalLoader;

// Entry point signatures: every entry takes the instance handle first.
namespace external {
using CreateExternal = void* (*)();
using DeleteExternal = void (*)(void* instance);
using Initialize = void (*)(void* instance, ExternalLoader* loader);
using GetCount = Index (*)(void* instance);
using GetNumParameters = ParameterIndex (*)(void* instance);
using GetParameterText = ConstCharPointer (*)(void* instance, ParameterIndex index);
using GetParameterInfo = void (*)(void* instance, ParameterIndex index, ParameterInfo* info);
using GetParameterValue = ParameterValue (*)(void* instance, ParameterIndex index);
using SetParameterValue = void (*)(void* instance, ParameterIndex index, ParameterValue value, MillisecondTime time);
using ConvertParameterValue = ParameterValue (*)(void* instance, ParameterIndex index, ParameterValue value);
using PrepareToProcess = void (*)(void* instance, number sampleRate, Index maxBlockSize, bool force);
using Process = void (*)(void* instance, ConstSampleArray input, Index numInputs, SampleArray output, Index numOutputs,
                         Index frameCount);
using ProcessMidiEvent = void (*)(void* instance, MillisecondTime time, MidiPort port, ConstByteArray data,
                                  Index length);
using ProcessClockEvent = void (*)(void* instance, MillisecondTime time, ClockIndex index, bool hasValue,
                                   ParameterValue value);
} // namespace external

// Wraps an external so that it can be driven like a patch. An entry point the
// external lacks does nothing and answers 0, "" or null.
class ExternalLoader : public ExternalBase, public ProcessInterface, public EngineLink, public EventTarget {
public:
    // Takes the module of that name from the cache, or binds it (through
    // `resolver`, when one is given) and caches it.
    ExternalLoader(const char* name, const char* directory, ExternalSymbolResolver resolver = nullptr);
    ~ExternalLoader() override;
    ExternalLoader(const ExternalLoader&) = delete;
    ExternalLoader& operator=(const ExternalLoader&) = delete;

    ParameterIndex getNumParameters() override;
    ConstCharPointer getParameterName(ParameterIndex index) override;
    ConstCharPointer getParameterId(ParameterIndex index) override;
    void getParameterInfo(ParameterIndex index, ParameterInfo* info) override;
    ParameterValue getParameterValue(ParameterIndex index) override;
    void setParameterValue(ParameterIndex index, ParameterValue value, MillisecondTime time) override;
    ParameterValue convertToNormalizedParameterValue(ParameterIndex index, ParameterValue value) override;
    ParameterValue convertFromNormalizedParameterValue(ParameterIndex index, ParameterValue normalizedValue) override;
    ParameterValue constrainParameterValue(ParameterIndex index, ParameterValue value) override;
    void initialize() override;
    Index getNumMidiInputPorts() override;
    Index getNumMidiOutputPorts() override;
    Index getNumInputChannels() override;
    Index getNumOutputChannels() override;
    void prepareToProcess(number sampleRate, Index maxBlockSize, bool force) override;
    void process(ConstSampleArray input, Index numInputs, SampleArray output, Index numOutputs,
                 Index frameCount) override;

    void processMidiEvent(MillisecondTime time, MidiPort port, ConstByteArray data, Index length) override;
    void processClockEvent(MillisecondTime time, ClockIndex index, bool hasValue, ParameterValue value) override;

    EngineInterface* getEngine() override { return nullptr; }

    const std::shared_ptr<ExternalModule>& getModule() const { return module_; }
    void* getInstance() const { return instance_; }

private:
    template <typename Function>
    Function entry(ExternalModule::Entry which) const
    {
        return module_->has(which) ? reinterpret_cast<Function>(module_->entry(which)) : nullptr;
    }

    std::shared_ptr<ExternalModule> module_;
    void* instance_ = nullptr;
};

} // namespace patchrt
