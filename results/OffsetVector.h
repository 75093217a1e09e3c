#pragma once
// A vector indexed from a lower to an upper bound (both included), so that formulas can
// keep the occasion numbers they are written with.
#include <cassert>
#include <utility>
#include <vector>

template <typename T> class OffsetVector {
public:
    // upper - lower + 1 elements, each a copy of fill; none when upper < lower.
    OffsetVector(int lower, int upper, const T& fill = T())
        : lower_(lower), upper_(upper),
          elements_(new std::vector<T>(upper >= lower ? std::size_t(upper - lower) + 1 : 0, fill)),
          owner_(true) {}
    // Indexes the given elements from lower on; deletes them at the end only when owner.
    OffsetVector(int lower, std::vector<T>* elements, bool owner)
        : lower_(lower), upper_(lower + static_cast<int>(elements->size()) - 1),
          elements_(elements), owner_(owner) {}
    // A copy always owns its elements.
    OffsetVector(const OffsetVector& other)
        : lower_(other.lower_), upper_(other.upper_),
          elements_(new std::vector<T>(*other.elements_)), owner_(true) {}
    OffsetVector& operator=(const OffsetVector& other) {
        OffsetVector copy(other);
        swap(copy);
        return *this;
    }
    ~OffsetVector() {
        if (owner_)
            delete elements_;
    }

    int lower() const { return lower_; }
    int upper() const { return upper_; }
    int size() const { return upper_ - lower_ + 1; }

    T& operator()(int i) {
        assert(i >= lower_ && i <= upper_);
        return (*elements_)[static_cast<std::size_t>(i - lower_)];
    }
    const T& operator()(int i) const {
        assert(i >= lower_ && i <= upper_);
        return (*elements_)[static_cast<std::size_t>(i - lower_)];
    }

    void swap(OffsetVector& other) {
        std::swap(lower_, other.lower_);
        std::swap(upper_, other.upper_);
        std::swap(elements_, other.elements_);
        std::swap(owner_, other.owner_);
    }

private:
    int lower_;
    int upper_;
    std::vector<T>* elements_;
    bool owner_;
};
