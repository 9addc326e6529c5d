#pragma once

#include "runtime/engine/engine_link.h"
#include "runtime/events/event_target.h"
#include "runtime/engine/patcher_interface.h"

namespace patchrt {

class EngineInterface;

// Common base of every patch object: the patcher interface together with its
// event view, its engine link and the probing hook, with the runtime's
// shared defaults.
class PatcherInterfaceImpl : public PatcherInterface,
                             public PatcherEventTarget,
                             public EngineLink,
                             public ProbingInterface {
public:
    ~PatcherInterfaceImpl() override = default;

    void destroy() override { delete this; }
    void reservedHook() override {}
    void handOverState(PatcherStateInterface& /*state*/) override {}
    void initializeWithState(PatcherStateInterface& /*state*/) override { initialize(); }

    ParameterValue getParameterValueOf(void* /*ignored*/, ParameterIndex index) override
    {
        return getParameterValue(index);
    }
    void setParameterValueOf(void* /*ignored*/, ParameterIndex index, ParameterValue value,
                             MillisecondTime time) override
    {
        setParameterValue(index, value, time);
    }

    void processNormalizedParameterEvent(ParameterIndex index, ParameterValue normalizedValue,
                                         MillisecondTime time) override
    {
        setParameterValueNormalized(index, normalizedValue, time);
    }
    void processParameterEvent(ParameterIndex index, ParameterValue value, MillisecondTime time) override
    {
        setParameterValue(index, value, time);
    }

    EngineInterface* getEngine() override { return engine_; }
    void* getProbingChannels() override { return nullptr; }

    // Installation stores the engine and clears the second link field; events
    // that the engine addresses to the patch as a whole carry that field.
    void setEngineAndPatcher(EngineInterface* engine, PatcherEventTarget* patcher)
    {
        engine_ = engine;
        patcherLink_ = patcher;
    }
    PatcherEventTarget* getPatcherEventTarget() const { return patcherLink_; }

private:
    EngineInterface* engine_ = nullptr;
    PatcherEventTarget* patcherLink_ = nullptr;
};

} // namespace patchrt
