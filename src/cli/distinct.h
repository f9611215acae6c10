// What `cnp generate --unique` keeps to make no CNP twice: a set of the
// numbers of the CNPs made so far, or a shuffle of the numbers of all
// possible CNPs. Both are sized once, from the number of CNPs asked for, so
// that their memory follows it and never grows while the CNPs are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace cli {

// 64-bit words, all 0 at first. They are mapped straight from the system,
// which hands them out zeroed page by page as they are touched, in huge
// pages where it can: ten million CNPs take 128 MiB, and with 4 KiB pages
// the page faults and TLB misses of random accesses cost more than the rest
// of the run (bench/distinct_bench.cpp measures a std::vector beside it).
class MappedWords {
public:
    MappedWords() = default;
    explicit MappedWords(std::size_t count) : count(count)
    {
        void* const mapped =
            mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        madvise(mapped, bytes(), MADV_HUGEPAGE);
        words = static_cast<std::uint64_t*>(mapped);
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
    std::size_t size() const { return count; }
    // Starts reading a word that will be needed soon, so that the reads of
    // several overlap instead of waiting one by one.
    void prefetch(std::size_t i) const { __builtin_prefetch(&words[i], 1); }

private:
    std::size_t bytes() const { return count * sizeof(std::uint64_t); }
    void swap(MappedWords& other) noexcept
    {
        std::swap(words, other.words);
        std::swap(count, other.count);
    }

    std::uint64_t* words = nullptr;
    std::size_t count = 0;
};

// A set of 64-bit keys: open addressing with linear probing in a
// power-of-two table at most three quarters full. A slot holds its key plus
// one, so that 0 marks it empty.
class KeySet {
public:
    KeySet() = default;
    explicit KeySet(std::uint64_t mostKeys)
        : shift(64 - tableBits(mostKeys)), slots(std::size_t{1} << (64 - shift))
    {
    }

    void prefetch(std::uint64_t key) const { slots.prefetch(slotOf(key)); }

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

private:
    static unsigned tableBits(std::uint64_t mostKeys)
    {
        unsigned bits = 4;
        while ((std::uint64_t{1} << bits) < mostKeys + mostKeys / 3 + 1)
            ++bits;
        return bits;
    }
    // Fibonacci hashing: the multiplication spreads keys that differ only
    // in their low digits, as the numbers of neighbouring CNPs do.
    std::size_t slotOf(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
    }

    unsigned shift = 64;
    MappedWords slots;
};

// The numbers 0 to count - 1, taken one at a time in a random order: a
// Fisher-Yates shuffle done one step per number taken. A word still 0
// stands for its own position, so nothing is written before the first
// step; a moved number is kept plus one.
class NumberShuffle {
public:
    NumberShuffle() = default;
    explicit NumberShuffle(std::uint64_t count) : numbers(count) {}

    std::uint64_t left() const { return numbers.size() - taken; }

    // Where the step that is `later` steps away reads when it is given
    // `offset`, so that it can be fetched ahead.
    void prefetch(std::uint64_t later, std::uint64_t offset) const
    {
        numbers.prefetch(taken + later + offset);
    }

    // The next number: the one `offset` places on among those left, which
    // the first of those left takes the place of.
    std::uint64_t take(std::uint64_t offset)
    {
        const std::uint64_t chosen = at(taken + offset);
        numbers[taken + offset] = at(taken) + 1;
        ++taken;
        return chosen;
    }

private:
    std::uint64_t at(std::uint64_t position)
    {
        return numbers[position] == 0 ? position : numbers[position] - 1;
    }

    MappedWords numbers;
    std::uint64_t taken = 0;
};

}  // namespace cli
