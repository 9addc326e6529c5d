#pragma once

#include "runtime/events/event_variant.h"

#include <vector>

// The listeners that hear the patch's message events. Message thread only. A broadcast calls the
// listener added last first; a listener removed during a broadcast is not called again, one added
// during it is first called at the next broadcast, and clearing the list (or destroying it) stops
// a broadcast in progress. Adding a listener twice keeps one entry; null is ignored.
template <typename Listener>
class PatchMessageListenerList {
public:
    PatchMessageListenerList() = default;
    ~PatchMessageListenerList() { clear(); }
    PatchMessageListenerList(const PatchMessageListenerList&) = delete;
    PatchMessageListenerList& operator=(const PatchMessageListenerList&) = delete;

    void add(Listener* listener)
    {
        if (listener != nullptr && !contains(listener))
            listeners.push_back(listener);
    }

    void remove(Listener* listener)
    {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (*it == listener) {
                listeners.erase(it);
                return;
            }
        }
    }

    void clear()
    {
        listeners.clear();
        if (broadcastAlive != nullptr)
            *broadcastAlive = false;
    }

    bool contains(Listener* listener) const
    {
        for (auto* l : listeners)
            if (l == listener)
                return true;
        return false;
    }

    int size() const { return (int)listeners.size(); }

    void broadcast(const patchrt::MessageEvent& event)
    {
        // The snapshot fixes who may be called; each is checked against the live list just
        // before its call, so a removal made by an earlier listener is respected.
        const auto snapshot = listeners;
        bool alive = true;
        auto* const outerAlive = broadcastAlive;
        broadcastAlive = &alive;

        for (auto it = snapshot.rbegin(); it != snapshot.rend() && alive; ++it)
            if (contains(*it))
                (*it)->handlePatchMessage(event);

        if (alive)
            broadcastAlive = outerAlive;
        else if (outerAlive != nullptr)
            *outerAlive = false;
    }

private:
    std::vector<Listener*> listeners;
    // Set while a broadcast runs; cleared through it when the list is cleared or destroyed.
    bool* broadcastAlive = nullptr;
};
