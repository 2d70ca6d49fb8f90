// Random sequences of stores into one bulk file, against a model held in
// memory: key -> the words of a plain record, or the points of a series.  A
// plain store replaces the record; a series store replaces the old points from
// its first time to its last (the last stored, when a reversal cut it short
// below that).  After every store each key reads back whole with BUGET as the
// model says and the directory holds the model's keys in key order; every
// twentieth store the file also passes the structural check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "store/bucom.hpp"
#include "store/record_read.hpp"
#include "store/record_store.hpp"
#include "tests/support/bulk_checker.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto {
namespace {

using testing::WordVec;

using Points = std::map<std::int32_t, std::int32_t>;  // time -> value
using Record = std::variant<WordVec, Points>;

struct Key {
    std::string name;
    std::int32_t ibr;
    bool operator<(const Key& o) const {
        return compare_keys(name_of(name.c_str()), ibr, name_of(o.name.c_str()), o.ibr) < 0;
    }
};

class StoreProperty : public testing::StoreFile {
protected:
    std::uint32_t draw(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

    Key any_key() {
        static const char* names[] = {"A", "B", "KEY1", "KEY2", "\xC0Z", "ZZZZZZZZ"};
        static const std::int32_t ibrs[] = {-2147483647 - 1, 0, 5};
        return {names[draw(6)], ibrs[draw(3)]};
    }

    void store_plain(const Key& k) {
        static const std::int32_t codes[] = {0, 1, 7, 200, 55};
        static const std::int32_t lengths[] = {1, 2, 737, 738, 739, 1478, 1479};
        const std::int32_t code = codes[draw(5)];
        const std::int32_t L = draw(2) ? lengths[draw(7)] : 1 + static_cast<std::int32_t>(draw(1600));
        WordVec a(static_cast<std::size_t>(std::max(L, PLAIN_DATA_IN_FIRST)));
        for (auto& w : a) w = static_cast<std::int32_t>(rng_());
        a[0] = L;
        if (code == 1) a[1] = L;  // below 4096: the length itself
        ASSERT_EQ(store(k.name.c_str(), k.ibr, code, a), -1);
        model_[k] = WordVec(a.begin(), a.begin() + L);
    }

    void store_series(const Key& k) {
        static const std::int32_t codes[] = {101, 24, 62, 100, 108, 103};
        const std::int32_t code = codes[draw(6)];
        const std::int32_t S = point_stride(code);
        const std::int32_t n = 1 + static_cast<std::int32_t>(draw(draw(4) == 0 ? 800 : 40));
        const std::int32_t reversal = draw(8) == 0 && n > 1 ? 1 + static_cast<std::int32_t>(draw(n - 1)) : -1;
        WordVec a{TS_HEADER_WORDS + S * n, 0, 0, 0, 0, 0, series_type(code)};
        Points taken;
        std::int32_t t = static_cast<std::int32_t>(draw(30000));
        for (std::int32_t j = 0; j < n; ++j) {
            if (j == reversal)
                t -= static_cast<std::int32_t>(draw(50));  // not above the time before it
            else if (j > 0)
                t += 1 + static_cast<std::int32_t>(draw(30));
            const std::int32_t v = static_cast<std::int32_t>(rng_());
            a.insert(a.end(), {t, v});
            if (S == 3) a.push_back(-9);
            if (reversal < 0 || j < reversal) taken[t] = v;
        }
        ASSERT_EQ(store(k.name.c_str(), k.ibr, code, a), -1);
        console();

        Points& p = std::holds_alternative<Points>(model_[k]) ? std::get<Points>(model_[k])
                                                                : model_[k].emplace<Points>();
        const std::int32_t F = taken.begin()->first;
        const std::int32_t Z = std::max(a[static_cast<std::size_t>(a.size() - S)], taken.rbegin()->first);
        p.erase(p.lower_bound(F), p.upper_bound(Z));
        p.insert(taken.begin(), taken.end());
    }

    void expect_model(bool check_file) {
        std::vector<testing::Entry> expected;
        for (const auto& [k, r] : model_) expected.push_back({k.name, k.ibr, 0});
        std::vector<testing::Entry> got = entries();
        for (auto& e : got) e.iad = 0;
        ASSERT_EQ(got, expected) << "the directory holds the model's keys in key order";
        if (check_file) {
            EXPECT_EQ(testing::check_bulk_file("BULK"), std::vector<std::string>{});
        }

        for (const auto& [k, r] : model_) {
            SCOPED_TRACE(k.name + " " + std::to_string(k.ibr));
            const Name nm = name_of(k.name.c_str());
            if (const WordVec* words = std::get_if<WordVec>(&r)) {
                WordVec a(std::max(words->size(), std::size_t{PLAIN_DATA_IN_FIRST}));
                BUGET(nm, k.ibr, 0, 0, nm, 7, 0, a);
                a.resize(words->size());
                EXPECT_EQ(a, *words);
            } else {
                const Points& p = std::get<Points>(r);
                WordVec a(TS_HEADER_WORDS + 2 * p.size());
                BUGET(nm, k.ibr, 0, 99999999, nm, 101, 1, a);
                Points read;
                for (std::int32_t w = TS_FIRST_POINT; w < a[0]; w += 2)
                    read[a[static_cast<std::size_t>(w - 1)]] = a[static_cast<std::size_t>(w)];
                EXPECT_EQ(a[0], static_cast<std::int32_t>(TS_HEADER_WORDS + 2 * p.size()));
                EXPECT_EQ(read, p);
            }
        }
    }

    std::mt19937 rng_;
    std::map<Key, Record> model_;
};

TEST_F(StoreProperty, RandomStoresReadBackAsTheModelSays) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        rng_.seed(seed);
        model_.clear();
        open_bulk(testing::bulk({.capacity = 100000}));
        for (int step = 0; step < 100; ++step) {
            const Key k = any_key();
            const auto it = model_.find(k);
            const bool plain_now = it != model_.end() && std::holds_alternative<WordVec>(it->second);
            // A series stored over a plain record is refused (its own test);
            // a plain record may replace a series.
            if (plain_now || draw(2) == 0)
                store_plain(k);
            else
                store_series(k);
            if (HasFatalFailure()) return;
            expect_model(/*check_file=*/step % 20 == 19);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace vanto
