/*
 * Turns an object graph into a byte stream, breadth first. Write creates one Emitter per call, and
 * its Run writes the header, then the root, then whatever nodes the queue holds until it is empty.
 * Writing a node's members or items may meet further nodes: Reference gives each an id at once and
 * queues it on first sight, so a reference usually precedes the record it points to. Ids for
 * nodes, strings and libraries come from one counter, so the order of calls decides the numbers in
 * the output. A failure anywhere is thrown and becomes an error text in Write.
 */
#include "platform/nrbf/NrbfWriter.h"

#include "platform/core/Settings.h"
#include "platform/nrbf/NrbfRecord.h"

#include <bit>
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <unordered_map>

namespace {

// Thrown by Fail and caught in Write. The message must not be empty, because Ok() takes an empty
// error for success.
struct Failure {
    std::string _message;
};

// Unwinds the whole write from any depth, so helpers need no error returns and no code after a
// failed check runs.
[[noreturn]] void Fail(std::string message) { throw Failure { std::move(message) }; }

template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// Good for a single Run: the ids, the libraries already written and the known class metadata all
// belong to one stream.
class Emitter {
public:
    std::vector<std::byte> Run(const NrbfValue& root)
    {
        // Null here means either a value that is no node, such as a string, or an empty pointer;
        // both are refused as a root.
        const void* rootKey = NodeKey(root);
        if (!rootKey)
            Fail("the root must be an object or an array");
        bool isNew = false;
        const std::int32_t rootId = IdOf(rootKey, isNew);
        // A game's save fits; growing past it is rare.
        constexpr std::size_t kUsualBytes = 16384;
        _out.reserve(kUsualBytes);
        U8(NrbfRecord::SerializedStreamHeader);
        I32(rootId);
        // After the root id come the header id, -1, and the format version as major 1 and minor 0.
        I32(-1);
        I32(1);
        I32(0);
        WriteNode(root, rootId);
        while (!_queue.empty()) {
            // Copies the entry before popping it, as a reference to the front would dangle. The
            // copy also shares ownership of the node while it is written, and WriteNode may append
            // to the queue meanwhile.
            const auto [node, id] = _queue.front();
            _queue.pop_front();
            WriteNode(node, id);
        }
        U8(NrbfRecord::MessageEnd);
        return std::move(_out);
    }

private:
    // Identity is the address, not the content: two equal objects held by different pointers are
    // two nodes with two ids.
    static const void* NodeKey(const NrbfValue& value)
    {
        if (const auto* object = std::get_if<std::shared_ptr<NrbfObject>>(&value))
            return object->get();
        if (const auto* array = std::get_if<std::shared_ptr<NrbfArray>>(&value))
            return array->get();
        return nullptr;
    }

    // Ids as .NET hands them out: every lookup of an object other than the one looked up last
    // advances the counter, whether the object is new or not.
    std::int32_t IdOf(const void* key, bool& isNew)
    {
        // Example: the root takes 1, A takes 2 and B takes 3. Looking up A again returns 2 but
        // moves the counter from 4 to 5, so the next new node gets 5 and 4 is never used. Looking
        // up A twice in a row takes the shortcut and moves nothing. The key must not be null,
        // since that equals the initial _previous.
        isNew = false;
        if (key == _previous)
            return _previousId;
        // Checked before the increment below, so the counter cannot overflow.
        if (_nextId == std::numeric_limits<std::int32_t>::max())
            Fail("too many objects");
        const auto [place, added] = _ids.try_emplace(key, _nextId);
        ++_nextId;
        isNew = added;
        _previous = key;
        _previousId = place->second;
        return place->second;
    }

    // Each call adds a char whose address serves as a new key. A deque does not move its elements
    // when it grows at the end, so keys stay distinct; a vector could reallocate and hand out an
    // address already in _ids. The call also replaces _previous, so a string between two
    // references to one node makes the second advance the counter.
    std::int32_t FreshId()
    {
        bool isNew = false;
        return IdOf(&_freshKeys.emplace_back(), isNew);
    }

    // Draws an id on the first request for a name and returns the same one later. It writes
    // nothing; EmitLibrary does that.
    std::int32_t LibraryId(const std::string& library)
    {
        if (library.empty())
            Fail("a class of a library needs the library's name");
        const auto found = _libraryIds.find(library);
        if (found != _libraryIds.end())
            return found->second;
        const std::int32_t id = FreshId();
        _libraryIds.emplace(library, id);
        return id;
    }

    // Must run before the opening byte of the record that needs the library, because a library
    // record cannot stand inside another record.
    void EmitLibrary(const std::string& library)
    {
        const std::int32_t id = LibraryId(library);
        if (!_librariesWritten.insert(id).second)
            return;
        U8(NrbfRecord::BinaryLibrary);
        I32(id);
        Text(library);
    }

    // Expects a non-null object or array. Run checks this for the root, and ValueRecord filters
    // nulls before anything reaches the queue.
    void WriteNode(const NrbfValue& node, std::int32_t id)
    {
        if (const auto* object = std::get_if<std::shared_ptr<NrbfObject>>(&node))
            WriteObject(**object, id);
        else
            WriteArray(*std::get<std::shared_ptr<NrbfArray>>(node), id);
    }

    // Objects of one class with the same members share their metadata.
    static bool SameMetadata(const NrbfObject& a, const NrbfObject& b)
    {
        // The cheap comparisons come first. Member order counts too, since values are written
        // without names and are matched to the metadata by position.
        if (a._systemClass != b._systemClass || a._members.size() != b._members.size() || a._className != b._className
            || a._library != b._library)
            return false;
        for (std::size_t i = 0; i < a._members.size(); ++i)
            if (a._members[i]._name != b._members[i]._name || !(a._members[i]._type == b._members[i]._type))
                return false;
        return true;
    }

    // The id of the first object written with this object's metadata, or -1 (it is then the first).
    std::int32_t MetadataId(const NrbfObject& object, std::int32_t id)
    {
        // A record holds a handful of classes: a scan beats building keys for every object.
        for (const auto& [first, firstId] : _classMetas)
            if (SameMetadata(*first, object))
                return firstId;
        _classMetas.emplace_back(&object, id);
        return -1;
    }

    void WriteObject(const NrbfObject& object, std::int32_t id)
    {
        // The object's own library and those of its Class members go out first, so the LibraryId
        // calls further down find existing ids and draw no new ones.
        if (!object._systemClass)
            EmitLibrary(object._library);
        for (const NrbfMember& member : object._members)
            if (member._type._binary == NrbfBinaryType::Class)
                EmitLibrary(member._type._library);
        if (object._members.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            Fail("too many members");

        if (const std::int32_t metadata = MetadataId(object, id); metadata >= 0) {
            U8(NrbfRecord::ClassWithId);
            I32(id);
            I32(metadata);
        } else {
            U8(object._systemClass ? NrbfRecord::SystemClassWithMembersAndTypes : NrbfRecord::ClassWithMembersAndTypes);
            I32(id);
            Text(object._className);
            I32(static_cast<std::int32_t>(object._members.size()));
            // Names, type bytes and type details are three separate lists, each in member order,
            // so the loops cannot be merged.
            for (const NrbfMember& member : object._members)
                Text(member._name);
            for (const NrbfMember& member : object._members)
                U8(static_cast<std::uint8_t>(member._type._binary));
            for (const NrbfMember& member : object._members)
                TypeDetails(member._type);
            if (!object._systemClass)
                I32(LibraryId(object._library));
        }
        // Values follow both kinds of class record. A member declared Primitive is written as bare
        // bytes, its type being known from the metadata; any other gets a record of its own.
        for (const NrbfMember& member : object._members) {
            if (member._type._binary == NrbfBinaryType::Primitive)
                Primitive(member._type._primitive, member._value, member._name);
            else
                ValueRecord(member._type, member._value, member._name);
        }
    }

    // String, Object, ObjectArray and StringArray are complete with their type byte and add
    // nothing here. For Class, the caller has already emitted the library.
    void TypeDetails(const NrbfType& type)
    {
        switch (type._binary) {
        case NrbfBinaryType::Primitive:
        case NrbfBinaryType::PrimitiveArray:
            U8(static_cast<std::uint8_t>(type._primitive));
            break;
        case NrbfBinaryType::SystemClass:
            Text(type._className);
            break;
        case NrbfBinaryType::Class:
            Text(type._className);
            I32(LibraryId(type._library));
            break;
        default:
            break;
        }
    }

    void WriteArray(const NrbfArray& array, std::int32_t id)
    {
        const NrbfType& element = array._elementType;
        if (array._items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            Fail("array too long");
        const auto length = static_cast<std::int32_t>(array._items.size());
        switch (element._binary) {
        // Items are packed without record bytes, so there is no way to write a null; Primitive
        // rejects one as a type mismatch.
        case NrbfBinaryType::Primitive:
            U8(NrbfRecord::ArraySinglePrimitive);
            I32(id);
            I32(length);
            U8(static_cast<std::uint8_t>(element._primitive));
            for (const NrbfValue& item : array._items)
                Primitive(element._primitive, item, "array item");
            return;
        case NrbfBinaryType::Object:
            U8(NrbfRecord::ArraySingleObject);
            I32(id);
            I32(length);
            break;
        case NrbfBinaryType::String:
            U8(NrbfRecord::ArraySingleString);
            I32(id);
            I32(length);
            break;
        // Class, system class and nested array elements have no short array record, so the general
        // one spells out rank 1, the length and the element type.
        default:
            if (element._binary == NrbfBinaryType::Class)
                EmitLibrary(element._library);
            U8(NrbfRecord::BinaryArray);
            I32(id);
            U8(0); // single dimension
            I32(1);
            I32(length);
            U8(static_cast<std::uint8_t>(element._binary));
            TypeDetails(element);
            break;
        }
        // Nulls are counted and written as one run before the next real item. For null, null, x,
        // null this gives a run of 2, the record of x, then a single ObjectNull.
        std::size_t nulls = 0;
        for (const NrbfValue& item : array._items) {
            if (IsNull(item)) {
                ++nulls;
                continue;
            }
            NullRun(nulls);
            nulls = 0;
            ValueRecord(element, item, "array item");
        }
        // Writes the nulls at the end of the array; without it the records would cover fewer items
        // than the stated length.
        NullRun(nulls);
    }

    // An empty object or array pointer counts as null just like NrbfNull, so later code can
    // dereference the pointers.
    static bool IsNull(const NrbfValue& value)
    {
        if (std::holds_alternative<NrbfNull>(value))
            return true;
        if (const auto* object = std::get_if<std::shared_ptr<NrbfObject>>(&value))
            return !*object;
        if (const auto* array = std::get_if<std::shared_ptr<NrbfArray>>(&value))
            return !*array;
        return false;
    }

    // Picks the shortest form: 255 nulls still fit the one-byte count, 256 need the 32-bit one.
    // The cast there holds because WriteArray has limited the length.
    void NullRun(std::size_t count)
    {
        if (count == 0)
            return;
        if (count == 1) {
            U8(NrbfRecord::ObjectNull);
        } else if (count < 256) {
            U8(NrbfRecord::ObjectNullMultiple256);
            U8(static_cast<std::uint8_t>(count));
        } else {
            U8(NrbfRecord::ObjectNullMultiple);
            I32(static_cast<std::int32_t>(count));
        }
    }

    // Object, Class and SystemClass take any array without comparing names. The array kinds look
    // at the elements: an Int32 array fits PrimitiveArray of Int32 but not of Int64.
    static bool AcceptsArray(const NrbfType& type, const NrbfArray& array)
    {
        const NrbfType& element = array._elementType;
        switch (type._binary) {
        case NrbfBinaryType::Object:
        case NrbfBinaryType::Class:
        case NrbfBinaryType::SystemClass:
            return true;
        case NrbfBinaryType::ObjectArray:
            return element._binary == NrbfBinaryType::Object;
        case NrbfBinaryType::StringArray:
            return element._binary == NrbfBinaryType::String;
        case NrbfBinaryType::PrimitiveArray:
            return element._binary == NrbfBinaryType::Primitive && element._primitive == type._primitive;
        default:
            return false;
        }
    }

    void ValueRecord(const NrbfType& type, const NrbfValue& value, const std::string& name)
    {
        // Fail throws, so the code after a mismatch call does not run and needs no return.
        const auto mismatch = [&] { Fail("the value of " + name + " does not fit its declared type"); };
        // Comes before the type checks, so null fits whatever declared type arrives here.
        if (IsNull(value)) {
            U8(NrbfRecord::ObjectNull);
            return;
        }
        if (const auto* text = std::get_if<std::string>(&value)) {
            if (type._binary != NrbfBinaryType::String && type._binary != NrbfBinaryType::Object)
                mismatch();
            U8(NrbfRecord::BinaryObjectString);
            // Each string takes a new id even if its text was written before; equal strings are
            // not shared.
            I32(FreshId());
            Text(*text);
            return;
        }
        if (std::holds_alternative<std::shared_ptr<NrbfObject>>(value)) {
            if (type._binary != NrbfBinaryType::Object && type._binary != NrbfBinaryType::Class
                && type._binary != NrbfBinaryType::SystemClass)
                mismatch();
            Reference(value);
            return;
        }
        if (const auto* array = std::get_if<std::shared_ptr<NrbfArray>>(&value)) {
            if (!AcceptsArray(type, **array))
                mismatch();
            Reference(value);
            return;
        }
        // A primitive is allowed here only in a place declared Object. The declaration does not
        // tell its kind, so the kind byte goes before the value.
        NrbfPrimitive primitive {};
        if (type._binary != NrbfBinaryType::Object || !NrbfPrimitiveOf(value, primitive))
            mismatch();
        U8(NrbfRecord::MemberPrimitiveTyped);
        U8(static_cast<std::uint8_t>(primitive));
        Primitive(primitive, value, name);
    }

    // Queues a node only when its id is new. That keeps each node to one record and lets cycles
    // end: a child pointing back to the root just writes the root's id.
    void Reference(const NrbfValue& node)
    {
        bool isNew = false;
        const std::int32_t id = IdOf(NodeKey(node), isNew);
        if (isNew)
            _queue.emplace_back(node, id);
        U8(NrbfRecord::MemberReference);
        I32(id);
    }

    void Primitive(NrbfPrimitive primitive, const NrbfValue& value, const std::string& name)
    {
        // The kind must match exactly, with no widening: an int32 value in a member declared Int64
        // fails. The check also means the empty generic branch below is not reached.
        NrbfPrimitive held {};
        if (!NrbfPrimitiveOf(value, held) || held != primitive)
            Fail("the value of " + name + " is not of its declared primitive type");
        std::visit(Overloaded {
                       [&](bool v) { U8(v ? 1 : 0); },
                       [&](std::uint8_t v) { U8(v); },
                       [&](std::int8_t v) { U8(static_cast<std::uint8_t>(v)); },
                       [&](std::int16_t v) { Little(static_cast<std::uint16_t>(v), 2); },
                       [&](std::uint16_t v) { Little(v, 2); },
                       [&](std::int32_t v) { I32(v); },
                       [&](std::uint32_t v) { Little(v, 4); },
                       [&](std::int64_t v) { Little(static_cast<std::uint64_t>(v), 8); },
                       [&](std::uint64_t v) { Little(v, 8); },
                       [&](float v) { Little(std::bit_cast<std::uint32_t>(v), 4); },
                       [&](double v) { Little(std::bit_cast<std::uint64_t>(v), 8); },
                       [&](const NrbfChar& v) { Utf8(v._codePoint); },
                       [&](const NrbfDecimal& v) { Text(v._text); },
                       [&](const NrbfTimeSpan& v) { Little(static_cast<std::uint64_t>(v._ticks), 8); },
                       [&](const NrbfDateTime& v) {
                           // Checked before the conversion, so an invalid date ends the write
                           // instead of reaching the output.
                           if (!v.IsValid())
                               Fail("the DateTime of " + name + " is out of range");
                           Little(v.ToRaw(), 8);
                       },
                       [](const auto&) {},
                   },
            value);
    }

    void U8(std::uint8_t value) { _out.push_back(static_cast<std::byte>(value)); }

    // Lowest byte first, whatever the byte order of the machine: 0x1234 with size 2 gives 34 12.
    void Little(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            U8(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    void I32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }

    // The length counts bytes, not characters, and goes first in groups of seven bits, lowest
    // first, with the high bit set while more follow. For 300 the low group is 0x2C and 2 remains,
    // giving AC 02. The do loop makes an empty text write a single 0 byte.
    void Text(const std::string& text)
    {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            Fail("text too long");
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            const auto low = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            U8(length ? (low | 0x80) : low);
        } while (length);
        for (const char c : text)
            U8(static_cast<std::uint8_t>(c));
    }

    // A Char has no length prefix, as the first byte shows how many follow. U+20AC takes the
    // three-byte branch and gives E2 82 AC. Surrogates are refused because UTF-8 cannot encode
    // them on their own.
    void Utf8(char32_t codePoint)
    {
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            Fail("a Char that is no code point");
        if (codePoint < 0x80) {
            U8(static_cast<std::uint8_t>(codePoint));
        } else if (codePoint < 0x800) {
            U8(static_cast<std::uint8_t>(0xC0 | (codePoint >> 6)));
            U8(static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            U8(static_cast<std::uint8_t>(0xE0 | (codePoint >> 12)));
            U8(static_cast<std::uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
            U8(static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F)));
        } else {
            U8(static_cast<std::uint8_t>(0xF0 | (codePoint >> 18)));
            U8(static_cast<std::uint8_t>(0x80 | ((codePoint >> 12) & 0x3F)));
            U8(static_cast<std::uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
            U8(static_cast<std::uint8_t>(0x80 | (codePoint & 0x3F)));
        }
    }

    std::vector<std::byte> _out;
    std::int32_t _nextId = 1;
    const void* _previous = nullptr;
    std::int32_t _previousId = 0;
    std::unordered_map<const void*, std::int32_t> _ids;
    // Stand-ins for things that take an id but have no node: libraries and strings.
    std::deque<char> _freshKeys;
    std::map<std::string, std::int32_t> _libraryIds;
    // Kept apart from _libraryIds because having an id does not mean the library record has been
    // written.
    std::set<std::int32_t> _librariesWritten;
    // The first object of each metadata; the graph being written outlives the emitter.
    std::vector<std::pair<const NrbfObject*, std::int32_t>> _classMetas;
    // Nodes that have an id and a reference but no record yet, in the order first met.
    std::deque<std::pair<NrbfValue, std::int32_t>> _queue;
};

} // namespace

// Reads the setting on each call and treats an empty one as not set.
std::string NrbfWriter::RecordLibrary()
{
    std::string library = Settings::Get("TUMBLESHOT_RECORD_LIBRARY");
    if (library.empty())
        library = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    return library;
}

NrbfWriteResult NrbfWriter::Write(const NrbfValue& root)
{
    NrbfWriteResult result;
    try {
        // A fresh emitter restarts the ids at 1, so writes do not influence each other.
        Emitter emitter;
        // Assigned only after Run has finished, so a throw partway leaves no partial stream in the
        // result.
        result._bytes = emitter.Run(root);
    } catch (const Failure& failure) {
        result._error = failure._message;
    } catch (const std::bad_alloc&) {
        result._error = "out of memory";
    }
    if (!result.Ok())
        result._bytes.clear();
    return result;
}
