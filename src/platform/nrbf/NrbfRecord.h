/*
 * Gives the byte that opens each record a name, so that code spells out record kinds instead of
 * bare numbers; the values are fixed by the format and cannot be renumbered.
 */
#pragma once

#include <cstdint>

// The record type bytes of the binary format.
struct NrbfRecord {
    static constexpr std::uint8_t SerializedStreamHeader = 0;
    // Carries no names or types of its own: it points to the id of an earlier object whose
    // metadata it reuses.
    static constexpr std::uint8_t ClassWithId = 1;
    static constexpr std::uint8_t SystemClassWithMembers = 2;
    static constexpr std::uint8_t ClassWithMembers = 3;
    static constexpr std::uint8_t SystemClassWithMembersAndTypes = 4;
    static constexpr std::uint8_t ClassWithMembersAndTypes = 5;
    static constexpr std::uint8_t BinaryObjectString = 6;
    static constexpr std::uint8_t BinaryArray = 7;
    static constexpr std::uint8_t MemberPrimitiveTyped = 8;
    static constexpr std::uint8_t MemberReference = 9;
    static constexpr std::uint8_t ObjectNull = 10;
    static constexpr std::uint8_t MessageEnd = 11;
    static constexpr std::uint8_t BinaryLibrary = 12;
    // The run length is one byte here and a 32-bit integer in ObjectNullMultiple.
    static constexpr std::uint8_t ObjectNullMultiple256 = 13;
    static constexpr std::uint8_t ObjectNullMultiple = 14;
    static constexpr std::uint8_t ArraySinglePrimitive = 15;
    static constexpr std::uint8_t ArraySingleObject = 16;
    static constexpr std::uint8_t ArraySingleString = 17;
};
