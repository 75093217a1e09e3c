/*
 * Owns a flat heap array of rows times columns cells and copies it deeply. Assignment builds a
 * full copy first and swaps it in, so an exception during the copy leaves the target unchanged.
 */
#pragma once
// A rows-by-columns array of cells in row-major order: cell (a, b) at a * cols + b. There is
// no array at all when rows or cols is 0.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>

template <typename T> class Matrix {
public:
    Matrix(int rows, int cols, const T& fill = T())
        : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)), cells_(allocate(count())) {
        std::fill(cells_.get(), cells_.get() + count(), fill);
    }
    Matrix(const Matrix& other)
        : rows_(other.rows_), cols_(other.cols_), cells_(allocate(count())) {
        std::copy(other.cells_.get(), other.cells_.get() + count(), cells_.get());
    }
    Matrix& operator=(const Matrix& other) {
        Matrix copy(other);
        swap(copy);
        return *this;
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    T& operator()(int a, int b) {
        assert(a >= 0 && a < rows_ && b >= 0 && b < cols_);
        // The indexes are widened to size_t before multiplying, so the offset cannot overflow int;
        // cell (2, 1) of a 3-column matrix is at 7.
        return cells_[std::size_t(a) * std::size_t(cols_) + std::size_t(b)];
    }
    const T& operator()(int a, int b) const {
        assert(a >= 0 && a < rows_ && b >= 0 && b < cols_);
        return cells_[std::size_t(a) * std::size_t(cols_) + std::size_t(b)];
    }

    void swap(Matrix& other) {
        std::swap(rows_, other.rows_);
        std::swap(cols_, other.cols_);
        std::swap(cells_, other.cells_);
    }

private:
    std::size_t count() const { return std::size_t(rows_) * std::size_t(cols_); }
    static std::unique_ptr<T[]> allocate(std::size_t n) {
        // Nothing is allocated for n of 0; the fill and the copy then span an empty range.
        return n > 0 ? std::unique_ptr<T[]>(new T[n]) : nullptr;
    }

    int rows_;
    int cols_;
    std::unique_ptr<T[]> cells_;
};
