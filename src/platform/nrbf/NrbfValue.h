#pragma once

#include "platform/nrbf/NrbfDateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The in-memory model of one [MS-NRBF] object graph: class objects with their ordered, typed
// members, arrays, strings, primitives and null. An object or array reachable twice is one shared
// node; the writer stores it once and refers to it.

enum class NrbfPrimitive : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// A member's or an array element's declared type.
struct NrbfType {
    NrbfBinaryType _binary = NrbfBinaryType::Object;
    NrbfPrimitive _primitive = NrbfPrimitive::Int32; // Primitive and PrimitiveArray only
    std::string _className; // SystemClass and Class only
    std::string _library; // Class only

    static NrbfType Primitive(NrbfPrimitive primitive) { return { NrbfBinaryType::Primitive, primitive, {}, {} }; }
    static NrbfType String() { return { NrbfBinaryType::String, NrbfPrimitive::Int32, {}, {} }; }
    static NrbfType Object() { return { NrbfBinaryType::Object, NrbfPrimitive::Int32, {}, {} }; }
    static NrbfType SystemClass(std::string name)
    {
        return { NrbfBinaryType::SystemClass, NrbfPrimitive::Int32, std::move(name), {} };
    }
    static NrbfType Class(std::string name, std::string library)
    {
        return { NrbfBinaryType::Class, NrbfPrimitive::Int32, std::move(name), std::move(library) };
    }
    static NrbfType ObjectArray() { return { NrbfBinaryType::ObjectArray, NrbfPrimitive::Int32, {}, {} }; }
    static NrbfType StringArray() { return { NrbfBinaryType::StringArray, NrbfPrimitive::Int32, {}, {} }; }
    static NrbfType PrimitiveArray(NrbfPrimitive primitive)
    {
        return { NrbfBinaryType::PrimitiveArray, primitive, {}, {} };
    }

    friend bool operator==(const NrbfType&, const NrbfType&) = default;
};

struct NrbfNull {
    friend constexpr bool operator==(NrbfNull, NrbfNull) { return true; }
};
// A UTF-16 unit of .NET, stored as its code point.
struct NrbfChar {
    char32_t _codePoint = 0;
    friend constexpr bool operator==(NrbfChar, NrbfChar) = default;
};
// System.Decimal travels as its invariant text ("12.5").
struct NrbfDecimal {
    std::string _text;
    friend bool operator==(const NrbfDecimal&, const NrbfDecimal&) = default;
};
struct NrbfTimeSpan {
    std::int64_t _ticks = 0;
    friend constexpr bool operator==(NrbfTimeSpan, NrbfTimeSpan) = default;
};

class NrbfObject;
class NrbfArray;

using NrbfValue = std::variant<NrbfNull, bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t,
    std::uint32_t, std::int64_t, std::uint64_t, float, double, NrbfChar, NrbfDecimal, NrbfTimeSpan, NrbfDateTime,
    std::string, std::shared_ptr<NrbfObject>, std::shared_ptr<NrbfArray>>;

// The primitive kind a value holds, if it holds one.
bool NrbfPrimitiveOf(const NrbfValue& value, NrbfPrimitive& primitive);

struct NrbfMember {
    std::string _name;
    NrbfType _type;
    NrbfValue _value;
};

class NrbfObject {
public:
    std::string _className;
    // The defining library ("Name, Version=..., Culture=..., PublicKeyToken=..."); unused for
    // system classes, which live in the core library.
    std::string _library;
    bool _systemClass = false;
    std::vector<NrbfMember> _members;

    NrbfObject() = default;
    NrbfObject(std::string className, std::string library, bool systemClass = false)
        : _className(std::move(className))
        , _library(std::move(library))
        , _systemClass(systemClass)
    {
    }

    void Add(std::string name, NrbfType type, NrbfValue value);
    const NrbfMember* Find(std::string_view name) const;
    // The member's value if it exists and holds a T; null otherwise.
    template <class T> const T* Get(std::string_view name) const
    {
        const NrbfMember* member = Find(name);
        return member ? std::get_if<T>(&member->_value) : nullptr;
    }
};

class NrbfArray {
public:
    NrbfType _elementType;
    std::vector<NrbfValue> _items;

    NrbfArray() = default;
    NrbfArray(NrbfType elementType, std::vector<NrbfValue> items)
        : _elementType(std::move(elementType))
        , _items(std::move(items))
    {
    }
};
