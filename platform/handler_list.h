// The handler list: handlers kept under an owner key, called newest first, safe to change while
// called.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace quillet {

// Handlers of one event, each under the key of its owner. A pass calls the handlers that were
// there when it began: one removed during the pass (itself or another) is not called any more,
// one added during the pass waits for the next. Passes may nest; the removed entries are dropped
// when the outermost pass ends, also when a handler throws.
template <typename Fn, typename Owner = const void*> class THandlerList {
public:
    THandlerList() = default;
    THandlerList(const THandlerList&) = delete;
    THandlerList& operator=(const THandlerList&) = delete;

    void Add(Owner owner, Fn handler) {
        entries_.push_back({owner, std::make_shared<Fn>(std::move(handler)), false});
    }
    // Removes every handler of the owner; nothing happens for an owner without one.
    void Remove(Owner owner) {
        RemoveWhere([owner](const TEntry& e) { return e.owner == owner; }, false);
    }
    // Removes the owner's oldest handler only.
    void RemoveOldest(Owner owner) {
        RemoveWhere([owner](const TEntry& e) { return e.owner == owner; }, true);
    }
    // Handlers not removed.
    [[nodiscard]] int Count() const {
        return int(std::count_if(entries_.begin(), entries_.end(),
                                 [](const TEntry& e) { return !e.removed; }));
    }
    [[nodiscard]] bool Empty() const { return Count() == 0; }

    // Calls every handler, newest first.
    template <typename... Args> void Call(Args&&... args) const {
        NewestFirst([&](const Fn& fn) {
            fn(args...);
            return false;
        });
    }
    // Calls every handler, newest first, also when one throws: the first failure is raised after
    // the last handler ran, so a lock that every handler takes is released by every handler.
    template <typename... Args> void CallEvery(Args&&... args) const {
        std::exception_ptr failure;
        NewestFirst([&](const Fn& fn) {
            try {
                fn(args...);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
            return false;
        });
        if (failure) std::rethrow_exception(failure);
    }
    // Calls handlers newest first until one returns true; returns whether one did.
    template <typename... Args> bool CallUntilHandled(Args&&... args) const {
        return NewestFirst([&](const Fn& fn) { return bool(fn(args...)); });
    }

    // Hands each handler to visit, newest first, until visit returns true; returns whether it
    // did.
    template <typename Visit> bool NewestFirst(Visit&& visit) const {
        TPass pass(*this);
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (CallEntry(i, visit)) return true;
        return false;
    }
    // The same in the order the handlers were added.
    template <typename Visit> bool OldestFirst(Visit&& visit) const {
        TPass pass(*this);
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (CallEntry(i, visit)) return true;
        return false;
    }

private:
    struct TEntry {
        Owner owner;
        std::shared_ptr<Fn> fn;
        bool removed;
    };

    // Counts a pass for its lifetime and drops the removed entries after the outermost one.
    class TPass {
    public:
        explicit TPass(const THandlerList& list) : list_(list) { ++list_.passes_; }
        ~TPass() {
            if (--list_.passes_ == 0 && list_.removedDuringPass_) {
                std::erase_if(list_.entries_, [](const TEntry& e) { return e.removed; });
                list_.removedDuringPass_ = false;
            }
        }
        TPass(const TPass&) = delete;
        TPass& operator=(const TPass&) = delete;

    private:
        const THandlerList& list_;
    };

    // Entries are only appended or marked during a pass, so index i stays the entry it was.
    template <typename Visit> bool CallEntry(std::size_t i, Visit& visit) const {
        if (entries_[i].removed) return false;
        const std::shared_ptr<Fn> fn = entries_[i].fn; // lives while it runs, whatever it removes
        return visit(static_cast<const Fn&>(*fn));
    }

    template <typename Pred> void RemoveWhere(Pred pred, bool oldestOnly) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            TEntry& e = entries_[i];
            if (e.removed || !pred(e)) continue;
            if (passes_ > 0) {
                e.removed = true;
                removedDuringPass_ = true;
            } else {
                entries_.erase(entries_.begin() + std::ptrdiff_t(i--));
            }
            if (oldestOnly) return;
        }
    }

    mutable std::vector<TEntry> entries_;
    mutable int passes_ = 0;
    mutable bool removedDuringPass_ = false;
};

} // namespace quillet
