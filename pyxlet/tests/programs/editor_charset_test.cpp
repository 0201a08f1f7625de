/*
 * Checks the conversion of reply text between CP437 and the editor's UTF-8, first on strings in
 * memory and then on files. The string tests fix which bytes pass unchanged, which characters turn
 * into the caller's substitute and which malformed sequences survive as they are. The file tests
 * run the same conversions on a message in a scratch directory and compare bytes, directory
 * entries and returned errno values. The last one counts the file operations of a successful run,
 * then repeats the conversion with each of them failing in turn.
 */
#include "pyxlet/programs/editor_charset.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "file_fault_support.hpp"

namespace pyxlet {
namespace {

using platform::test::FaultyOps;
using platform::test::readFile;
using platform::test::ScratchDir;
using platform::test::writeFile;

// The counter is an int because a char could not reach 256. The result holds a zero byte at index
// 0, so it has to stay a std::string with its length and never pass through a C string.
std::string allBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Each row is checked in both directions, so only pairs that map back to themselves belong here;
// one-way cases go in FromUtf8Table. The control row gives its length of 6 because a string built
// from the bare literal would end at the leading zero byte and be empty.
TEST(EditorCharset, ToUtf8Table) {
  struct Row {
    const char* name;
    std::string cp437;
    std::string utf8;
  } rows[] = {
      {"e acute", "Caf\x82", "Caf\xC3\xA9"},
      {"light shade", "\xB0\xB0", "\xE2\x96\x91\xE2\x96\x91"},
      {"double box corner and line", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {"sharp s, pound, no-break space", "\xE1\x9C\xFF", "\xC3\x9F\xC2\xA3\xC2\xA0"},
      {"kludge line stays", "\x01MSGID: 2:240/1 abc\r\n", "\x01MSGID: 2:240/1 abc\r\n"},
      {"controls and DEL stay", std::string("\x00\x07\x09\x1A\x1B\x7F", 6),
       std::string("\x00\x07\x09\x1A\x1B\x7F", 6)},
      {"every line end stays", "a\r\nb\nc\rd\x82\r\n", "a\r\nb\nc\rd\xC3\xA9\r\n"},
      {"empty", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(cp437ToEditorUtf8(r.cp437), r.utf8);
    EXPECT_EQ(editorUtf8ToCp437(r.utf8, '?'), r.cp437);
  }
}

TEST(EditorCharset, EveryByteRoundTrips) {
  const std::string bytes = allBytes();
  // The bound below is 256 + 128 = 384, which is also the size if all 128 high glyphs took 2 bytes
  // (128 + 2 * 128). Being strictly greater therefore needs at least one 3-byte glyph.
  const std::string utf8 = cp437ToEditorUtf8(bytes);
  // 128 bytes stay single; the 128 glyphs above take 2 or 3 bytes each.
  EXPECT_GT(utf8.size(), bytes.size() + 128);
  EXPECT_EQ(utf8.substr(0, 128), bytes.substr(0, 128));
  EXPECT_EQ(editorUtf8ToCp437(utf8, '?'), bytes);
  // Alone, each high byte has to convert without help from its neighbours.
  for (int b = 128; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(editorUtf8ToCp437(cp437ToEditorUtf8(one), '?'), one);
  }
}

// One-way cases. A well-formed character without a CP437 byte becomes one substitute, however many
// bytes it had, while malformed bytes are copied unchanged. Greek beta comes out as E1, but E1
// goes to the editor as sharp s, so that row could not round-trip. Literals such as "\xFF" "b" are
// split because a hex escape would otherwise take the following letter as another digit.
TEST(EditorCharset, FromUtf8Table) {
  struct Row {
    const char* name;
    std::string utf8;
    char unknown;
    std::string cp437;
  } rows[] = {
      {"euro sign lacks a CP437 byte", "5\xE2\x82\xAC", '*', "5*"},
      {"emoji, question mark when HIGHBIT= is empty", "\xF0\x9F\x98\x80!", '?', "?!"},
      {"typed smiley is no kludge marker", "\xE2\x98\xBA hi", '#', "# hi"},
      {"typed note is no line end", "a\xE2\x99\xAA" "b", '?', "a?b"},
      {"house sign is no DEL", "\xE2\x8C\x82", '?', "?"},
      {"alias: Greek beta for sharp s", "\xCE\xB2", '?', "\xE1"},
      {"stray byte kept", "a\xFF" "b", '?', "a\xFF" "b"},
      {"lone lead at the end kept", "x\xC3", '?', "x\xC3"},
      {"cut sequence kept", "\xE2\x96" "a", '?', "\xE2\x96" "a"},
      {"overlong form kept", "\xC0\xAF", '?', "\xC0\xAF"},
      {"surrogate kept", "\xED\xA0\x80", '?', "\xED\xA0\x80"},
      {"lone continuation kept", "\x80\xBF", '?', "\x80\xBF"},
      {"mark at the start dropped", "\xEF\xBB\xBFHi \xC3\xA9", '?', "Hi \x82"},
      {"mark elsewhere is unknown", "Hi\xEF\xBB\xBF", '?', "Hi?"},
      {"only a mark", "\xEF\xBB\xBF", '?', ""},
      {"start of a mark only", "\xEF\xBB", '?', "\xEF\xBB"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(editorUtf8ToCp437(r.utf8, r.unknown), r.cp437);
  }
}

TEST(EditorCharset, PiecesOfAnySizeDecodeAlike) {
  const std::string text = "\xEF\xBB\xBF\x01KLUDGE\r\n\xC3\xA9\xE2\x96\x91\xF0\x9F\x98\x80\xFF\xE2\x96" "a\xC3";
  const std::string whole = editorUtf8ToCp437(text, '?');
  EXPECT_EQ(whole, "\x01KLUDGE\r\n\x82\xB0?\xFF\xE2\x96" "a\xC3");
  // Every size cuts the light shade, which starts at offset 14: sizes 2 and 4 break at 16, size 3
  // at 15. The decoder must therefore carry an unfinished sequence from one feed to the next.
  for (size_t size = 1; size <= 4; ++size) {
    SCOPED_TRACE(size);
    EditorUtf8Decoder decoder('?');
    std::string out;
    for (size_t i = 0; i < text.size(); i += size) decoder.feed(text.substr(i, size), out);
    // The text ends in a lone lead byte that a further piece could still complete. Only finish
    // tells the decoder that nothing follows, so the byte has to come out as it is.
    decoder.finish(out);
    EXPECT_EQ(out, whole);
  }
}

TEST(EditorCharset, UnknownCharacterIsTheFirstOfHighBit) {
  EXPECT_EQ(unknownCharacter(""), '?');
  EXPECT_EQ(unknownCharacter("*"), '*');
  EXPECT_EQ(unknownCharacter("#+"), '#');
}

TEST(EditorCharsetFile, RoundTripThroughTheFile) {
  ScratchDir dir;
  // Long enough for several read blocks, with a glyph across each boundary.
  std::string reply = "\x01MSGID: 2:240/1 1\r\nCaf\x82 \xB0\xB1\xB2\r\n";
  while (reply.size() < 200000) reply += allBytes() + "\r\n\xC9\xCD\xBB\n";
  writeFile(dir.file("QV.MSG"), reply);
  // The lower-case name must find QV.MSG, and the result must keep the name on disk; the entry
  // list at the end would show a second file.
  ASSERT_EQ(convertForEditor(EditorCharset::Utf8, "qv.msg"), 0);
  const std::string utf8 = readFile(dir.file("QV.MSG"));
  EXPECT_EQ(utf8, cp437ToEditorUtf8(reply));
  // 28 bytes is the end of a whole glyph: 19 for the first line, 3 for "Caf", 2 for the e acute, 1
  // for the space and 3 for the light shade.
  EXPECT_EQ(utf8.substr(0, 28), "\x01MSGID: 2:240/1 1\r\nCaf\xC3\xA9 \xE2\x96\x91");
  ASSERT_EQ(convertFromEditor(EditorCharset::Utf8, "QV.MSG", '?'), 0);
  EXPECT_EQ(readFile(dir.file("QV.MSG")), reply);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"QV.MSG"});
}

TEST(EditorCharsetFile, TypedTextComesBackInCp437) {
  ScratchDir dir;
  writeFile(dir.file("QV.MSG"), "Hello \xC3\xA9t\xC3\xA9 \xE2\x82\xAC" "5\n\xE2\x95\x91\n");
  ASSERT_EQ(convertFromEditor(EditorCharset::Utf8, "QV.MSG", unknownCharacter("")), 0);
  EXPECT_EQ(readFile(dir.file("QV.MSG")), "Hello \x82t\x82 ?5\n\xBA\n");
}

TEST(EditorCharsetFile, PlainAsciiAndCp437SettingLeaveTheFileAlone) {
  ScratchDir dir;
  writeFile(dir.file("QV.MSG"), "plain\r\n\x01kludge\r\n");
  writeFile(dir.file("HIGH.MSG"), "Caf\x82\r\n");
  // Equal contents would not reveal a rewrite through a new file and a rename, but the inode
  // number would change.
  struct stat before {}, after {};
  ASSERT_EQ(::stat(dir.file("QV.MSG").c_str(), &before), 0);
  EXPECT_EQ(convertForEditor(EditorCharset::Utf8, "QV.MSG"), 0);
  EXPECT_EQ(convertFromEditor(EditorCharset::Utf8, "QV.MSG", '?'), 0);
  ASSERT_EQ(::stat(dir.file("QV.MSG").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // never replaced
  EXPECT_EQ(convertForEditor(EditorCharset::Cp437, "HIGH.MSG"), 0);
  EXPECT_EQ(readFile(dir.file("HIGH.MSG")), "Caf\x82\r\n");
  // Success for a file that does not exist shows that the CP437 setting returns without needing
  // the file; under Utf8 the same call gives ENOENT.
  EXPECT_EQ(convertFromEditor(EditorCharset::Cp437, "MISSING.MSG", '?'), 0);
}

TEST(EditorCharsetFile, MissingFileIsReported) {
  ScratchDir dir;
  EXPECT_EQ(convertForEditor(EditorCharset::Utf8, "QV.MSG"), ENOENT);
  EXPECT_EQ(convertFromEditor(EditorCharset::Utf8, "QV.MSG", '?'), ENOENT);
  EXPECT_TRUE(dir.entries().empty());
}

TEST(EditorCharsetFile, FailureAtEveryCallLeavesTheFileIntact) {
  ScratchDir dir;
  // The literal is split because C is a hex digit and would be read as part of the escape.
  std::string reply = "\x01" "CHRS: IBMPC 2\r\n";
  while (reply.size() < 150000) reply += "> Caf\x82 \xB0\xB1\xB2 \xC9\xCD\xBB\r\n";
  const std::string utf8 = cp437ToEditorUtf8(reply);
  struct Direction {
    const char* name;
    std::string before;
    bool toEditor;
  } directions[] = {{"to the editor", reply, true}, {"back from the editor", utf8, false}};
  for (const Direction& d : directions) {
    SCOPED_TRACE(d.name);
    auto run = [&](const FaultyOps& faults) {
      return d.toEditor ? convertForEditor(EditorCharset::Utf8, "QV.MSG", faults.ops())
                        : convertFromEditor(EditorCharset::Utf8, "QV.MSG", '?', faults.ops());
    };
    writeFile(dir.file("QV.MSG"), d.before);
    // Without arguments no fault is injected, and the run only counts its calls. That count is the
    // upper limit of the loop below, so the sweep adapts if the conversion makes more calls.
    FaultyOps clean;
    ASSERT_EQ(run(clean), 0);
    EXPECT_EQ(readFile(dir.file("QV.MSG")), d.toEditor ? utf8 : reply);
    // Several block writes, an fsync, a close and the rename.
    ASSERT_GE(clean.calls(), 6);
    for (int failAt = 1; failAt <= clean.calls(); ++failAt) {
      SCOPED_TRACE(failAt);
      // Restored for every round, so that one failure cannot hide behind the outcome of the round
      // before.
      writeFile(dir.file("QV.MSG"), d.before);
      EXPECT_EQ(run(FaultyOps(failAt, EIO)), EIO);
      EXPECT_EQ(readFile(dir.file("QV.MSG")), d.before);
      // No temporary file may stay behind, whichever call failed.
      EXPECT_EQ(dir.entries(), std::vector<std::string>{"QV.MSG"});
    }
  }
}

}  // namespace
}  // namespace pyxlet
