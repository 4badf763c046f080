#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/LargeBuffer.h"

namespace zelkor {

// A fixed number of values that a sort makes and drops. Large ones lie in huge pages where
// the system allows them, since every small page of fresh memory costs a fault when first
// written; smaller ones come from the heap, which hands out freed memory again.
template <class T>
class ScratchArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ScratchArray(std::size_t size) : size_(size) {
        constexpr std::size_t kHugeFrom = std::size_t(16) << 20;
        if (size * sizeof(T) >= kHugeFrom) {
            large_ = LargeBuffer(size * sizeof(T));
            data_ = reinterpret_cast<T*>(large_.data());
        } else {
            small_.reset(new T[size]);
            data_ = small_.get();
        }
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }

private:
    std::size_t size_;
    T* data_ = nullptr;
    LargeBuffer large_;
    std::unique_ptr<T[]> small_;
};

// Makes room for `size` values in huge pages where the system allows them, for a vector about
// to be filled with millions; a vector that has the room already keeps it as it is.
template <class T>
void reserveInHugePages(std::vector<T>& values, std::size_t size) {
    if (size <= values.capacity())
        return;
    values.reserve(size);
    preferHugePages(values.data(), size * sizeof(T));
}

}  // namespace zelkor
