/*
 * Writes the demo tree: a host directory with the area list and five message areas, and a prog
 * directory with the configuration and the exclusion list. For each post, contextFor works out the
 * addresses and ids, the shared builders make header and text, and the result becomes a numbered
 * *.MSG file or a JamWriter entry. One serial counter runs by reference through all areas, so the
 * order of calls in writeDemo fixes every MSGID.
 */
#include "harvelt_demo/demo_set.hpp"

#include <string>

#include "harvelt_demo/fido_msg.hpp"
#include "harvelt_demo/jam_base.hpp"
#include "harvelt_demo/out_file.hpp"
#include "harvelt_demo/post_text.hpp"

namespace harvelt_demo {

namespace fs = std::filesystem;

namespace {

// mail/local is not listed; only the SCAN line below names it.
constexpr std::string_view kAreaList =
    "% Quorvel area list: path, area name, storage type, flags\r\n"
    "mail/netmail NETMAIL MSG NOSCAN\r\n"
    "mail/chat FIDO_CHAT MSG\r\n"
    "mail/forsale FOR_SALE MSG\r\n"
    "jam/tech TECH_TALK JAM\r\n";

constexpr std::string_view kConfig =
    "; HARVELT.CFG - settings of the tag line harvester.\r\n"
    "; A line that starts with no keyword is a comment.\r\n"
    ";\r\n"
    "; Areas of QV.BBS that are never searched (exact name, as QV.BBS gives it):\r\n"
    "NOSCAN FOR_SALE\r\n"
    ";\r\n"
    "; Extra areas, searched before those of QV.BBS: path, name, MSG or JAM.\r\n"
    "SCAN mail/local SYSOP_NOTES MSG\r\n";

// The first entry is one of Ingrid's tag lines without its mark.
constexpr std::string_view kExclusions =
    "I used up all my sick days, so I called in dead.\r\n"
    "@Windows\r\n";

// Each author gets a point number of the area's node, the same in every area.
FidoAddress authorAddress(const DemoArea& area, std::string_view name) {
  FidoAddress a = area.address;
  uint32_t h = 0;
  // Unsigned bytes and wrapping arithmetic give the same hash everywhere.
  for (unsigned char c : name) h = h * 31 + c;
  // Gives 1 to 9, never 0, which formatAddress would leave out. "Ab" hashes to 65 * 31 + 98 =
  // 2113, and 2113 % 9 = 7 gives point 8. Two names may share a point.
  a.point = static_cast<uint16_t>(1 + h % 9);
  return a;
}

PostContext contextFor(const DemoArea& area, const DemoPost& post, uint32_t serial,
                       bool echomail) {
  PostContext ctx;
  ctx.author = authorAddress(area, post.from);
  ctx.msgId = formatAddress(ctx.author) + " " + msgIdSerial(serial);
  // Ben's netmail reply has serial 2, so its reply id is Marta's address with serial 1.
  if (!post.quoteInitials.empty())
    ctx.replyId = formatAddress(authorAddress(area, post.to)) + " " + msgIdSerial(serial - 1);
  ctx.origin = area.origin;
  ctx.echomail = echomail;
  ctx.uplink = area.address;
  return ctx;
}

void writeMsgArea(const fs::path& host, const DemoArea& area, bool echomail, uint32_t& serial) {
  fs::path dir = host / area.path;
  fs::create_directories(dir);
  int number = 1;
  for (const DemoPost& post : area.posts) {
    PostContext ctx = contextFor(area, post, ++serial, echomail);
    StoredMessageHeader h = storedHeaderFor(post, ctx);
    // Netmail goes to the addressee's own point, echomail to the node.
    h.dest = echomail ? area.address : authorAddress(area, post.to);
    h.attributes = echomail ? 0x0104 : 0x0101;  // local + received, or local + private
    writeWholeFile(dir / (std::to_string(number++) + ".MSG"),
                   storedMessage(h, postText(post, ctx, Storage::Msg)));
  }
}

void writeJamArea(const fs::path& host, const DemoArea& area, uint32_t& serial) {
  fs::path base = host / area.path;
  fs::create_directories(base.parent_path());
  // front() needs at least one post.
  JamWriter jam(base, unixSeconds(area.posts.front().written));
  for (const DemoPost& post : area.posts) {
    PostContext ctx = contextFor(area, post, ++serial, true);
    JamMessage m = jamMessageFor(post, ctx);
    m.path = std::to_string(area.address.net) + "/" + std::to_string(area.address.node);
    // Built from m.path, so that must be set first: "240/1234 100 200".
    m.seenBy = m.path + " 100 200";
    m.attributes = jam_attr::kLocal | jam_attr::kTypeEcho | jam_attr::kSent;
    if (post.deleted) m.attributes |= jam_attr::kDeleted;
    jam.add(m);
  }
  // Without this the base header would keep an active count of 0.
  jam.finish();
}

}  // namespace

void writeDemo(const fs::path& dir) {
  fs::path host = dir / "host";
  fs::path prog = dir / "prog";
  fs::create_directories(host);
  fs::create_directories(prog);
  writeWholeFile(host / "QV.BBS", kAreaList);
  writeWholeFile(prog / "HARVELT.CFG", kConfig);
  writeWholeFile(prog / "EXCLUDE.TXT", kExclusions);
  uint32_t serial = 0;
  writeMsgArea(host, netmailArea(), false, serial);
  writeMsgArea(host, chatArea(), true, serial);
  writeMsgArea(host, forSaleArea(), true, serial);
  writeMsgArea(host, localArea(), true, serial);
  writeJamArea(host, techArea(), serial);
}

}  // namespace harvelt_demo
