// What a unique cnp::Generator keeps to make no CNP twice: the numbers of
// the CNPs made so far, while at most half of the possible CNPs are made,
// and then a shuffle of the numbers of those not made yet. The numbers made
// are kept in a set sized for the CNPs asked for, so that its memory
// follows them and grows when more are asked for, or, where that takes
// less memory, as a mark for each possible number.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace cnp {

// 64-bit words, all 0 at first, in plain memory: the path that is always
// there, and the peer the mapped words are measured against.
class PlainWords {
public:
    PlainWords() = default;
    explicit PlainWords(std::size_t count) : words(count, 0) {}

    std::uint64_t& operator[](std::size_t i) { return words[i]; }
    std::uint64_t operator[](std::size_t i) const { return words[i]; }
    std::size_t size() const { return words.size(); }
    void prefetch(std::size_t i) const { __builtin_prefetch(&words[i], 1); }

private:
    std::vector<std::uint64_t> words;
};

// 64-bit words, all 0 at first. They are mapped straight from the system,
// which hands them out zeroed page by page as they are touched, in huge
// pages where it can: ten million CNPs take 128 MiB, and with 4 KiB pages
// the page faults and TLB misses of random accesses cost more than the rest
// of the run (bench/distinct_bench.cpp measures PlainWords beside it).
class MappedWords {
public:
    MappedWords() = default;
    explicit MappedWords(std::size_t count) : count(count) { map(); }
    MappedWords(const MappedWords& other) : count(other.count)
    {
        map();
        if (count != 0)
            std::memcpy(words, other.words, bytes());
    }
    MappedWords& operator=(const MappedWords& other)
    {
        MappedWords copy(other);
        swap(copy);
        return *this;
    }
    MappedWords(MappedWords&& other) noexcept { swap(other); }
    MappedWords& operator=(MappedWords&& other) noexcept
    {
        swap(other);
        return *this;
    }
    ~MappedWords()
    {
        if (words != nullptr)
            munmap(words, bytes());
    }

    std::uint64_t& operator[](std::size_t i) { return words[i]; }
    std::uint64_t operator[](std::size_t i) const { return words[i]; }
    std::size_t size() const { return count; }
    // Starts reading a word that will be needed soon, so that the reads of
    // several overlap instead of waiting one by one.
    void prefetch(std::size_t i) const { __builtin_prefetch(&words[i], 1); }

private:
    void map()
    {
        if (count == 0)
            return;
        void* const mapped =
            mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        madvise(mapped, bytes(), MADV_HUGEPAGE);
        words = static_cast<std::uint64_t*>(mapped);
    }
    std::size_t bytes() const { return count * sizeof(std::uint64_t); }
    void swap(MappedWords& other) noexcept
    {
        std::swap(words, other.words);
        std::swap(count, other.count);
    }

    std::uint64_t* words = nullptr;
    std::size_t count = 0;
};

// Where the program keeps its words: mapped with huge pages on Linux, plain
// memory elsewhere.
#if defined(MADV_HUGEPAGE)
using Words = MappedWords;
#else
using Words = PlainWords;
#endif

// A set of 64-bit keys: open addressing with linear probing in a
// power-of-two table at most three quarters full. A slot holds its key plus
// one, so that 0 marks it empty.
template <typename Slots = Words>
class KeySet {
public:
    KeySet() = default;
    explicit KeySet(std::uint64_t mostKeys)
        : bits(tableBits(mostKeys)), slots(std::size_t{1} << bits)
    {
    }

    // The memory a set for that many keys maps.
    static std::uint64_t bytesFor(std::uint64_t mostKeys)
    {
        return (std::uint64_t{1} << tableBits(mostKeys)) * sizeof(std::uint64_t);
    }
    std::uint64_t bytes() const { return slots.size() * sizeof(std::uint64_t); }

    // The most keys the set holds before it must grow: those a set made for
    // them would hold in a table of this size.
    std::uint64_t capacity() const
    {
        if (slots.size() == 0)
            return 0;
        std::uint64_t keys = (slots.size() - 1) / 4 * 3;
        while (tableBits(keys + 1) == bits)
            ++keys;
        return keys;
    }

    bool contains(std::uint64_t key) const
    {
        const std::uint64_t stored = key + 1;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = slotOf(key); slots[slot] != 0; slot = (slot + 1) & mask) {
            if (slots[slot] == stored)
                return true;
        }
        return false;
    }

    // Calls visit(key) for every key, in the order of their slots.
    template <typename Visit>
    void forEachKey(Visit&& visit) const
    {
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            if (slots[slot] != 0)
                visit(slots[slot] - 1);
        }
    }

    // Adds a key below 2^64 - 1; false when it was there already.
    bool insert(std::uint64_t key)
    {
        const std::uint64_t stored = key + 1;
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = slotOf(key);
        while (slots[slot] != 0) {
            if (slots[slot] == stored)
                return false;
            slot = (slot + 1) & mask;
        }
        slots[slot] = stored;
        return true;
    }

    // Inserts keys[0..count-1] as one insert() each in their order would,
    // and sets added[i] to what insert(keys[i]) would have returned. The
    // keys go in in the order of their slots instead, so that the table is
    // walked from one end to the other, a page at a time, with the slots of
    // the next keys read ahead: in random order every key costs a trip to
    // memory that waits for the one before (bench/distinct_bench.cpp
    // measures both).
    void insertAll(const std::uint64_t* keys, std::size_t count, std::uint8_t* added)
    {
        sortBySlot(keys, count);
        constexpr std::size_t readAhead = 8;
        for (std::size_t j = 0; j < count; ++j) {
            if (j + readAhead < count)
                slots.prefetch(slotOf(keys[bySlot[j + readAhead]]));
            const std::uint32_t i = bySlot[j];
            added[i] = insert(keys[i]);
        }
    }

private:
    static unsigned tableBits(std::uint64_t mostKeys)
    {
        unsigned tableBits = 4;
        while ((std::uint64_t{1} << tableBits) < mostKeys + mostKeys / 3 + 1)
            ++tableBits;
        return tableBits;
    }
    // Fibonacci hashing: the multiplication spreads keys that differ only
    // in their low digits, as the numbers of neighbouring CNPs do.
    std::size_t slotOf(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - bits));
    }

    // Indexes of the keys by the region of the table their slot is in, 256
    // regions in table order; keys of one region keep their order, so that
    // of equal keys the first is inserted first.
    void sortBySlot(const std::uint64_t* keys, std::size_t count)
    {
        constexpr unsigned regionBits = 8;
        const unsigned regionShift = bits > regionBits ? bits - regionBits : 0;
        std::array<std::uint32_t, (1u << regionBits) + 1> starts{};
        for (std::size_t i = 0; i < count; ++i)
            ++starts[(slotOf(keys[i]) >> regionShift) + 1];
        for (std::size_t region = 1; region < starts.size(); ++region)
            starts[region] += starts[region - 1];
        bySlot.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            bySlot[starts[slotOf(keys[i]) >> regionShift]++] = static_cast<std::uint32_t>(i);
    }

    unsigned bits = 4;
    Slots slots;
    std::vector<std::uint32_t> bySlot;
};

// A mark for each of the numbers 0 to count - 1, all clear at first: one
// bit each, what a set of the numbers made takes once they are more than
// one in about 170 of the possible ones.
class NumberMarks {
public:
    NumberMarks() = default;
    explicit NumberMarks(std::uint64_t count) : words(static_cast<std::size_t>((count + 63) / 64)) {}

    static std::uint64_t bytesFor(std::uint64_t count) { return (count + 63) / 64 * sizeof(std::uint64_t); }
    bool empty() const { return words.empty(); }

    bool marked(std::uint64_t number) const { return words[number / 64] >> (number % 64) & 1; }
    // Marks the number; false when it was marked already.
    bool mark(std::uint64_t number)
    {
        std::uint64_t& word = words[number / 64];
        const std::uint64_t bit = std::uint64_t{1} << (number % 64);
        const bool added = (word & bit) == 0;
        word |= bit;
        return added;
    }

private:
    std::vector<std::uint64_t> words;
};

// The numbers 0 to count - 1, taken one at a time in a random order: a
// Fisher-Yates shuffle done one step per number taken. A word still 0
// stands for its own position, so nothing is written before the first
// step; a moved number is kept plus one.
template <typename Numbers = Words>
class NumberShuffle {
public:
    NumberShuffle() = default;
    explicit NumberShuffle(std::uint64_t count) : numbers(count) {}

    static std::uint64_t bytesFor(std::uint64_t count) { return count * sizeof(std::uint64_t); }

    std::uint64_t left() const { return numbers.size() - taken; }

    // Puts `number` at a position not taken yet, in place of the position's
    // own number: a shuffle of other numbers than 0 to count - 1.
    void put(std::uint64_t position, std::uint64_t number) { numbers[position] = number + 1; }

    // The next number: the one `offset` places on among those left, which
    // the first of those left takes the place of.
    std::uint64_t take(std::uint64_t offset)
    {
        const std::uint64_t chosen = at(taken + offset);
        numbers[taken + offset] = at(taken) + 1;
        ++taken;
        return chosen;
    }

    // The next `count` numbers into chosen[], as take(offsets[i]) for each
    // in turn would give them. The words that those steps read are fetched
    // first, so that the reads overlap instead of waiting one by one
    // (bench/distinct_bench.cpp measures both).
    void takeAll(const std::uint64_t* offsets, std::size_t count, std::uint64_t* chosen)
    {
        for (std::size_t i = 0; i < count; ++i)
            numbers.prefetch(taken + i + offsets[i]);
        for (std::size_t i = 0; i < count; ++i)
            chosen[i] = take(offsets[i]);
    }

private:
    std::uint64_t at(std::uint64_t position)
    {
        return numbers[position] == 0 ? position : numbers[position] - 1;
    }

    Numbers numbers;
    std::uint64_t taken = 0;
};

}  // namespace cnp
