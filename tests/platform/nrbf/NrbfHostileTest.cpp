/*
 * Feeds NrbfReader streams that are cut short, built by hand around one bad record, or randomly
 * altered, and expects an error instead of a graph. The hand-built ones come from ByteBuilder and
 * end in ExpectRejected, which checks the failure, a fragment of its message and the null root.
 * The truncation and random-damage tests start from the bytes NrbfWriter makes of
 * KitchenSinkGraph. A crafted stream has to be correct up to the spot under test, since an earlier
 * problem would give another message and fail the check.
 */
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include "NrbfTestGraphs.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<std::byte> KitchenSinkBytes()
{
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, so it compiles only
    // in void functions.
    const NrbfWriteResult written = NrbfWriter::Write(KitchenSinkGraph());
    EXPECT_TRUE(written.Ok()) << written._error;
    return written._bytes;
}

// The ASSERT inside leaves only this helper, so a test goes on with its next case after a failure.
// The helper is shared, so a reported line number does not tell the cases apart; the SCOPED_TRACE
// labels do.
void ExpectRejected(const std::vector<std::byte>& bytes, const std::string& errorPart, const NrbfLimits& limits = {})
{
    const NrbfReadResult read = NrbfReader::Read(bytes, limits);
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read._error.find(errorPart), std::string::npos) << read._error;
    // A failed read must not hand out a partly built graph.
    EXPECT_TRUE(std::holds_alternative<NrbfNull>(read._root));
}

// A root class "R" in library 2 with one member of the given type byte and extra info.
ByteBuilder OneMemberRoot(std::uint8_t binaryType, const std::function<void(ByteBuilder&)>& info)
{
    // Stops right before the value of _m. The caller appends that value, then any further
    // top-level records and End(). Ids 1 and 2 are taken by the root and the library, so new
    // objects start at 3.
    ByteBuilder stream;
    stream.Header(1).Library(2, "L").U8(5).I32(1).Text("R").I32(1).Text("_m").U8(binaryType);
    // The extra info sits between the type byte and the library id: a primitive code for types 0
    // and 7, a class name and library id for type 4, nothing for 1, 2 and 5.
    info(stream);
    stream.I32(2);
    return stream;
}

} // namespace

TEST(NrbfHostile, EveryTruncationIsAnError)
{
    const std::vector<std::byte> bytes = KitchenSinkBytes();
    // Without this check, a reader that refuses everything would pass the loop below.
    ASSERT_TRUE(NrbfReader::Read(bytes).Ok());
    // Runs from the empty stream up to one byte short of the whole, so losing just the final byte
    // must be noticed too.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const NrbfReadResult read = NrbfReader::Read(std::span(bytes.data(), size));
        ASSERT_FALSE(read.Ok()) << "accepted a stream cut at " << size;
        ASSERT_FALSE(read._error.empty());
    }
}

TEST(NrbfHostile, DeclaredSizesBeyondTheDataAreRefused)
{
    {
        SCOPED_TRACE("string length");
        ByteBuilder stream;
        // Lengths carry seven bits per byte, lowest first. Four times 0xFF and then 0x07 decode to
        // 0x7FFFFFFF, a valid length with no text behind it.
        stream.Header().U8(12).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07);
        ExpectRejected(stream.Bytes(), "truncated");
    }
    {
        SCOPED_TRACE("string length of six bytes");
        ByteBuilder stream;
        // The fifth byte still has its continuation bit set, and a 32-bit length never needs a
        // sixth byte, so the prefix itself is the error here and not the lack of data.
        stream.Header().U8(12).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x01);
        ExpectRejected(stream.Bytes(), "bad string length");
    }
    {
        SCOPED_TRACE("member count");
        ByteBuilder stream;
        // One name follows a count of 2147483647. The message must be about the count, which means
        // it is checked before the names run out.
        stream.Header().U8(5).I32(1).Text("R").I32(0x7FFFFFFF).Text("a");
        ExpectRejected(stream.Bytes(), "member count");
    }
    {
        SCOPED_TRACE("primitive array length");
        ByteBuilder stream;
        // Type code 9 is a 64-bit integer, so the declared array would need eight times 0x7FFFFFFF
        // bytes while eight are present.
        stream.Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(9).I64(1);
        ExpectRejected(stream.Bytes(), "longer than the data");
    }
    {
        SCOPED_TRACE("negative array length");
        ByteBuilder stream;
        stream.Header().U8(16).I32(1).I32(-1);
        ExpectRejected(stream.Bytes(), "negative");
    }
    {
        SCOPED_TRACE("a huge run of nulls from a few bytes");
        ByteBuilder stream;
        // Array length and run length agree and the stream ends properly, so nothing is truncated
        // or overflowing. Only a bound on the number of nulls can refuse it.
        stream.Header().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End();
        ExpectRejected(stream.Bytes(), "nulls");
    }
    {
        SCOPED_TRACE("a run of nulls longer than its array");
        ByteBuilder stream;
        // Record 13 holds its count in one byte: three nulls for an array with two slots.
        stream.Header().U8(16).I32(1).I32(2).U8(13).U8(3).End();
        ExpectRejected(stream.Bytes(), "overflows");
    }
}

TEST(NrbfHostile, BadReferencesAndCyclesAreRefused)
{
    {
        SCOPED_TRACE("missing object");
        ByteBuilder stream = OneMemberRoot(2, [](ByteBuilder&) {});
        stream.U8(9).I32(7).End();
        ExpectRejected(stream.Bytes(), "missing object 7");
    }
    {
        SCOPED_TRACE("self reference");
        ByteBuilder stream = OneMemberRoot(2, [](ByteBuilder&) {});
        // The root has id 1, so its member points back at the root.
        stream.U8(9).I32(1).End();
        ExpectRejected(stream.Bytes(), "cycle");
    }
    {
        SCOPED_TRACE("two objects referring to each other");
        // The member is declared as class R of library 2, which object 3 really is. The type check
        // therefore passes and the cycle is what remains to be reported.
        ByteBuilder stream = OneMemberRoot(4, [](ByteBuilder& s) { s.Text("R").I32(2); });
        stream.U8(9).I32(3);
        // Record 1 reuses the class layout of an earlier object: new id 3, layout of object 1,
        // then the member value, a reference back to 1.
        stream.U8(1).I32(3).I32(1).U8(9).I32(1).End();
        ExpectRejected(stream.Bytes(), "cycle");
    }
    {
        SCOPED_TRACE("an id defined twice");
        ByteBuilder stream = OneMemberRoot(1, [](ByteBuilder&) {});
        // The string takes id 1, which the root already holds.
        stream.U8(6).I32(1).Text("dup").End();
        ExpectRejected(stream.Bytes(), "defined twice");
    }
    {
        SCOPED_TRACE("metadata of a class never read");
        ByteBuilder stream;
        stream.Header().U8(1).I32(1).I32(9).End();
        ExpectRejected(stream.Bytes(), "metadata");
    }
    {
        SCOPED_TRACE("unknown library");
        ByteBuilder stream;
        // The class names library 4, but no library record comes before it.
        stream.Header().IntClass(1, "R", { "_a" }, 4).I32(1).End();
        ExpectRejected(stream.Bytes(), "library id 4");
    }
    {
        SCOPED_TRACE("root missing");
        ByteBuilder stream;
        // The header announces object 5 as the root, while the stream defines only object 1.
        stream.Header(5).Library(2, "L").IntClass(1, "R", { "_a" }, 2).I32(1).End();
        ExpectRejected(stream.Bytes(), "root");
    }
    {
        SCOPED_TRACE("root is a string");
        ByteBuilder stream;
        stream.Header(1).U8(6).I32(1).Text("s").End();
        ExpectRejected(stream.Bytes(), "root");
    }
}

TEST(NrbfHostile, RecordsOfTheWrongKindAreRefused)
{
    // The info callback writes the type details inside the class record and the value callback
    // writes what follows it. A case can thus go wrong in the declaration, in the value, or in how
    // the two match.
    struct Case {
        const char* name;
        std::uint8_t binaryType;
        std::function<void(ByteBuilder&)> info;
        std::function<void(ByteBuilder&)> value;
        const char* error;
    };
    // A direct string and a reference to a string give different messages, because the reference
    // comes before its target and can be judged only once the target is known. In the UTF-8 cases,
    // 0xC3 needs a continuation byte that 0x28 is not, and 0xC0 0x80 spends two bytes on U+0000.
    // The rectangular array is well formed, with two dimensions of length 1 and one element, so
    // its shape alone is refused.
    const Case cases[] = {
        { "string where a class is declared", 4, [](ByteBuilder& s) { s.Text("C").I32(2); },
            [](ByteBuilder& s) { s.U8(6).I32(3).Text("x"); }, "a string" },
        { "reference to a string where a class is declared", 4, [](ByteBuilder& s) { s.Text("C").I32(2); },
            [](ByteBuilder& s) { s.U8(9).I32(3).U8(6).I32(3).Text("x"); }, "does not accept" },
        { "object where a string is declared", 1, [](ByteBuilder&) {},
            [](ByteBuilder& s) { s.IntClass(3, "C", { "_a" }, 2).I32(1); }, "an object" },
        { "boxed primitive where a class is declared", 4, [](ByteBuilder& s) { s.Text("C").I32(2); },
            [](ByteBuilder& s) { s.U8(8).U8(8).I32(1); }, "boxed" },
        { "double array where an int array is declared", 7, [](ByteBuilder& s) { s.U8(8); },
            [](ByteBuilder& s) { s.U8(15).I32(3).I32(1).U8(6).I64(0); }, "another type" },
        { "run of nulls as a member", 2, [](ByteBuilder&) {}, [](ByteBuilder& s) { s.U8(13).U8(2); },
            "outside an array" },
        { "empty run of nulls in an array", 5, [](ByteBuilder&) {},
            [](ByteBuilder& s) { s.U8(16).I32(3).I32(1).U8(13).U8(0); }, "empty run" },
        { "unknown record type", 2, [](ByteBuilder&) {}, [](ByteBuilder& s) { s.U8(99); }, "unexpected record" },
        { "message end as a value", 2, [](ByteBuilder&) {}, [](ByteBuilder& s) { s.U8(11); }, "unexpected record" },
        { "bad primitive code 4", 0, [](ByteBuilder& s) { s.U8(4); }, [](ByteBuilder&) {}, "primitive type 4" },
        { "bad primitive code 18", 0, [](ByteBuilder& s) { s.U8(18); }, [](ByteBuilder&) {}, "primitive type 18" },
        { "bad member type", 9, [](ByteBuilder&) {}, [](ByteBuilder&) {}, "member type" },
        { "DateTime past its maximum", 0, [](ByteBuilder& s) { s.U8(13); },
            [](ByteBuilder& s) { s.I64(static_cast<std::uint64_t>(NrbfDateTime::kMaxTicks) + 1); }, "DateTime" },
        { "broken UTF-8 char", 0, [](ByteBuilder& s) { s.U8(3); }, [](ByteBuilder& s) { s.U8(0xC3).U8(0x28); },
            "UTF-8" },
        { "overlong UTF-8 char", 0, [](ByteBuilder& s) { s.U8(3); }, [](ByteBuilder& s) { s.U8(0xC0).U8(0x80); },
            "UTF-8" },
        { "rectangular array", 2, [](ByteBuilder&) {},
            [](ByteBuilder& s) { s.U8(7).I32(3).U8(2).I32(2).I32(1).I32(1).U8(0).U8(8).I32(0); }, "single-dimension" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuilder stream = OneMemberRoot(c.binaryType, c.info);
        c.value(stream);
        stream.End();
        ExpectRejected(stream.Bytes(), c.error);
    }
}

TEST(NrbfHostile, StreamStructureIsChecked)
{
    ExpectRejected({}, "truncated");
    {
        ByteBuilder stream;
        // A header written out by hand because Header() fixes the version at 1.0; the third
        // number, the major version, is 2 here.
        stream.U8(0).I32(1).I32(-1).I32(2).I32(0).End();
        ExpectRejected(stream.Bytes(), "version");
    }
    {
        ByteBuilder stream;
        stream.U8(5);
        ExpectRejected(stream.Bytes(), "no header");
    }
    {
        ByteBuilder stream;
        // The root is complete, yet the closing End() record is left out, and that alone must fail
        // the read.
        stream.Header().Library(2, "L").IntClass(1, "R", { "_a" }, 2).I32(1);
        ExpectRejected(stream.Bytes(), "truncated");
    }
    {
        ByteBuilder stream;
        // Record 10 is a null. It may stand for a member or an array element, but not at the top
        // level.
        stream.Header().U8(10).End();
        ExpectRejected(stream.Bytes(), "not valid at offset");
    }
    {
        ByteBuilder stream;
        // The names differ, so accepting the second record would make id 2 ambiguous.
        stream.Header().Library(2, "L").Library(2, "M").End();
        ExpectRejected(stream.Bytes(), "library id 2 defined twice");
    }
}

TEST(NrbfHostile, NestingAndObjectCountsAreBounded)
{
    {
        SCOPED_TRACE("arrays nested inline");
        ByteBuilder stream;
        stream.Header();
        // Each array has one slot, filled by the next array, which makes 10000 levels. The stream
        // just stops there, so the depth limit has to trigger before the end of the data is
        // reached.
        for (int i = 1; i <= 10000; ++i)
            stream.U8(16).I32(i).I32(1);
        ExpectRejected(stream.Bytes(), "nested deeper");
    }
    {
        SCOPED_TRACE("a long chain of references");
        ByteBuilder stream;
        // Library id 1000 stays clear of the object ids 1 to 201.
        stream.Header().Library(1000, "L");
        for (int i = 1; i <= 200; ++i) {
            // Only the first object spells out class N; the others borrow its layout through
            // record 1.
            if (i == 1)
                stream.U8(5).I32(1).Text("N").I32(1).Text("_next").U8(2).I32(1000);
            else
                stream.U8(1).I32(i).I32(1);
            // The records lie flat one after another, so the depth arises only when references are
            // followed: 200 objects and then the string.
            stream.U8(9).I32(i + 1);
        }
        stream.U8(6).I32(201).Text("tail").End();
        ExpectRejected(stream.Bytes(), "deeper");
        NrbfLimits deep;
        deep._maxDepth = 400;
        // The same bytes pass with a higher limit, which shows that depth was the only objection.
        EXPECT_TRUE(NrbfReader::Read(stream.Bytes(), deep).Ok());
    }
    {
        SCOPED_TRACE("too many objects");
        ByteBuilder stream;
        stream.Header(1).U8(17).I32(1).I32(20);
        // Twenty strings with ids 2 to 21, plus the array itself, against a limit of 10. The
        // default limits accept the same stream.
        for (int i = 0; i < 20; ++i)
            stream.U8(6).I32(2 + i).Text("s");
        stream.End();
        NrbfLimits limits;
        limits._maxObjects = 10;
        ExpectRejected(stream.Bytes(), "more than 10 objects", limits);
        EXPECT_TRUE(NrbfReader::Read(stream.Bytes()).Ok());
    }
}

// One long string referred to from every slot of a big array would cost far more memory than the
// stream holds; the reader stops instead.
TEST(NrbfHostile, ManyReferencesToOneLongStringAreRefused)
{
    ByteBuilder stream;
    // The array claims 100000 slots and the first holds the 1000-byte string. Each later slot
    // costs five bytes, so about 500 KB of input would expand to 100 MB of text.
    stream.Header(1).U8(17).I32(1).I32(100000).U8(6).I32(2).Text(std::string(1000, 'x'));
    for (int i = 1; i < 100000; ++i)
        stream.U8(9).I32(2);
    stream.End();
    ExpectRejected(stream.Bytes(), "strings exceed");
}

TEST(NrbfHostile, RandomDamageNeverCrashes)
{
    const std::vector<std::byte> original = KitchenSinkBytes();
    // A fixed seed gives the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(12345);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::byte> bytes = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Drawn anew for each edit because erasing and inserting change the size. At most four
            // bytes go per round, so the size cannot reach zero here.
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<std::byte>(random());
                break;
            case 1:
                // Flips exactly one bit, so unlike the overwrite above it always changes the byte.
                bytes[at] ^= static_cast<std::byte>(1u << (random() % 8));
                break;
            case 2:
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::byte>(random()));
                break;
            }
        }
        const NrbfReadResult read = NrbfReader::Read(bytes);
        if (read.Ok()) {
            ++accepted;
            // Even a damaged stream that is accepted must have an object or an array as its root.
            EXPECT_TRUE(std::holds_alternative<std::shared_ptr<NrbfObject>>(read._root)
                || std::holds_alternative<std::shared_ptr<NrbfArray>>(read._root));
        } else {
            EXPECT_FALSE(read._error.empty());
        }
    }
    // Damage inside plain values (a changed number) still reads; most damage does not.
    EXPECT_LT(accepted, 3000);
}
