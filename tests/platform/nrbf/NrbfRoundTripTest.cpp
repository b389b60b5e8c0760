/*
 * Checks that graphs survive writing and reading, and that the bytes match the binary layout of
 * .NET's formatter. One group of tests sends KitchenSinkGraph through NrbfWriter and NrbfReader
 * and compares the result with GraphCompare or by node identity. Another sets the writer or the
 * reader alone against streams spelled out with ByteBuilder, so that a mistake shared by both
 * sides cannot cancel out. The rest cover date values, values the writer must refuse, and the
 * record library setting. Two tests change environment variables, which are shared by the whole
 * process, and clear them again.
 */
#include "NrbfTestGraphs.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

TEST(NrbfRoundTrip, EveryRecordKindAndPrimitiveSurvives)
{
    const auto graph = KitchenSinkGraph();
    const NrbfWriteResult written = NrbfWriter::Write(graph);
    ASSERT_TRUE(written.Ok()) << written._error;
    const NrbfReadResult read = NrbfReader::Read(written._bytes);
    ASSERT_TRUE(read.Ok()) << read._error;
    GraphCompare compare;
    EXPECT_TRUE(compare.Same(NrbfValue(graph), read._root)) << compare.Why();

    // Written again, the graph read back gives the same bytes.
    const NrbfWriteResult again = NrbfWriter::Write(read._root);
    ASSERT_TRUE(again.Ok()) << again._error;
    // Equal bytes also show that ids, record order and null runs depend only on the graph and not
    // on how it was built.
    EXPECT_EQ(again._bytes, written._bytes);
}

TEST(NrbfRoundTrip, SharedNodesAreReadAsOneNode)
{
    const NrbfReadResult read = NrbfReader::Read(NrbfWriter::Write(KitchenSinkGraph())._bytes);
    ASSERT_TRUE(read.Ok()) << read._error;
    const auto& root = std::get<std::shared_ptr<NrbfObject>>(read._root);
    const auto child = *root->Get<std::shared_ptr<NrbfObject>>("_child");
    // Comparing shared_ptr values compares addresses, so an equal copy would fail here.
    EXPECT_EQ(child, *root->Get<std::shared_ptr<NrbfObject>>("_again"));
    const auto& objects = (*root->Get<std::shared_ptr<NrbfArray>>("_objects"))->_items;
    // Slots 2 and 4 hold the child and the int array in KitchenSinkGraph; changing the order of
    // _objects there breaks these lines.
    EXPECT_EQ(std::get<std::shared_ptr<NrbfObject>>(objects[2]), child);
    EXPECT_EQ(std::get<std::shared_ptr<NrbfArray>>(objects[4]), *root->Get<std::shared_ptr<NrbfArray>>("_ints"));
    // One node reached through two declared types, plain Object and the list's system class.
    EXPECT_EQ(*root->Get<std::shared_ptr<NrbfObject>>("_anything"), *root->Get<std::shared_ptr<NrbfObject>>("_list"));
}

// The exact stream .NET's formatter writes for this graph: references in the order met (a repeat
// lookup still uses up an id), metadata by id for the second object of a class, a run of nulls.
TEST(NrbfRoundTrip, WriterFollowsTheFormattersLayout)
{
    const std::string lib = "L, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    const auto child = [&](std::int32_t value) {
        auto object = std::make_shared<NrbfObject>("C", lib);
        object->Add("_v", NrbfType::Primitive(NrbfPrimitive::Int32), value);
        return object;
    };
    auto first = child(10);
    auto second = child(20);
    auto root = std::make_shared<NrbfObject>("R", lib);
    root->Add("_a", NrbfType::Class("C", lib), first);
    root->Add("_b", NrbfType::Class("C", lib), second);
    // The repeat that uses up an id. The root is 1, the library 2, first 3 and second 4; this
    // lookup spends 5 although it writes a reference to 3, so the array below becomes 6.
    root->Add("_c", NrbfType::Class("C", lib), first);
    root->Add("_arr", NrbfType::ObjectArray(),
        std::make_shared<NrbfArray>(
            NrbfType::Object(), std::vector<NrbfValue> { NrbfNull {}, NrbfNull {}, NrbfNull {}, first }));

    ByteBuilder expected;
    expected.Header(1).Library(2, lib);
    expected.U8(5).I32(1).Text("R").I32(4).Text("_a").Text("_b").Text("_c").Text("_arr");
    // All four type bytes come first, then the details: name and library for each of the three
    // class members, nothing for the object array. The last 2 is the root's own library.
    expected.U8(4).U8(4).U8(4).U8(5).Text("C").I32(2).Text("C").I32(2).Text("C").I32(2).I32(2);
    // The root holds only references; the objects themselves follow in the order they were first
    // met.
    expected.U8(9).I32(3).U8(9).I32(4).U8(9).I32(3).U8(9).I32(6);
    expected.IntClass(3, "C", { "_v" }, 2).I32(10);
    // Object 4 takes its layout from object 3, so only the value 20 is written.
    expected.U8(1).I32(4).I32(3).I32(20);
    expected.U8(16).I32(6).I32(4).U8(13).U8(3).U8(9).I32(3);
    expected.End();

    const NrbfWriteResult written = NrbfWriter::Write(root);
    ASSERT_TRUE(written.Ok()) << written._error;
    EXPECT_EQ(written._bytes, expected.Bytes());
}

// Records that other writers use and ours does not: members without types, boxed primitives,
// a library in the middle of the values, forward references, jagged and primitive binary arrays.
TEST(NrbfRoundTrip, ReaderAcceptsUntypedAndForwardRecords)
{
    ByteBuilder stream;
    stream.Header(1);
    // Record 2 gives member names but no types, so each value has to say for itself what it is.
    stream.U8(2).I32(1).Text("Sys").I32(4).Text("a").Text("b").Text("c").Text("d");
    stream.U8(8).U8(8).I32(7);
    // The library record sits where the value of b is due and must not count as that value. The
    // class record after it fills b, and its x is a boxed double whose bits 0x3FF8000000000000
    // mean 1.5.
    stream.Library(5, "L").U8(3).I32(2).Text("C").I32(1).Text("x").I32(5).U8(8).U8(6).I64(0x3FF8000000000000ull);
    // Members c and d point to arrays 3 and 6, which appear only after the root is finished.
    stream.U8(9).I32(3);
    stream.U8(9).I32(6);
    // Array 3 is jagged, with one dimension of two slots, each declared as an int array. The next
    // two records fill them: array 4 and a null.
    stream.U8(7).I32(3).U8(1).I32(1).I32(2).U8(7).U8(8);
    stream.U8(15).I32(4).I32(2).U8(8).I32(5).I32(6);
    stream.U8(10);
    // A one-dimensional array of 16-bit integers. The bytes are little-endian, so 01 00 is 1 and
    // FF FF is -1.
    stream.U8(7).I32(6).U8(0).I32(1).I32(2).U8(0).U8(7).U8(1).U8(0).U8(0xFF).U8(0xFF);
    stream.End();

    const NrbfReadResult read = NrbfReader::Read(stream.Bytes());
    ASSERT_TRUE(read.Ok()) << read._error;
    const auto& root = std::get<std::shared_ptr<NrbfObject>>(read._root);
    EXPECT_TRUE(root->_systemClass);
    EXPECT_EQ(root->_className, "Sys");
    EXPECT_EQ(*root->Get<std::int32_t>("a"), 7);
    // A member without a declared type is reported as Object, even though its value is a plain
    // int.
    EXPECT_EQ(root->Find("a")->_type, NrbfType::Object());
    const auto& c = *root->Get<std::shared_ptr<NrbfObject>>("b");
    EXPECT_EQ(c->_library, "L");
    EXPECT_EQ(*c->Get<double>("x"), 1.5);
    const auto& jagged = *root->Get<std::shared_ptr<NrbfArray>>("c");
    ASSERT_EQ(jagged->_items.size(), 2u);
    EXPECT_EQ(jagged->_elementType, NrbfType::PrimitiveArray(NrbfPrimitive::Int32));
    const auto& inner = std::get<std::shared_ptr<NrbfArray>>(jagged->_items[0]);
    EXPECT_EQ(inner->_items, (std::vector<NrbfValue> { 5, 6 }));
    EXPECT_TRUE(std::holds_alternative<NrbfNull>(jagged->_items[1]));
    const auto& shorts = *root->Get<std::shared_ptr<NrbfArray>>("d");
    EXPECT_EQ(shorts->_items, (std::vector<NrbfValue> { std::int16_t { 1 }, std::int16_t { -1 } }));
}

TEST(NrbfRoundTrip, DateTimeKeepsTicksAndKind)
{
    struct Case {
        std::uint64_t raw;
        std::int64_t ticks;
        NrbfDateTime::Kind kind;
    };
    // The top two bits hold the kind and the lower 62 the ticks. The leading bytes 0x88, 0x48 and
    // 0xC8 differ only in those bits (10, 01 and 11), so all three give the same ticks starting
    // with 0x08.
    const Case cases[] = {
        { 0, 0, NrbfDateTime::Kind::Unspecified },
        { 0x88dc6d9b48e39280ull, 0x08dc6d9b48e39280, NrbfDateTime::Kind::Local },
        { 0x48dc6d9b48e39280ull, 0x08dc6d9b48e39280, NrbfDateTime::Kind::Utc },
        { 0xC8dc6d9b48e39280ull, 0x08dc6d9b48e39280, NrbfDateTime::Kind::LocalAmbiguousDst },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const NrbfDateTime time = NrbfDateTime::FromRaw(c.raw);
        EXPECT_EQ(time.Ticks(), c.ticks);
        EXPECT_EQ(time.DateTimeKind(), c.kind);
        EXPECT_EQ(time.ToRaw(), c.raw);
    }
}

TEST(NrbfRoundTrip, NowLocalIsLocalWallClock)
{
    // A POSIX zone rule, so no time-zone database is needed: nine hours ahead of UTC, no DST.
    ::setenv("TZ", "KST-9", 1);
    ::tzset();
    const NrbfDateTime now = NrbfDateTime::NowLocal();
    ::unsetenv("TZ");
    ::tzset();
    // A tick is 100 nanoseconds, so microseconds are multiplied by 10 before being added to the
    // tick count of the Unix epoch.
    const auto utcTicks = NrbfDateTime::kUnixEpochTicks
        + std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count()
            * 10;
    EXPECT_EQ(now.DateTimeKind(), NrbfDateTime::Kind::Local);
    // A minute of slack covers the test's own run.
    EXPECT_NEAR(static_cast<double>(now.Ticks() - utcTicks), 9.0 * 3600 * NrbfDateTime::kTicksPerSecond,
        60.0 * NrbfDateTime::kTicksPerSecond);
}

TEST(NrbfWriter, ValuesThatDoNotFitTheirTypeAreErrors)
{
    auto root = std::make_shared<NrbfObject>("R", "L");
    // A float in an Int32 member is refused, not converted.
    root->Add("_x", NrbfType::Primitive(NrbfPrimitive::Int32), 1.5f);
    EXPECT_FALSE(NrbfWriter::Write(root).Ok());

    auto text = std::make_shared<NrbfObject>("R", "L");
    text->Add("_x", NrbfType::Class("C", "L"), std::string("not an object"));
    EXPECT_FALSE(NrbfWriter::Write(text).Ok());

    // A class not marked as a system class needs a library name.
    auto noLibrary = std::make_shared<NrbfObject>("R", "");
    EXPECT_FALSE(NrbfWriter::Write(noLibrary).Ok());

    // The root must be an object that exists: neither a bare number nor an empty pointer will do.
    EXPECT_FALSE(NrbfWriter::Write(std::int32_t { 5 }).Ok());
    EXPECT_FALSE(NrbfWriter::Write(std::shared_ptr<NrbfObject>()).Ok());
}

TEST(NrbfWriter, RecordLibraryComesFromSettings)
{
    ::unsetenv("TUMBLESHOT_RECORD_LIBRARY");
    EXPECT_EQ(NrbfWriter::RecordLibrary(), "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    ::setenv("TUMBLESHOT_RECORD_LIBRARY", "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", 1);
    // The second call must see the new value, so the setting cannot be cached from the first one.
    EXPECT_EQ(NrbfWriter::RecordLibrary(), "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    ::unsetenv("TUMBLESHOT_RECORD_LIBRARY");
}
