#pragma once
// A vector indexed from a lower to an upper bound (both included), so that formulas can
// keep the occasion numbers they are written with.
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

template <typename T> class OffsetVector {
public:
    // upper - lower + 1 elements, each a copy of fill; none when upper < lower.
    OffsetVector(int lower, int upper, const T& fill = T())
        : lower_(lower), upper_(upper),
          elements_(upper >= lower ? std::size_t(upper - lower) + 1 : 0, fill) {}

    int lower() const { return lower_; }
    int upper() const { return upper_; }
    int size() const { return upper_ - lower_ + 1; }

    T& operator()(int i) {
        assert(i >= lower_ && i <= upper_);
        return elements_[static_cast<std::size_t>(i - lower_)];
    }
    const T& operator()(int i) const {
        assert(i >= lower_ && i <= upper_);
        return elements_[static_cast<std::size_t>(i - lower_)];
    }

    void swap(OffsetVector& other) {
        std::swap(lower_, other.lower_);
        std::swap(upper_, other.upper_);
        elements_.swap(other.elements_);
    }

private:
    int lower_;
    int upper_;
    std::vector<T> elements_;
};
