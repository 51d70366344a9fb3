/*
 * Checks the bytes that Writer produces, first against literal records and then by reading them
 * back. The caller drives the writer in stream order: Header, then each object with its values in
 * layout order, then End. The last test sends a graph through Reader and WriteGraph twice to show
 * that the output settles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/nrbf/nrbf_reader.h"
#include "engine/resources/nrbf/nrbf_writer.h"

namespace {

using namespace engine::nrbf;

TEST(NrbfWriter, WritesTheRecordsDotNetWrites) {
  static const ClassLayout layout{"C", "Lib", {"a", "s"}, {TypeInfo::Primitive(PrimitiveType::Int32), TypeInfo::String()}, true};
  Writer w;
  const std::int32_t root = w.NewId();
  w.Header(root);
  // The writer puts the library record ahead of the class by itself. Library and string draw on
  // the same counter as NewId, hence ids 1 for the root, 2 for the library and 3 for the string.
  w.BeginClass(layout, root);
  w.Int32(5);
  w.String("hi");
  w.End();
  const std::vector<std::uint8_t> expected = {
      0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,  // header
      12, 2, 0, 0, 0, 3, 'L', 'i', 'b',                                // BinaryLibrary 2
      5, 1, 0, 0, 0, 1, 'C', 2, 0, 0, 0, 1, 'a', 1, 's', 0, 1, 8,      // ClassWithMembersAndTypes
      2, 0, 0, 0,                                                      // library id
      5, 0, 0, 0,                                                      // a
      6, 3, 0, 0, 0, 2, 'h', 'i',                                      // BinaryObjectString 3
      11};
  EXPECT_EQ(w.bytes(), expected);
}

TEST(NrbfWriter, NullRunsUseTheShortestRecord) {
  struct Case {
    std::size_t count;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{1, {10}}, {2, {13, 2}}, {255, {13, 255}}, {256, {14, 0, 1, 0, 0}}};
  for (const Case& c : cases) {
    Writer w;
    w.Nulls(c.count);
    // Only the tail of the buffer is compared. 255 is the last count that fits the one-byte form;
    // 256 needs four bytes, 00 01 00 00.
    EXPECT_EQ(std::vector<std::uint8_t>(w.bytes().end() - static_cast<long>(c.bytes.size()), w.bytes().end()), c.bytes)
        << c.count;
  }
}

TEST(NrbfWriter, LongStringsGetAMultiByteLengthPrefix) {
  Writer w;
  w.Header(1);
  const std::string text(300, 'x');
  w.String(text);
  w.End();
  // The header takes bytes 0 to 16, the record type 17 and the id 18 to 21, so the prefix starts
  // at 22. 300 is 2 * 128 + 44: 44 with the continuation bit is 0xAC, then comes 2.
  EXPECT_EQ(w.bytes()[22], 0xAC);  // 300 = 0b10'0101100
  EXPECT_EQ(w.bytes()[23], 0x02);
  EXPECT_EQ(Reader::Read(w.bytes()).root()->values()[0].text(), text);
}

TEST(NrbfWriter, GraphSurvivesReadWriteRead) {
  // A graph with a typed class, ClassWithId reuse, a cycle, boxed primitives, null runs,
  // string arrays and a rectangular array.
  static const ClassLayout node{"Node", "Lib", {"next", "n", "f", "c"},
                                {TypeInfo{}, TypeInfo::Primitive(PrimitiveType::Int64),
                                 TypeInfo::Primitive(PrimitiveType::Single), TypeInfo::Primitive(PrimitiveType::Char)},
                                true};
  constexpr std::int32_t kSecond = 100;  // well above the ids NewId hands out here
  constexpr std::int32_t kArray = 101;
  Writer w;
  w.Header(1);
  w.BeginClass(node, w.NewId());  // 1
  // A reference may precede its object, but the object has to be written before End.
  w.Reference(kSecond);
  w.Int64(-2);
  w.Single(-0.0f);
  w.Primitive(Value::Primitive(PrimitiveType::Char, 0x1F600));
  w.BeginClass(node, kSecond);
  w.Reference(kArray);
  w.Int64(9);
  w.Single(1.5f);
  w.Primitive(Value::Primitive(PrimitiveType::Char, 'z'));
  w.ArraySingleObject(kArray, 5);
  w.Reference(1);
  w.Nulls(2);
  w.BoxedPrimitive(Value::Boolean(true));
  w.String("s");
  w.End();
  const Graph first = Reader::Read(w.bytes());
  const std::vector<std::uint8_t> again = WriteGraph(first);
  const Graph second = Reader::Read(again);
  EXPECT_EQ(WriteGraph(second), again) << "a second pass changes nothing";
  const Object& root = *second.root();
  EXPECT_EQ(root.Member("n")->AsInt64(), -2);
  // Compared as bits, because -0.0 equals 0.0 as a number and a lost sign would go unnoticed.
  EXPECT_EQ(root.Member("f")->bits(), 0x80000000u);
  EXPECT_EQ(root.Member("c")->bits(), 0x1F600u);
  const Object* array = root.Member("next")->object()->Member("next")->object();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->values()[0].object(), &root);
  EXPECT_TRUE(array->values()[3].Is(PrimitiveType::Boolean));
}

}  // namespace
