/*
 * Decodes a .NET binary serialization stream into a tree of values in two passes. The first reads
 * the records in order through a bounds-checked cursor and stores objects, arrays and strings by
 * id, leaving references as ids. The second starts at the root and replaces each id by the value
 * it stands for, which has to wait for the end of the stream because a reference or library id may
 * point forward. Limits on depth, object count, nulls and text keep a small input from growing
 * into a huge result. A broken rule throws, and Read() turns that into an error message.
 */
#include "platform/nrbf/NrbfReader.h"

#include "platform/nrbf/NrbfRecord.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <new>
#include <optional>
#include <unordered_map>

namespace {

// Thrown by Fail() and caught in NrbfReader::Read(), so the parsing code needs no error returns: a
// failure at whatever depth abandons the whole read.
struct Failure {
    std::string _message;
};

[[noreturn]] void Fail(std::string message) { throw Failure { std::move(message) }; }

// A forward-only reader over the input. The position moves only after Need() has confirmed the
// bytes, so it never passes the end and Left() cannot wrap below zero.
class Cursor {
public:
    explicit Cursor(std::span<const std::byte> bytes)
        : _bytes(bytes)
    {
    }

    std::size_t Left() const { return _bytes.size() - _position; }
    std::size_t Position() const { return _position; }

    void Need(std::size_t count) const
    {
        // Compared with what is left rather than by adding to the position, so a huge count cannot
        // overflow the sum.
        if (count > Left())
            Fail("truncated: " + std::to_string(count) + " bytes needed at offset " + std::to_string(_position));
    }

    std::uint8_t U8()
    {
        Need(1);
        return static_cast<std::uint8_t>(_bytes[_position++]);
    }

    // Builds the value byte by byte, whatever the byte order of the machine: the bytes 34 12 give
    // 0x1234. `size` must be at most 8, the width of the result.
    std::uint64_t LittleEndian(std::size_t size)
    {
        Need(size);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(_bytes[_position + i])) << (8 * i);
        _position += size;
        return value;
    }

    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4))); }

    // A count that must be at least 0 and, each item needing at least `bytesPerItem`, fit the rest.
    std::size_t Count(const char* what, std::size_t bytesPerItem)
    {
        const std::int32_t count = I32();
        if (count < 0)
            Fail(std::string("negative ") + what + " at offset " + std::to_string(_position - 4));
        const auto size = static_cast<std::size_t>(count);
        // Dividing what is left avoids an overflowing product. With 0 bytes per item this test is
        // skipped, and the caller has to bound the count itself.
        if (bytesPerItem > 0 && size > Left() / bytesPerItem)
            Fail(std::string(what) + " " + std::to_string(size) + " exceeds the data left at offset "
                + std::to_string(_position - 4));
        return size;
    }

    // Length-prefixed UTF-8 text: a 7-bit variable length of at most 5 bytes, then the bytes.
    std::string Text()
    {
        const std::size_t start = _position;
        std::uint32_t length = 0;
        // Each byte adds seven bits, lowest first, and its top bit says that another follows: AC
        // 02 is 0x2C + (2 << 7) = 300.
        for (int shift = 0;; shift += 7) {
            const std::uint8_t byte = U8();
            // The fifth byte may add only three bits, which keeps the length below 2^31. A
            // continuation bit there is refused by the same test, so the loop ends after five
            // bytes at the latest.
            if (shift == 28 && byte > 0x07)
                Fail("bad string length at offset " + std::to_string(start));
            length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        Need(length);
        std::string text(reinterpret_cast<const char*>(_bytes.data() + _position), length);
        _position += length;
        return text;
    }

    // Reads one character of one to four bytes. The lead byte gives the number of bytes that
    // follow, each adding six bits: C3 A9 is (0x03 << 6) | 0x29 = 0xE9.
    char32_t Utf8Char()
    {
        const std::size_t start = _position;
        const std::uint8_t lead = U8();
        int extra = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            return lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = lead & 0x07;
        } else {
            Fail("bad UTF-8 char at offset " + std::to_string(start));
        }
        for (int i = 0; i < extra; ++i) {
            const std::uint8_t next = U8();
            if ((next & 0xC0) != 0x80)
                Fail("bad UTF-8 char at offset " + std::to_string(start));
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each number of extra bytes. A longer form than
        // necessary is refused, such as C0 80, which decodes to 0 but uses two bytes; so are
        // surrogates and values above 0x10FFFF.
        static constexpr char32_t kSmallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            Fail("bad UTF-8 char at offset " + std::to_string(start));
        return codePoint;
    }

private:
    std::span<const std::byte> _bytes;
    std::size_t _position = 0;
};

// A declared type whose library is still an id; libraries are matched once the stream is read.
struct PendingType {
    NrbfType _type;
    // Read from the stream only for NrbfBinaryType::Class, and looked up only for that type; it
    // stays 0 for the others.
    std::int32_t _libraryId = 0;
};

// The layout of a class, shared by its objects through an index. Names and types run in parallel:
// entry i of both describes member i, and value i of each RawObject belongs to it.
struct ClassMeta {
    std::string _name;
    bool _system = false;
    // False when the record carried names without types. Its members are then declared as Object,
    // and each is read as a full value record.
    bool _typed = false;
    std::int32_t _libraryId = 0;
    std::vector<std::string> _memberNames;
    std::vector<PendingType> _memberTypes;
};

// A reference to an object by id, with what the place that holds it accepts.
struct Reference {
    std::int32_t _id = 0;
    NrbfBinaryType _want = NrbfBinaryType::Object;
    // Matters only when a primitive array is wanted; Accepts() ignores it for the other types.
    NrbfPrimitive _primitive = NrbfPrimitive::Int32;
};

using Slot = std::variant<NrbfValue, Reference>;

struct RawObject {
    // Index into Parser::_metas.
    std::size_t _meta = 0;
    std::vector<Slot> _values;
};

struct RawArray {
    PendingType _element;
    std::vector<Slot> _items;
};

// What one id stands for, first as read and then as resolved. `_data` is empty from Register()
// until the whole body has been read. Objects and arrays go through the states once; strings are
// answered straight from `_data` and leave the state alone.
struct Entry {
    enum class State { Unresolved, Resolving, Resolved };
    std::variant<std::monostate, RawObject, RawArray, std::string> _data;
    State _state = State::Unresolved;
    NrbfValue _resolved;
};

// Has to pass before a byte is cast to NrbfPrimitive: 0, 4 and everything from 17 up are refused.
bool IsValidPrimitive(std::uint8_t code) { return code >= 1 && code <= 16 && code != 4; }

std::size_t FixedSize(NrbfPrimitive primitive)
{
    switch (primitive) {
    case NrbfPrimitive::Boolean:
    case NrbfPrimitive::Byte:
    case NrbfPrimitive::SByte:
        return 1;
    case NrbfPrimitive::Int16:
    case NrbfPrimitive::UInt16:
        return 2;
    case NrbfPrimitive::Int32:
    case NrbfPrimitive::UInt32:
    case NrbfPrimitive::Single:
        return 4;
    case NrbfPrimitive::Int64:
    case NrbfPrimitive::UInt64:
    case NrbfPrimitive::Double:
    case NrbfPrimitive::TimeSpan:
    case NrbfPrimitive::DateTime:
        return 8;
    // These vary in length, a Char by its UTF-8 form and a Decimal by its text, so 0 means "no
    // fixed size" and callers must not divide by it.
    case NrbfPrimitive::Char:
    case NrbfPrimitive::Decimal:
        return 0;
    }
    return 0;
}

const char* KindName(const Entry& entry)
{
    if (std::holds_alternative<RawObject>(entry._data))
        return "an object";
    if (std::holds_alternative<RawArray>(entry._data))
        return "an array";
    if (std::holds_alternative<std::string>(entry._data))
        return "a string";
    return "nothing";
}

bool IsObjectOrArray(const Entry& entry)
{
    return std::holds_alternative<RawObject>(entry._data) || std::holds_alternative<RawArray>(entry._data);
}

// Holds the state of one read and is used for a single Run(). `_depth` bounds the recursion of the
// first pass; the second passes its own depth along as an argument.
class Parser {
public:
    // The budgets grow with the input: 1000 bytes allow 3024 nulls from runs and 1,080,576 bytes
    // of counted text. The limits are kept by reference and must outlive the parser.
    Parser(std::span<const std::byte> bytes, const NrbfLimits& limits)
        : _in(bytes)
        , _limits(limits)
        , _nullBudget(1024 + 2 * bytes.size())
        , _textBudget((1u << 20) + 32 * bytes.size())
    {
    }

    NrbfValue Run()
    {
        if (_in.U8() != NrbfRecord::SerializedStreamHeader)
            Fail("not a serialization stream: no header record");
        const std::int32_t rootId = _in.I32();
        _in.I32(); // header id
        const std::int32_t major = _in.I32();
        const std::int32_t minor = _in.I32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        // Ends at the MessageEnd record, or by failure when the bytes run out first. Bytes after
        // MessageEnd are not looked at. Nulls, references and boxed primitives are refused here,
        // since they make sense only inside an object or array.
        while (true) {
            const std::size_t at = _in.Position();
            const std::uint8_t record = _in.U8();
            if (record == NrbfRecord::MessageEnd)
                break;
            if (record == NrbfRecord::BinaryLibrary)
                ReadLibrary();
            else if (IsClassRecord(record))
                ReadClassBody(record);
            else if (IsArrayRecord(record))
                ReadArray(record);
            else if (record == NrbfRecord::BinaryObjectString)
                ReadString();
            else
                Fail("record type " + std::to_string(record) + " is not valid at offset " + std::to_string(at));
        }
        const auto root = _entries.find(rootId);
        if (root == _entries.end())
            Fail("the root object " + std::to_string(rootId) + " is missing");
        if (!IsObjectOrArray(root->second))
            Fail("the root is " + std::string(KindName(root->second)) + ", not an object or array");
        return Resolve(Reference { rootId, NrbfBinaryType::Object, NrbfPrimitive::Int32 }, 0);
    }

private:
    static bool IsClassRecord(std::uint8_t record)
    {
        // Relies on the class record codes being consecutive.
        return record >= NrbfRecord::ClassWithId && record <= NrbfRecord::ClassWithMembersAndTypes;
    }
    static bool IsArrayRecord(std::uint8_t record)
    {
        return record == NrbfRecord::BinaryArray || record == NrbfRecord::ArraySinglePrimitive
            || record == NrbfRecord::ArraySingleObject || record == NrbfRecord::ArraySingleString;
    }

    // Counts nesting while in scope, so hostile or broken nesting ends in a message instead of a
    // stack overflow. Value records and bodies both count: a top-level object is level 1, its
    // member's record 2, and the object in that member 3.
    struct DepthGuard {
        DepthGuard(int& depth, int limit)
            : _depth(depth)
        {
            if (++_depth > limit)
                Fail("records nested deeper than " + std::to_string(limit));
        }
        ~DepthGuard() { --_depth; }
        int& _depth;
    };

    std::int32_t ObjectId()
    {
        const std::int32_t id = _in.I32();
        // Only 0 is refused; negative ids are accepted. References are read through here as well.
        if (id == 0)
            Fail("object id 0 at offset " + std::to_string(_in.Position() - 4));
        return id;
    }

    Entry& Register(std::int32_t id)
    {
        // Checked before inserting, so with a limit of 3 the fourth object fails. Strings and
        // arrays count as objects too.
        if (_entries.size() >= _limits._maxObjects)
            Fail("more than " + std::to_string(_limits._maxObjects) + " objects");
        const auto [place, added] = _entries.try_emplace(id);
        if (!added)
            Fail("object id " + std::to_string(id) + " defined twice");
        return place->second;
    }

    void ReadLibrary()
    {
        const std::int32_t id = ObjectId();
        std::string name = _in.Text();
        // Libraries have a map of their own, so a library and an object may carry the same number
        // without clashing here.
        if (!_libraries.try_emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " defined twice");
    }

    NrbfPrimitive PrimitiveCode()
    {
        const std::uint8_t code = _in.U8();
        if (!IsValidPrimitive(code))
            Fail("bad primitive type " + std::to_string(code) + " at offset " + std::to_string(_in.Position() - 1));
        return static_cast<NrbfPrimitive>(code);
    }

    // Reads a bare value of a type that is already known; no record byte or type code stands
    // before it.
    NrbfValue Primitive(NrbfPrimitive primitive)
    {
        switch (primitive) {
        case NrbfPrimitive::Boolean:
            return _in.U8() != 0;
        case NrbfPrimitive::Byte:
            return _in.U8();
        case NrbfPrimitive::SByte:
            return static_cast<std::int8_t>(_in.U8());
        case NrbfPrimitive::Char:
            return NrbfChar { _in.Utf8Char() };
        case NrbfPrimitive::Decimal:
            return NrbfDecimal { CountedText(_in.Text()) };
        case NrbfPrimitive::Double:
            return std::bit_cast<double>(_in.LittleEndian(8));
        case NrbfPrimitive::Single:
            // The bits are taken over, not converted as a number: 00 00 80 3F becomes 1.0.
            return std::bit_cast<float>(static_cast<std::uint32_t>(_in.LittleEndian(4)));
        case NrbfPrimitive::Int16:
            return static_cast<std::int16_t>(_in.LittleEndian(2));
        case NrbfPrimitive::UInt16:
            return static_cast<std::uint16_t>(_in.LittleEndian(2));
        case NrbfPrimitive::Int32:
            return _in.I32();
        case NrbfPrimitive::UInt32:
            return static_cast<std::uint32_t>(_in.LittleEndian(4));
        case NrbfPrimitive::Int64:
            return static_cast<std::int64_t>(_in.LittleEndian(8));
        case NrbfPrimitive::UInt64:
            return _in.LittleEndian(8);
        case NrbfPrimitive::TimeSpan:
            return NrbfTimeSpan { static_cast<std::int64_t>(_in.LittleEndian(8)) };
        case NrbfPrimitive::DateTime: {
            const NrbfDateTime time = NrbfDateTime::FromRaw(_in.LittleEndian(8));
            // The 62 bits for ticks can hold about 4.6e18, more than the last valid tick of about
            // 3.2e18, so the range needs its own test.
            if (!time.IsValid())
                Fail("DateTime out of range at offset " + std::to_string(_in.Position() - 8));
            return time;
        }
        }
        Fail("bad primitive type");
    }

    // Texts are copied into every node that carries them (a string referred to twice, the names of
    // a class used by many objects), so all copies share one budget proportional to the input.
    void Charge(std::size_t bytes)
    {
        // Tested before subtracting, because the unsigned budget would otherwise wrap round to a
        // huge value.
        if (bytes > _textBudget)
            Fail("strings exceed what the stream can hold");
        _textBudget -= bytes;
    }

    std::string CountedText(std::string text)
    {
        Charge(text.size());
        return text;
    }

    // Takes the type byte as an argument because a class record lists all its type bytes before
    // the first detail. Only what follows for this type is read here; String, Object and their
    // arrays have nothing more.
    PendingType TypeDetails(std::uint8_t binary)
    {
        PendingType pending;
        if (binary > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray))
            Fail("bad member type " + std::to_string(binary) + " at offset " + std::to_string(_in.Position()));
        pending._type._binary = static_cast<NrbfBinaryType>(binary);
        switch (pending._type._binary) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            pending._type._primitive = PrimitiveCode();
            break;
        case NrbfBinaryType::SystemClass:
            pending._type._className = _in.Text();
            break;
        case NrbfBinaryType::Class:
            pending._type._className = _in.Text();
            pending._libraryId = _in.I32();
            break;
        default:
            break;
        }
        return pending;
    }

    // Reads a class record (its type byte already read) and its member values; returns its id.
    std::int32_t ReadClassBody(std::uint8_t record)
    {
        DepthGuard guard(_depth, _limits._maxDepth);
        std::int32_t id = 0;
        std::size_t metaIndex = 0;
        // This form has no names or types of its own and reuses the layout of an earlier object.
        // That object must come first, since without the layout the bytes of the members cannot be
        // interpreted.
        if (record == NrbfRecord::ClassWithId) {
            id = ObjectId();
            const std::int32_t metadataId = _in.I32();
            const auto found = _metaById.find(metadataId);
            if (found == _metaById.end())
                Fail("class metadata " + std::to_string(metadataId) + " is not defined before its use");
            metaIndex = found->second;
        } else {
            ClassMeta meta;
            id = ObjectId();
            meta._name = _in.Text();
            // Each name takes at least its one length byte, which bounds the count before anything
            // is reserved.
            const std::size_t count = _in.Count("member count", 1);
            meta._memberNames.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                meta._memberNames.push_back(_in.Text());
            meta._system
                = record == NrbfRecord::SystemClassWithMembers || record == NrbfRecord::SystemClassWithMembersAndTypes;
            meta._typed = record == NrbfRecord::SystemClassWithMembersAndTypes
                || record == NrbfRecord::ClassWithMembersAndTypes;
            if (meta._typed) {
                _in.Need(count);
                // Two loops because of the order in the stream: for an Int32 and a String member
                // come two type bytes, and only then the primitive code of the first.
                std::vector<std::uint8_t> binaries(count);
                for (auto& binary : binaries)
                    binary = _in.U8();
                meta._memberTypes.reserve(count);
                for (const std::uint8_t binary : binaries)
                    meta._memberTypes.push_back(TypeDetails(binary));
            } else {
                meta._memberTypes.assign(count, PendingType { NrbfType::Object(), 0 });
            }
            // The library id stands after the type details and before the member values, and
            // system classes have none. Reading it at another point would shift all that follows.
            if (!meta._system)
                meta._libraryId = _in.I32();
            metaIndex = _metas.size();
            _metas.push_back(std::move(meta));
            // Entered before the members are read, so an object nested in this one can already
            // reuse its layout by id.
            _metaById[id] = metaIndex;
        }
        // Map nodes stay put when later records are registered, so the reference holds.
        Entry& entry = Register(id);
        RawObject object { metaIndex, {} };
        // A deque: metadata added while the members are read leaves this reference valid.
        const ClassMeta& meta = _metas[metaIndex];
        object._values.reserve(meta._memberTypes.size());
        for (const PendingType& type : meta._memberTypes) {
            // A declared primitive is stored bare, while all other members start with a record
            // byte. Mixing the two up would misread the rest of the stream.
            if (meta._typed && type._type._binary == NrbfBinaryType::Primitive)
                object._values.emplace_back(Primitive(type._type._primitive));
            else
                object._values.push_back(ReadValueRecord(type._type._binary, type._type._primitive, nullptr));
        }
        // The members are collected in a local first: reading them may register further objects,
        // and the entry receives its data once complete.
        entry._data = std::move(object);
        return id;
    }

    void ReadString()
    {
        const std::int32_t id = ObjectId();
        std::string text = CountedText(_in.Text());
        Register(id)._data = std::move(text);
    }

    std::int32_t ReadArray(std::uint8_t record)
    {
        DepthGuard guard(_depth, _limits._maxDepth);
        const std::int32_t id = ObjectId();
        Entry& entry = Register(id);
        RawArray array;
        std::size_t length = 0;
        if (record == NrbfRecord::BinaryArray) {
            const std::uint8_t shape = _in.U8();
            const std::int32_t rank = _in.I32();
            if ((shape != 0 && shape != 1) || rank != 1)
                Fail("only single-dimension arrays without bounds are supported (array " + std::to_string(id) + ")");
            // The length is not measured against the bytes left yet, because one short record can
            // stand for many nulls. The two branches below bound it, each in its own way.
            length = _in.Count("array length", 0);
            array._element = TypeDetails(_in.U8());
        } else {
            length = _in.Count("array length", 0);
            if (record == NrbfRecord::ArraySinglePrimitive)
                array._element = PendingType { NrbfType::Primitive(PrimitiveCode()), 0 };
            else if (record == NrbfRecord::ArraySingleObject)
                array._element = PendingType { NrbfType::Object(), 0 };
            else
                array._element = PendingType { NrbfType::String(), 0 };
        }
        const NrbfType& element = array._element._type;
        if (element._binary == NrbfBinaryType::Primitive) {
            const std::size_t size = FixedSize(element._primitive);
            // A type without a fixed size counts as one byte, the least it can take. Ten Int32
            // with 39 bytes left fail, as 39 / 4 is 9.
            if (length > _in.Left() / std::max<std::size_t>(size, 1))
                Fail("array " + std::to_string(id) + " is longer than the data left");
            array._items.reserve(length);
            for (std::size_t i = 0; i < length; ++i)
                array._items.emplace_back(Primitive(element._primitive));
        } else {
            // Each record takes at least one byte, so more items than bytes left can come only
            // from runs of nulls. Reserving the smaller number keeps a false length from claiming
            // memory up front.
            array._items.reserve(std::min(length, _in.Left()));
            while (array._items.size() < length) {
                std::size_t nullRun = 0;
                Slot item = ReadValueRecord(element._binary, element._primitive, &nullRun);
                // Zero marks a single item, including a single null; a run of zero nulls is
                // refused while reading, so the two cannot be confused.
                if (nullRun == 0) {
                    array._items.push_back(std::move(item));
                    continue;
                }
                // With length 5 and one item present, a run of 4 fits and a run of 5 fails.
                if (nullRun > length - array._items.size())
                    Fail("a run of nulls overflows array " + std::to_string(id));
                // The budget is shared by all arrays of the stream, so many small records cannot
                // together demand endless nulls.
                if (nullRun > _nullBudget)
                    Fail("more nulls than the stream can justify");
                _nullBudget -= nullRun;
                array._items.insert(array._items.end(), nullRun, Slot { NrbfValue { NrbfNull {} } });
            }
        }
        entry._data = std::move(array);
        return id;
    }

    // Whether a place of declared type `want` may hold what `entry` is.
    static bool Accepts(NrbfBinaryType want, NrbfPrimitive primitive, const Entry& entry)
    {
        const auto* array = std::get_if<RawArray>(&entry._data);
        switch (want) {
        case NrbfBinaryType::Object:
            return true;
        case NrbfBinaryType::String:
            return std::holds_alternative<std::string>(entry._data);
        // The class name is not compared. An array passes as well, since a place declared with a
        // class type can hold one.
        case NrbfBinaryType::Class:
        case NrbfBinaryType::SystemClass:
            return IsObjectOrArray(entry);
        case NrbfBinaryType::ObjectArray:
            return array && array->_element._type._binary == NrbfBinaryType::Object;
        case NrbfBinaryType::StringArray:
            return array && array->_element._type._binary == NrbfBinaryType::String;
        case NrbfBinaryType::PrimitiveArray:
            return array && array->_element._type._binary == NrbfBinaryType::Primitive
                && array->_element._type._primitive == primitive;
        // Primitives are stored in place and have no id, so no entry can stand for one.
        case NrbfBinaryType::Primitive:
            return false;
        }
        return false;
    }

    // One value record in a place of declared type `want`. `nullRun` is set for a run of nulls,
    // which only arrays may hold.
    Slot ReadValueRecord(NrbfBinaryType want, NrbfPrimitive primitive, std::size_t* nullRun)
    {
        DepthGuard guard(_depth, _limits._maxDepth);
        while (true) {
            const std::size_t at = _in.Position();
            const std::uint8_t record = _in.U8();
            const auto mismatch = [&](const char* what) {
                Fail(std::string(what) + " at offset " + std::to_string(at) + " where member type "
                    + std::to_string(static_cast<int>(want)) + " is declared");
            };
            switch (record) {
            // A library may be defined just before the value that needs it. It is stored, and the
            // loop goes on to the value itself.
            case NrbfRecord::BinaryLibrary:
                ReadLibrary();
                continue;
            case NrbfRecord::ObjectNull:
                return NrbfValue { NrbfNull {} };
            case NrbfRecord::ObjectNullMultiple256:
            case NrbfRecord::ObjectNullMultiple: {
                if (!nullRun)
                    Fail("a run of nulls outside an array at offset " + std::to_string(at));
                const std::size_t count
                    = record == NrbfRecord::ObjectNullMultiple256 ? _in.U8() : _in.Count("null count", 0);
                if (count == 0)
                    Fail("an empty run of nulls at offset " + std::to_string(at));
                *nullRun = count;
                return NrbfValue { NrbfNull {} };
            }
            // The target may come later in the stream, so only the id and the demands of this
            // place are kept; Resolve() checks both.
            case NrbfRecord::MemberReference: {
                const std::int32_t id = ObjectId();
                return Reference { id, want, primitive };
            }
            case NrbfRecord::BinaryObjectString: {
                if (want != NrbfBinaryType::String && want != NrbfBinaryType::Object)
                    mismatch("a string");
                const std::int32_t id = ObjectId();
                std::string text = CountedText(_in.Text());
                // The entry keeps a copy for later references to this id, while the value itself
                // goes straight into its place.
                Register(id)._data = text;
                return NrbfValue { std::move(text) };
            }
            case NrbfRecord::MemberPrimitiveTyped: {
                // A primitive with its own type code fits only where anything is allowed; a
                // declared primitive is read without a record.
                if (want != NrbfBinaryType::Object)
                    mismatch("a boxed primitive");
                return Primitive(PrimitiveCode());
            }
            default:
                break;
            }
            if (IsClassRecord(record)) {
                if (want != NrbfBinaryType::Object && want != NrbfBinaryType::Class
                    && want != NrbfBinaryType::SystemClass)
                    mismatch("an object");
                return Reference { ReadClassBody(record), want, primitive };
            }
            if (IsArrayRecord(record)) {
                // The element type is known only after reading, so the array is judged afterwards.
                // A mismatch ends the whole read, so the entry already registered does no harm.
                const std::int32_t id = ReadArray(record);
                if (!Accepts(want, primitive, _entries[id]))
                    mismatch("an array of another type");
                return Reference { id, want, primitive };
            }
            Fail("unexpected record type " + std::to_string(record) + " at offset " + std::to_string(at));
        }
    }

    // Completes a type with the name of its library. The text is charged on each call, because
    // every member of every object gets its own copy.
    NrbfType ResolveType(const PendingType& pending)
    {
        NrbfType type = pending._type;
        if (type._binary == NrbfBinaryType::Class)
            type._library = Library(pending._libraryId);
        Charge(type._className.size() + type._library.size());
        return type;
    }

    // Called only in the second pass, so a library may be defined after the class that names it.
    const std::string& Library(std::int32_t id) const
    {
        const auto found = _libraries.find(id);
        if (found == _libraries.end())
            Fail("library id " + std::to_string(id) + " is not defined");
        return found->second;
    }

    NrbfValue Resolve(Slot& slot, int depth)
    {
        if (auto* value = std::get_if<NrbfValue>(&slot))
            return std::move(*value);
        return Resolve(std::get<Reference>(slot), depth);
    }

    NrbfValue Resolve(const Reference& reference, int depth)
    {
        const auto found = _entries.find(reference._id);
        if (found == _entries.end())
            Fail("reference to missing object " + std::to_string(reference._id));
        Entry& entry = found->second;
        // Comes before the stored result is returned, so each place that refers to an object is
        // checked, not just the first.
        if (!Accepts(reference._want, reference._primitive, entry))
            Fail("object " + std::to_string(reference._id) + " is " + KindName(entry)
                + ", which its place does not accept");
        // Each reference to a string receives its own copy and pays for it from the text budget.
        if (const auto* text = std::get_if<std::string>(&entry._data))
            return CountedText(*text);
        // Two members that refer to object 2 share one node: the first builds it, the second gets
        // the same pointer.
        if (entry._state == Entry::State::Resolved)
            return entry._resolved;
        // Still being built further up the call chain, so the object contains itself, directly or
        // through others. Going on would never end, and the shared pointers would keep each other
        // alive.
        if (entry._state == Entry::State::Resolving)
            Fail("reference cycle through object " + std::to_string(reference._id));
        // A separate limit from the one while reading: a chain of objects that each refer to the
        // next by id is flat in the stream but recursive here. The root has depth 0.
        if (depth > _limits._maxDepth)
            Fail("references nested deeper than " + std::to_string(_limits._maxDepth));
        entry._state = Entry::State::Resolving;
        NrbfValue value;
        if (auto* raw = std::get_if<RawObject>(&entry._data)) {
            const ClassMeta& meta = _metas[raw->_meta];
            auto object = std::make_shared<NrbfObject>(
                meta._name, meta._system ? std::string() : Library(meta._libraryId), meta._system);
            Charge(object->_className.size() + object->_library.size());
            object->_members.reserve(raw->_values.size());
            for (std::size_t i = 0; i < raw->_values.size(); ++i) {
                Charge(meta._memberNames[i].size());
                // The depth grows by one for each object or array on the way down. Name, type and
                // value share the index i.
                object->_members.push_back(
                    { meta._memberNames[i], ResolveType(meta._memberTypes[i]), Resolve(raw->_values[i], depth + 1) });
            }
            value = std::move(object);
        } else {
            auto& rawArray = std::get<RawArray>(entry._data);
            auto array = std::make_shared<NrbfArray>();
            array->_elementType = ResolveType(rawArray._element);
            array->_items.reserve(rawArray._items.size());
            for (Slot& item : rawArray._items)
                array->_items.push_back(Resolve(item, depth + 1));
            value = std::move(array);
        }
        entry._resolved = value;
        entry._state = Entry::State::Resolved;
        return value;
    }

    Cursor _in;
    // Belongs to the caller of Read().
    const NrbfLimits& _limits;
    std::size_t _nullBudget;
    std::size_t _textBudget;
    int _depth = 0;
    std::unordered_map<std::int32_t, std::string> _libraries;
    std::deque<ClassMeta> _metas;
    // From the id of the object that brought a layout to its index in `_metas`.
    std::unordered_map<std::int32_t, std::size_t> _metaById;
    std::unordered_map<std::int32_t, Entry> _entries;
};

} // namespace

// Turns failures into an error text, so callers check the result instead of catching. Parser and
// entries end with this call; the returned tree keeps its nodes alive through shared pointers.
NrbfReadResult NrbfReader::Read(std::span<const std::byte> bytes, const NrbfLimits& limits)
{
    NrbfReadResult result;
    try {
        Parser parser(bytes, limits);
        result._root = parser.Run();
    } catch (const Failure& failure) {
        result._error = failure._message;
    } catch (const std::bad_alloc&) {
        result._error = "out of memory";
    } catch (const std::exception& error) {
        result._error = error.what();
    }
    // A failed read hands back a null root beside its message, never part of a tree.
    if (!result.Ok())
        result._root = NrbfNull {};
    return result;
}
