/*
 * Builds NRBF streams by hand and checks the graph that Reader::Read makes of them, or the
 * FormatError it throws. Bytes appends to one growing buffer through chained calls, and a test
 * then passes that buffer to the reader. A well-formed stream opens with Header, whose root id
 * picks the object that root() returns, and closes with End. Ids tie the records together: a class
 * names its library, a ClassWithId names an earlier class, and a reference names an object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/nrbf/nrbf_reader.h"
#include "engine/resources/nrbf/nrbf_text.h"

namespace {

using namespace engine::nrbf;

// Hand-built streams, byte by byte, in the forms .NET and Mono produce.
class Bytes {
 public:
  Bytes& U8(std::uint8_t b) {
    data.push_back(b);
    return *this;
  }
  Bytes& Rec(RecordType t) { return U8(static_cast<std::uint8_t>(t)); }
  // Low byte first: -8 goes out as F8 FF FF FF. The unsigned cast keeps the shifts on plain bits,
  // whatever the sign.
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& I64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // One length byte is a whole prefix only below 128; from there on its high bit means that
  // another length byte follows. Strings passed here have to stay shorter than that.
  Bytes& Str(const std::string& s) {
    U8(static_cast<std::uint8_t>(s.size()));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  // After the root id come the header id and the version, 1.0. The record takes 17 bytes, so the
  // next one starts at offset 17, which the expected error offsets further down count on.
  Bytes& Header(std::int32_t root = 1) { return Rec(RecordType::SerializedStreamHeader).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& Library(std::int32_t id, const std::string& name = "Catdash, Version=9.9.9.9") {
    return Rec(RecordType::BinaryLibrary).I32(id).Str(name);
  }
  Bytes& End() { return Rec(RecordType::MessageEnd); }
  std::vector<std::uint8_t> data;
};

// A typed class "C" in library 2 with members a (Int32) and s (String).
Bytes& TypedClass(Bytes& b, std::int32_t id) {
  // The order is fixed: id, name, member count, names, one BinaryType per member, extra type data,
  // library id. Only the Int32 member has extra data. The caller writes library 2 beforehand and
  // appends both member values afterwards.
  return b.Rec(RecordType::ClassWithMembersAndTypes).I32(id).Str("C").I32(2).Str("a").Str("s")
      .U8(static_cast<std::uint8_t>(BinaryType::Primitive)).U8(static_cast<std::uint8_t>(BinaryType::String))
      .U8(static_cast<std::uint8_t>(PrimitiveType::Int32)).I32(2);
}

TEST(NrbfReader, ReadsTypedClassesAndReusesTheirMetadata) {
  Bytes b;
  b.Header(1).Library(2);
  TypedClass(b, 1).I32(7).Rec(RecordType::BinaryObjectString).I32(3).Str("x");
  // Own id 4, metadata id 1, then the bare values: names and types are not repeated.
  b.Rec(RecordType::ClassWithId).I32(4).I32(1).I32(-8).Rec(RecordType::ObjectNull).End();
  const Graph g = Reader::Read(b.data);
  ASSERT_NE(g.root(), nullptr);
  EXPECT_EQ(g.root()->ClassName(), "C");
  EXPECT_EQ(g.root()->layout()->library, "Catdash, Version=9.9.9.9");
  EXPECT_EQ(g.root()->Member("a")->AsInt32(), 7);
  EXPECT_EQ(g.root()->Member("s")->text(), "x");
  const Object& second = g.objects().back();
  EXPECT_EQ(second.layout(), g.root()->layout());
  EXPECT_EQ(second.Member("a")->AsInt32(), -8);
  EXPECT_TRUE(second.Member("s")->IsNull());
}

TEST(NrbfReader, ReadsUntypedAndSystemClasses) {
  Bytes b;
  // This record has neither member types nor a library id, so each value brings its own record and
  // the library reads back as empty.
  b.Header(1).Rec(RecordType::SystemClassWithMembers).I32(1).Str("S").I32(2).Str("n").Str("o");
  // These bits are 1.5 as a double: the exponent field 0x3FF gives a factor of 1 and the top
  // mantissa bit adds a half.
  b.Rec(RecordType::MemberPrimitiveTyped).U8(static_cast<std::uint8_t>(PrimitiveType::Double)).I64(0x3FF8000000000000ull);
  b.Rec(RecordType::MemberReference).I32(5);
  b.Library(3).Rec(RecordType::ClassWithMembers).I32(5).Str("U").I32(1).Str("v").I32(3);
  b.Rec(RecordType::MemberPrimitiveTyped).U8(static_cast<std::uint8_t>(PrimitiveType::Boolean)).U8(1);
  b.End();
  const Graph g = Reader::Read(b.data);
  EXPECT_EQ(g.root()->layout()->library, "");
  EXPECT_DOUBLE_EQ(g.root()->Member("n")->AsDouble(), 1.5);
  const Object* child = g.root()->Member("o")->object();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->ClassName(), "U");
  EXPECT_TRUE(child->Member("v")->Is(PrimitiveType::Boolean));
}

TEST(NrbfReader, ResolvesReferencesForwardBackwardAndInCycles) {
  // Object 1 refers to 4 (later); 4 refers back to 1; a string is shared by id.
  Bytes b;
  b.Header(1).Rec(RecordType::SystemClassWithMembersAndTypes).I32(1).Str("N").I32(2).Str("next").Str("name")
      .U8(static_cast<std::uint8_t>(BinaryType::Object)).U8(static_cast<std::uint8_t>(BinaryType::String));
  b.Rec(RecordType::MemberReference).I32(4).Rec(RecordType::BinaryObjectString).I32(2).Str("shared");
  // Object 4 borrows the member names and types of object 1, then refers back to 1 for next and to
  // string 2 for name.
  b.Rec(RecordType::ClassWithId).I32(4).I32(1).Rec(RecordType::MemberReference).I32(1);
  b.Rec(RecordType::MemberReference).I32(2).End();
  const Graph g = Reader::Read(b.data);
  const Object* next = g.root()->Member("next")->object();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Member("next")->object(), g.root());
  EXPECT_EQ(next->Member("name")->text(), "shared");
}

TEST(NrbfReader, ReadsEveryArrayForm) {
  Bytes b;
  // Null runs count towards the length: one reference, a run of two, a run of one and two more
  // references fill 1 + 2 + 1 + 2 = 6 slots. So slots 1 to 3 are null, and 4 and 5 hold arrays 3
  // and 4.
  b.Header(1).Rec(RecordType::ArraySingleObject).I32(1).I32(6);
  b.Rec(RecordType::MemberReference).I32(2);
  b.Rec(RecordType::ObjectNullMultiple256).U8(2);
  b.Rec(RecordType::ObjectNullMultiple).I32(1);
  b.Rec(RecordType::MemberReference).I32(3);
  b.Rec(RecordType::MemberReference).I32(4);
  b.Rec(RecordType::ArraySinglePrimitive).I32(2).I32(3).U8(static_cast<std::uint8_t>(PrimitiveType::Int16))
      .U8(1).U8(0).U8(0xFF).U8(0xFF).U8(2).U8(0);
  b.Rec(RecordType::ArraySingleString).I32(3).I32(2).Rec(RecordType::BinaryObjectString).I32(5).Str("a")
      .Rec(RecordType::ObjectNull);
  // A 2x2 rectangular Int32 array with lower bounds.
  b.Rec(RecordType::BinaryArray).I32(4).U8(static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)).I32(2)
      .I32(2).I32(2).I32(1).I32(1).U8(static_cast<std::uint8_t>(BinaryType::Primitive))
      .U8(static_cast<std::uint8_t>(PrimitiveType::Int32)).I32(1).I32(2).I32(3).I32(4);
  b.End();
  const Graph g = Reader::Read(b.data);
  const auto& top = g.root()->values();
  ASSERT_EQ(top.size(), 6u);
  EXPECT_TRUE(top[1].IsNull() && top[2].IsNull() && top[3].IsNull());
  EXPECT_EQ(top[0].object()->values()[1].bits(), 0xFFFFu);
  EXPECT_EQ(top[4].object()->values()[0].text(), "a");
  const Object* grid = top[5].object();
  EXPECT_EQ(grid->lengths(), (std::vector<std::int32_t>{2, 2}));
  EXPECT_EQ(grid->lowerBounds(), (std::vector<std::int32_t>{1, 1}));
  // Elements lie in one flat list, so the last cell of the 2x2 grid is index 3, whatever the lower
  // bounds are.
  EXPECT_EQ(grid->values()[3].AsInt32(), 4);
}

TEST(NrbfReader, KeepsPrimitiveBitsAndReadsCharsAndDecimals) {
  Bytes b;
  b.Header(1).Rec(RecordType::SystemClassWithMembersAndTypes).I32(1).Str("P").I32(3).Str("d").Str("c").Str("m");
  // All the BinaryType bytes come first and the primitive types after them; the two groups are not
  // interleaved.
  for (int i = 0; i < 3; ++i) b.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
  b.U8(static_cast<std::uint8_t>(PrimitiveType::DateTime)).U8(static_cast<std::uint8_t>(PrimitiveType::Char))
      .U8(static_cast<std::uint8_t>(PrimitiveType::Decimal));
  // The char is stored as UTF-8: E7 8C AB gives 0x7000 + 0x300 + 0x2B = 0x732B. The decimal is a
  // length-prefixed string.
  b.I64(0xC000000000000123ull).U8(0xE7).U8(0x8C).U8(0xAB).Str("-1.25").End();
  const Graph g = Reader::Read(b.data);
  EXPECT_EQ(g.root()->Member("d")->bits(), 0xC000000000000123ull);
  EXPECT_EQ(g.root()->Member("c")->bits(), 0x732Bu);
  EXPECT_EQ(g.root()->Member("m")->text(), "-1.25");
}

TEST(NrbfReader, ReplacesInvalidUtf8) {
  Bytes b;
  // The literal is split because the hex escape would otherwise swallow the b. FF starts no letter
  // and C3 lacks its second byte, so each turns into U+FFFD. A string that is itself the root has
  // its text in values()[0].
  b.Header(1).Rec(RecordType::BinaryObjectString).I32(1).Str(std::string("a\xFF" "b\xC3", 4)).End();
  EXPECT_EQ(Reader::Read(b.data).root()->values()[0].text(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

// Every byte that starts no valid sequence is replaced on its own, so a broken
// three-byte letter leaves as many U+FFFD as it has bytes.
TEST(NrbfReader, ReplacesEachInvalidByte) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xE3\x81" "A", r + r + "A"},
      {"\xC0\xAF", r + r},               // an overlong '/'
      {"\xED\xA0\x80", r + r + r},        // U+D800
      {"\xF4\x90\x80\x80", r + r + r + r},
      {"\xE7\x8C\xAB\xFF\xE7\x8C\xAB", "\xE7\x8C\xAB" + r + "\xE7\x8C\xAB"},
  };
  for (const auto& [in, out] : cases) {
    // An index equal to the size means that nothing is invalid, which must hold exactly when the
    // expected output is the unchanged input.
    const std::size_t bad = FirstInvalidUtf8(in);
    EXPECT_EQ(bad == in.size(), in == out) << in;
    EXPECT_EQ(SanitizeUtf8(in, bad), out) << in;
  }
  // The result counts from the start of the string, not from the second argument: a search from 4,
  // past the FF, gives 5, the full size.
  EXPECT_EQ(FirstInvalidUtf8From("\xE7\x8C\xAB\xFFx", 0), 3u);
  EXPECT_EQ(FirstInvalidUtf8From("\xE7\x8C\xAB\xFFx", 4), 5u);
}

TEST(NrbfReader, RejectsMalformedStreamsWithTheReasonAndOffset) {
  // The huge sizes also probe overflow: 0x10000 cubed is 2^48, which is 0 in 32 bits, and
  // 0x10000000 elements of 8 bytes make 2^31 bytes, one more than a signed 32-bit number holds.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  // Returns a copy, since auto drops the reference that Header returns; a reference would outlive
  // the temporary buffer behind it.
  auto header = [] { return Bytes().Header(1); };
  const Case cases[] = {
      {"empty", Bytes(), "empty stream at offset 0"},
      {"no header", Bytes().Library(1), "not a SerializedStreamHeader"},
      {"version 2", Bytes().Rec(RecordType::SerializedStreamHeader).I32(1).I32(-1).I32(2).I32(0),
       "unsupported format version 2.0"},
      {"no message end", header().Rec(RecordType::BinaryObjectString).I32(1).Str("x"), "without a MessageEnd"},
      {"method call", header().U8(21), "unexpected MethodCall (type 21) at top level at offset 17"},
      {"unknown record", header().U8(40), "unknown record (type 40)"},
      {"truncated string", header().Rec(RecordType::BinaryObjectString).I32(1).U8(50).U8('a'),
       "needs 50 more bytes, 1 left"},
      {"huge member count", header().Rec(RecordType::SystemClassWithMembers).I32(1).Str("X").I32(0x7FFFFFFF),
       "needs 2147483647 more bytes"},
      {"negative array length", header().Rec(RecordType::ArraySingleObject).I32(1).I32(-1), "negative array length"},
      {"huge object array", header().Rec(RecordType::ArraySingleObject).I32(1).I32(0x7FFFFFFF),
       "more elements than a stream of this size can hold"},
      {"huge rectangular array",
       header().Rec(RecordType::BinaryArray).I32(1).U8(2).I32(3).I32(0x10000).I32(0x10000).I32(0x10000).U8(0).U8(8),
       "more elements"},
      {"huge primitive array",
       header().Rec(RecordType::ArraySinglePrimitive).I32(1).I32(0x10000000).U8(static_cast<std::uint8_t>(PrimitiveType::Int64)),
       "more elements"},
      {"null run too long", header().Rec(RecordType::ArraySingleObject).I32(1).I32(2).Rec(RecordType::ObjectNullMultiple256).U8(3),
       "null run of 3 where 2 slots are left"},
      {"dangling reference", header().Rec(RecordType::ArraySingleObject).I32(1).I32(1).Rec(RecordType::MemberReference).I32(9).End(),
       "reference to object id 9, which the stream does not define at offset 26"},
      {"duplicate id", header().Rec(RecordType::BinaryObjectString).I32(1).Str("a").Rec(RecordType::BinaryObjectString).I32(1).Str("b"),
       "object id 1 defined twice"},
      {"unknown library", header().Rec(RecordType::ClassWithMembers).I32(1).Str("X").I32(0).I32(7),
       "library id 7"},
      {"unknown metadata", header().Rec(RecordType::ClassWithId).I32(1).I32(5), "metadata id 5"},
      {"bad primitive", header().Rec(RecordType::ArraySinglePrimitive).I32(1).I32(1).U8(4), "invalid primitive type 4"},
      {"long length prefix", header().Rec(RecordType::BinaryObjectString).I32(1).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x80),
       "longer than 5 bytes"},
      {"missing root", header().Rec(RecordType::BinaryObjectString).I32(2).Str("a").End(), "root object id 1"},
      {"header inside", header().Rec(RecordType::ArraySingleObject).I32(1).I32(1).Rec(RecordType::SerializedStreamHeader),
       "SerializedStreamHeader (type 0) as a member value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Reader::Read(c.bytes.data);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      // The message may say more than the fragment, and EXPECT lets the remaining cases run after
      // a mismatch.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(NrbfReader, DeepNestingStopsWithAnError) {
  Bytes b;
  b.Header(1);
  // Each array has one slot that holds the next array, and the null fills the innermost. The
  // stream is otherwise well formed, so depth is the only ground for refusing it. Ten levels of
  // the same shape must still pass.
  for (int depth = 0; depth < 200; ++depth) b.Rec(RecordType::ArraySingleObject).I32(depth + 1).I32(1);
  b.Rec(RecordType::ObjectNull).End();
  EXPECT_THROW(Reader::Read(b.data), FormatError);
  Bytes ok;
  ok.Header(1);
  for (int depth = 0; depth < 10; ++depth) ok.Rec(RecordType::ArraySingleObject).I32(depth + 1).I32(1);
  ok.Rec(RecordType::ObjectNull).End();
  EXPECT_NO_THROW(Reader::Read(ok.data));
}

}  // namespace
