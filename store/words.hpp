// 1-based views of word arrays.
//
// The rules of the bulk file count words from 1: BUDIR(k + 3), A(LRECL - 1 .. L).
// A Words view wraps an array once so that the code can say budir(k + 3) exactly
// as the rule does.  The view's size is the bound that every access is checked
// against; in debug builds an access outside it aborts.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace vanto {

template <class T>
class Words {
public:
    Words() = default;
    Words(T* first, std::int64_t count) : p_(first), n_(count) {}
    template <std::size_t N>
    Words(std::array<std::remove_const_t<T>, N>& a) : p_(a.data()), n_(N) {}
    template <std::size_t N>
    Words(const std::array<std::remove_const_t<T>, N>& a) requires std::is_const_v<T>
        : p_(a.data()), n_(N) {}
    Words(std::vector<std::remove_const_t<T>>& v)
        : p_(v.data()), n_(static_cast<std::int64_t>(v.size())) {}
    Words(const std::vector<std::remove_const_t<T>>& v) requires std::is_const_v<T>
        : p_(v.data()), n_(static_cast<std::int64_t>(v.size())) {}
    Words(std::span<T> s) : p_(s.data()), n_(static_cast<std::int64_t>(s.size())) {}
    // A view of mutable words is also a view of constant ones.
    operator Words<const T>() const requires(!std::is_const_v<T>) { return {p_, n_}; }

    // Word i, counting from 1.
    T& operator()(std::int64_t i) const {
        assert(i >= 1 && i <= n_);
        return p_[i - 1];
    }
    std::int64_t size() const { return n_; }
    bool holds(std::int64_t i) const { return i >= 1 && i <= n_; }

    // The words from i on, as the rules pass "A(i)" to a routine: from(i)(1) is word i.
    Words from(std::int64_t i) const {
        assert(i >= 1 && i <= n_ + 1);
        return {p_ + (i - 1), n_ - (i - 1)};
    }
    // Words i .. j.
    Words range(std::int64_t i, std::int64_t j) const {
        assert(i >= 1 && j >= i - 1 && j <= n_);
        return {p_ + (i - 1), j - i + 1};
    }
    T* data() const { return p_; }
    T* begin() const { return p_; }
    T* end() const { return p_ + n_; }

private:
    T* p_ = nullptr;
    std::int64_t n_ = 0;
};

using WordSpan = Words<std::int32_t>;
using ConstWords = Words<const std::int32_t>;

}  // namespace vanto
