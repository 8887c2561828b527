// Objects that the areas keep in the application without the ground knowing
// their types: at most one object of each type, made value-initialised at its
// first use and kept for the life of the holder. An area defines the type (a
// cache of what it read, a table of its own hooks) in its own folder and
// reaches the object through `get<T>()`.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace velmora {

class Slots {
public:
    Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    Slots(Slots&&) = default;
    Slots& operator=(Slots&&) = default;

    // The object of type T, made at the first call.
    template <class T>
    T& get() {
        const std::size_t i = index_of<T>();
        if (i >= slots_.size()) slots_.resize(i + 1);
        std::shared_ptr<void>& slot = slots_[i];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // The object of type T, or null when none was made yet.
    template <class T>
    const T* find() const {
        const std::size_t i = index_of<T>();
        return i < slots_.size() ? static_cast<const T*>(slots_[i].get()) : nullptr;
    }

private:
    // A number per type, counted from 0 in the order the types are first asked for.
    static std::size_t next_index();
    template <class T>
    static std::size_t index_of() {
        static const std::size_t index = next_index();
        return index;
    }

    std::vector<std::shared_ptr<void>> slots_;
};

}  // namespace velmora
