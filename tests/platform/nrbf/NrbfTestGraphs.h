/*
 * Shared helpers for the reader and writer tests. ByteBuilder appends raw fields and small records
 * in call order and checks nothing, so a test can spell out correct or broken streams alike.
 * KitchenSinkGraph builds a graph of boundary values, null runs and shared nodes, and GraphCompare
 * walks two such graphs side by side, reporting the path of the first difference. The graph is
 * also relied on in detail: tests look up its members by name and its array slots by index.
 */
#pragma once

#include "platform/nrbf/NrbfValue.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Streams assembled byte by byte, for records the writer never produces and for damaged input.
class ByteBuilder {
public:
    ByteBuilder& U8(std::uint8_t value)
    {
        _bytes.push_back(static_cast<std::byte>(value));
        return *this;
    }
    // Least significant byte first. The cast to unsigned makes the shift well defined for negative
    // values, so -1 becomes four 0xFF bytes.
    ByteBuilder& I32(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Takes an unsigned value so that raw bit patterns, such as a double or a date with its kind
    // bits, can be passed unchanged.
    ByteBuilder& I64(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            U8(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    // Writes the length in bytes, not characters, seven bits at a time with the lowest first; the
    // high bit says that more follows. A length of 300 gives 0xAC 0x02: the low seven bits are
    // 0x2C, plus the flag, and 300 >> 7 is 2.
    ByteBuilder& Text(const std::string& text)
    {
        auto length = static_cast<std::uint32_t>(text.size());
        // A do-while, because empty text still needs its single zero length byte.
        do {
            const auto low = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            U8(length ? (low | 0x80) : low);
        } while (length);
        for (const char c : text)
            U8(static_cast<std::uint8_t>(c));
        return *this;
    }
    // Record 0, then root id, header id -1 and version 1.0. Passing a root id that no object uses
    // is allowed and gives a stream whose root cannot be found.
    ByteBuilder& Header(std::int32_t rootId = 1) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
    ByteBuilder& Library(std::int32_t id, const std::string& name) { return U8(12).I32(id).Text(name); }
    ByteBuilder& End() { return U8(11); }
    // ClassWithMembersAndTypes with Int32 members only; values follow.
    ByteBuilder& IntClass(
        std::int32_t id, const std::string& name, const std::vector<std::string>& members, std::int32_t library)
    {
        U8(5).I32(id).Text(name).I32(static_cast<std::int32_t>(members.size()));
        for (const auto& member : members)
            Text(member);
        // Two loops, because the format lists all type bytes before any type details. Two members
        // give 0 0 8 8: primitive twice, then Int32 twice.
        for (std::size_t i = 0; i < members.size(); ++i)
            U8(0);
        for (std::size_t i = 0; i < members.size(); ++i)
            U8(8);
        return I32(library);
    }

    const std::vector<std::byte>& Bytes() const { return _bytes; }

private:
    std::vector<std::byte> _bytes;
};

// Deep comparison that also checks sharing: a node reached twice in one graph must be reached
// twice in the other, as the same node.
class GraphCompare {
public:
    bool Same(const NrbfValue& a, const NrbfValue& b)
    {
        // Must come first: std::get below throws if b holds another alternative.
        if (a.index() != b.index())
            return Fail("different kinds");
        // Floating-point values are compared by their bits, so -0.0 differs from 0.0 and a NaN
        // equals itself. Fail returns false, which lets the "or" record a reason without changing
        // the result.
        if (const auto* x = std::get_if<float>(&a))
            return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b))
                || Fail("float");
        if (const auto* x = std::get_if<double>(&a))
            return std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(std::get<double>(b))
                || Fail("double");
        if (const auto* x = std::get_if<std::shared_ptr<NrbfObject>>(&a))
            return SameObject(*x, std::get<std::shared_ptr<NrbfObject>>(b));
        if (const auto* x = std::get_if<std::shared_ptr<NrbfArray>>(&a))
            return SameArray(*x, std::get<std::shared_ptr<NrbfArray>>(b));
        return a == b || Fail("value");
    }
    const std::string& Why() const { return _why; }

private:
    // Keeps only the first reason, together with the path at that moment. The matches, path and
    // reason stay in the object, so each comparison needs a fresh GraphCompare.
    bool Fail(const std::string& why)
    {
        if (_why.empty())
            _why = why + (_path.empty() ? "" : " at " + _path);
        return false;
    }
    // Ties a node of the first graph to its partner. The first visit stores the pair and leaves
    // seen false; a later visit succeeds only if it leads to the same partner.
    bool Pair(const void* a, const void* b, bool& seen)
    {
        const auto found = _pairs.find(a);
        seen = found != _pairs.end();
        return seen ? found->second == b : (_pairs.emplace(a, b), true);
    }
    bool SameObject(const std::shared_ptr<NrbfObject>& a, const std::shared_ptr<NrbfObject>& b)
    {
        // Two null pointers are equal. One alone is a difference, and it must be caught before the
        // pointers are followed.
        if (!a || !b)
            return (!a && !b) || Fail("null object");
        bool seen = false;
        if (!Pair(a.get(), b.get(), seen))
            return Fail("sharing differs");
        // The pair was stored before its members were visited, so a shared node is compared once
        // and a cycle would not recurse forever.
        if (seen)
            return true;
        // The member counts are compared here, so the loop below can index both lists with one
        // counter.
        if (a->_className != b->_className || a->_library != b->_library || a->_systemClass != b->_systemClass
            || a->_members.size() != b->_members.size())
            return Fail("class " + a->_className);
        for (std::size_t i = 0; i < a->_members.size(); ++i) {
            const std::string saved = _path;
            // Grows with each level, giving paths such as ._list._items[4]. It is put back only
            // after a match, since on a mismatch Fail has already copied it.
            _path += "." + a->_members[i]._name;
            if (a->_members[i]._name != b->_members[i]._name || !(a->_members[i]._type == b->_members[i]._type))
                return Fail("member header");
            if (!Same(a->_members[i]._value, b->_members[i]._value))
                return false;
            _path = saved;
        }
        return true;
    }
    bool SameArray(const std::shared_ptr<NrbfArray>& a, const std::shared_ptr<NrbfArray>& b)
    {
        if (!a || !b)
            return (!a && !b) || Fail("null array");
        bool seen = false;
        if (!Pair(a.get(), b.get(), seen))
            return Fail("sharing differs");
        if (seen)
            return true;
        if (!(a->_elementType == b->_elementType) || a->_items.size() != b->_items.size())
            return Fail("array header");
        for (std::size_t i = 0; i < a->_items.size(); ++i) {
            const std::string saved = _path;
            _path += "[" + std::to_string(i) + "]";
            if (!Same(a->_items[i], b->_items[i]))
                return false;
            _path = saved;
        }
        return true;
    }

    std::map<const void*, const void*> _pairs;
    std::string _path;
    std::string _why;
};

// One graph that holds every record kind the writer produces and every primitive.
inline std::shared_ptr<NrbfObject> KitchenSinkGraph()
{
    using P = NrbfPrimitive;
    const std::string library = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // The second library also has a class named Child, so a class must be told apart by name and
    // library together.
    const std::string otherLibrary = "Other, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef";
    const auto child = [&](std::int32_t value, const std::string& lib) {
        auto object = std::make_shared<NrbfObject>("Child", lib);
        object->Add("_value", NrbfType::Primitive(P::Int32), value);
        return object;
    };
    auto a = child(1, library);
    auto b = child(2, otherLibrary);
    auto c = child(3, library);
    auto ints
        = std::make_shared<NrbfArray>(NrbfType::Primitive(P::Int32), std::vector<NrbfValue> { 1, -2, 2147483647 });

    auto root = std::make_shared<NrbfObject>("Sink", library);
    root->Add("_bool", NrbfType::Primitive(P::Boolean), true);
    root->Add("_byte", NrbfType::Primitive(P::Byte), std::uint8_t { 255 });
    root->Add("_sbyte", NrbfType::Primitive(P::SByte), std::int8_t { -128 });
    root->Add("_char", NrbfType::Primitive(P::Char), NrbfChar { U'\u4E2D' });
    root->Add("_decimal", NrbfType::Primitive(P::Decimal), NrbfDecimal { "-12.5" });
    // Negative zero equals 0.0 under ==, so only the bitwise comparison notices a lost sign.
    root->Add("_double", NrbfType::Primitive(P::Double), -0.0);
    root->Add("_int16", NrbfType::Primitive(P::Int16), std::int16_t { -32768 });
    root->Add("_uint16", NrbfType::Primitive(P::UInt16), std::uint16_t { 65535 });
    // Written as a subtraction because 2147483648 does not fit in an int.
    root->Add("_int32", NrbfType::Primitive(P::Int32), std::int32_t { -2147483647 - 1 });
    root->Add("_uint32", NrbfType::Primitive(P::UInt32), std::uint32_t { 4294967295u });
    root->Add("_int64", NrbfType::Primitive(P::Int64), std::int64_t { -9000000000000000000 });
    root->Add("_uint64", NrbfType::Primitive(P::UInt64), std::uint64_t { 18446744073709551615u });
    root->Add("_single", NrbfType::Primitive(P::Single), 0.35999998f);
    // Minus one hour: 36000000000 ticks of 100 nanoseconds are 3600 seconds.
    root->Add("_timeSpan", NrbfType::Primitive(P::TimeSpan), NrbfTimeSpan { -36000000000 });
    // The local, UTC and ambiguous dates share one tick count, so only the kind bits can tell them
    // apart.
    root->Add("_local", NrbfType::Primitive(P::DateTime), NrbfDateTime(638505628890000000, NrbfDateTime::Kind::Local));
    root->Add("_utc", NrbfType::Primitive(P::DateTime), NrbfDateTime(638505628890000000, NrbfDateTime::Kind::Utc));
    root->Add("_unspecified", NrbfType::Primitive(P::DateTime), NrbfDateTime(1, NrbfDateTime::Kind::Unspecified));
    root->Add("_ambiguous", NrbfType::Primitive(P::DateTime),
        NrbfDateTime(638505628890000000, NrbfDateTime::Kind::LocalAmbiguousDst));
    root->Add("_min", NrbfType::Primitive(P::DateTime), NrbfDateTime::MinValue());
    root->Add("_max", NrbfType::Primitive(P::DateTime), NrbfDateTime(NrbfDateTime::kMaxTicks, NrbfDateTime::Kind::Utc));
    // Eight characters in eleven UTF-8 bytes, which exposes a length counted in characters.
    root->Add("_text", NrbfType::String(), std::string("h\xc3\xa9llo, \xe4\xb8\xad"));
    root->Add("_empty", NrbfType::String(), std::string());
    // 300 bytes need a two-byte length prefix.
    root->Add("_long", NrbfType::String(), std::string(300, 'x'));
    root->Add("_nullText", NrbfType::String(), NrbfNull {});
    root->Add("_boxed", NrbfType::Object(), std::int32_t { 42 });
    root->Add("_child", NrbfType::Class("Child", library), a);
    // The same node as _child, so it must come back as one object and not as two equal ones.
    root->Add("_again", NrbfType::Class("Child", library), a);
    root->Add("_other", NrbfType::Class("Child", otherLibrary), b);
    root->Add("_child2", NrbfType::Class("Child", library), c);
    root->Add("_noChild", NrbfType::Class("Child", library), NrbfNull {});

    // The nulls come in runs of 3, 300 and 1. A run of 300 does not fit a one-byte count, so it
    // needs the 32-bit form.
    std::vector<NrbfValue> listItems { a, NrbfNull {}, NrbfNull {}, NrbfNull {}, c };
    listItems.insert(listItems.end(), 300, NrbfNull {});
    listItems.push_back(a);
    listItems.push_back(NrbfNull {});
    auto items = std::make_shared<NrbfArray>(NrbfType::Class("Child", library), std::move(listItems));
    auto list = std::make_shared<NrbfObject>("System.Collections.Generic.List`1[[Child, " + library + "]]", "", true);
    // The member is declared as the class Child[] of the library, while its value is an array
    // node.
    list->Add("_items", NrbfType::Class("Child[]", library), items);
    // The array has 1 + 3 + 1 + 300 + 1 + 1 = 307 slots. The last child sits at index 305, so 306
    // are in use and the final null is spare capacity.
    list->Add("_size", NrbfType::Primitive(P::Int32), 306);
    list->Add("_version", NrbfType::Primitive(P::Int32), 7);
    root->Add("_list", NrbfType::SystemClass(list->_className), list);

    root->Add("_ints", NrbfType::PrimitiveArray(P::Int32), ints);
    root->Add("_bools", NrbfType::PrimitiveArray(P::Boolean),
        std::make_shared<NrbfArray>(NrbfType::Primitive(P::Boolean), std::vector<NrbfValue> { true, false, true }));
    // These characters take 1, 2 and 4 bytes in UTF-8, so the byte size of the array does not
    // follow from its length.
    root->Add("_chars", NrbfType::PrimitiveArray(P::Char),
        std::make_shared<NrbfArray>(NrbfType::Primitive(P::Char),
            std::vector<NrbfValue> { NrbfChar { U'a' }, NrbfChar { U'\u00e9' }, NrbfChar { U'\U0001F600' } }));
    root->Add("_decimals", NrbfType::PrimitiveArray(P::Decimal),
        std::make_shared<NrbfArray>(NrbfType::Primitive(P::Decimal),
            std::vector<NrbfValue> { NrbfDecimal { "0" }, NrbfDecimal { "79228162514264337593543950335" } }));
    root->Add("_doubles", NrbfType::PrimitiveArray(P::Double),
        std::make_shared<NrbfArray>(NrbfType::Primitive(P::Double), std::vector<NrbfValue> { 1.5, -2.25 }));
    // Mixes boxed values and text with the child and the int array already used above, so
    // references from inside an array are covered too.
    root->Add("_objects", NrbfType::ObjectArray(),
        std::make_shared<NrbfArray>(NrbfType::Object(),
            std::vector<NrbfValue> { 2.5, std::string("in array"), a, NrbfNull {}, ints, NrbfDateTime::MinValue() }));
    root->Add("_strings", NrbfType::StringArray(),
        std::make_shared<NrbfArray>(
            NrbfType::String(), std::vector<NrbfValue> { std::string("a"), NrbfNull {}, std::string("b") }));
    root->Add("_emptyArray", NrbfType::ObjectArray(),
        std::make_shared<NrbfArray>(NrbfType::Object(), std::vector<NrbfValue> {}));
    // The list again, this time through a member declared as plain Object.
    root->Add("_anything", NrbfType::Object(), list);
    return root;
}
