// A set of 64-bit keys that `cnp generate --unique` uses to tell a new CNP
// from one it made before. It is sized once, for the most keys it will
// hold, so that its memory follows the number of CNPs asked for and it
// never grows while they are made.
#pragma once

#include <cstdint>
#include <vector>

namespace cli {

// Open addressing with linear probing in a power-of-two table at most three
// quarters full. A slot holds its key plus one, so that 0 marks it empty.
class KeySet {
public:
    KeySet() = default;
    explicit KeySet(std::uint64_t mostKeys)
    {
        unsigned bits = 4;
        while ((std::uint64_t{1} << bits) < mostKeys + mostKeys / 3 + 1)
            ++bits;
        slots.assign(std::size_t{1} << bits, 0);
        shift = 64 - bits;
    }

    // Adds a key below 2^64 - 1; false when it was there already.
    bool insert(std::uint64_t key)
    {
        const std::uint64_t stored = key + 1;
        const std::size_t mask = slots.size() - 1;
        // Fibonacci hashing: the multiplication spreads keys that differ
        // only in their low digits, as numbers of neighbouring CNPs do.
        std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
        while (slots[slot] != 0) {
            if (slots[slot] == stored)
                return false;
            slot = (slot + 1) & mask;
        }
        slots[slot] = stored;
        return true;
    }

private:
    std::vector<std::uint64_t> slots;
    unsigned shift = 64;
};

}  // namespace cli
