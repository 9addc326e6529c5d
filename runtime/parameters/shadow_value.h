#pragma once

#include <atomic>

namespace patchrt {

// The host side's copy of one parameter value, for interfaces used by one thread.
class ShadowValue {
public:
    ShadowValue(double value = 0.0) : value_(value) {}
    double load() const { return value_; }
    void store(double value) { value_ = value; }

private:
    double value_;
};

// A shadow copy written by the audio thread and by host threads alike: writes are
// sequentially consistent exchanges, reads one 64-bit load, so no reader ever sees
// half of a value.
class AtomicShadowValue {
public:
    AtomicShadowValue(double value = 0.0) : value_(value) {}
    AtomicShadowValue(const AtomicShadowValue& other) : value_(other.load()) {}
    AtomicShadowValue& operator=(const AtomicShadowValue& other)
    {
        store(other.load());
        return *this;
    }

    double load() const { return value_.load(std::memory_order_relaxed); }
    void store(double value) { value_.exchange(value, std::memory_order_seq_cst); }

private:
    static_assert(std::atomic<double>::is_always_lock_free, "shadow values must not take a lock");
    std::atomic<double> value_;
};

} // namespace patchrt
