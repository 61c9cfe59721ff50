// The scope guard: runs a cleanup when the scope ends, also when an exception passes.
#pragma once

#include <utility>

namespace quillet {

// Holds a cleanup and runs it once on scope exit unless dismissed. The cleanup must not throw:
// it runs while an exception may be on its way out.
template <typename F> class [[nodiscard]] TScopeGuard {
public:
    explicit TScopeGuard(F cleanup) : cleanup_(std::move(cleanup)) {}
    ~TScopeGuard() {
        if (armed_) cleanup_();
    }
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

    // The cleanup will not run.
    void Dismiss() { armed_ = false; }

private:
    F cleanup_;
    bool armed_ = true;
};

template <typename F> TScopeGuard(F) -> TScopeGuard<F>;

} // namespace quillet
