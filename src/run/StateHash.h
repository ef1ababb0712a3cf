#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace td {

// 64-bit FNV-1a: a fingerprint of bytes (record checksums, the game data). Not a defence against
// anyone forging a record on purpose; it catches damage and mix-ups.
class Fnv1a {
  public:
    void Add(const void* data, std::size_t size);
    void Add(std::string_view text) { Add(text.data(), text.size()); }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t value() const { return hash_; }
    static std::string Hex(std::uint64_t value);

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// A fingerprint of the game's state: every tower's and creep's position, hit points, shield and
// effects, the resources, the ability energy and perk currency, the life and the wave. Two runs
// that agree on it at every checkpoint play the same game.
std::uint64_t GameStateHash();

}  // namespace td
