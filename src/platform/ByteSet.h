#pragma once
// A set of up to eight enumerators held in one byte, bit i for the enumerator of ordinal i: the
// form in which option sets are stored in files and passed between units.

#include <cstdint>
#include <initializer_list>

template <typename Enum, int Count>
class TByteSet {
  static_assert(Count > 0 && Count <= 8, "a byte set holds at most eight members");

public:
  static constexpr std::uint8_t kMask = static_cast<std::uint8_t>((1u << Count) - 1u);

  constexpr TByteSet() = default;
  constexpr TByteSet(std::initializer_list<Enum> aMembers) {
    for (const auto m : aMembers) Include(m);
  }
  // Bits beyond the set's members are ignored.
  static constexpr TByteSet FromByte(std::uint8_t aBits) {
    TByteSet s;
    s.FBits = static_cast<std::uint8_t>(aBits & kMask);
    return s;
  }
  constexpr std::uint8_t ToByte() const { return FBits; }
  constexpr bool Contains(Enum aMember) const { return (FBits >> Bit(aMember)) & 1u; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr void Include(Enum aMember) { FBits = static_cast<std::uint8_t>(FBits | (1u << Bit(aMember))); }
  constexpr void Exclude(Enum aMember) { FBits = static_cast<std::uint8_t>(FBits & ~(1u << Bit(aMember))); }
  constexpr void Set(Enum aMember, bool aOn) { aOn ? Include(aMember) : Exclude(aMember); }
  friend constexpr bool operator==(TByteSet, TByteSet) = default;

private:
  static constexpr unsigned Bit(Enum aMember) { return static_cast<unsigned>(aMember); }
  std::uint8_t FBits = 0;
};
