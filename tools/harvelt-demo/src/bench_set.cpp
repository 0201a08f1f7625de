/*
 * Writes the benchmark tree: a host directory with one *.MSG area and one JAM base full of random
 * posts, and a prog directory with the configuration. Each post is drawn by randomPost, gets its
 * ids from benchContext, and then goes through the shared header and text builders to disk. Both
 * area writers draw from one generator in turn, so the order of draws decides the bytes, and
 * another *.MSG count also changes the JAM posts.
 */
#include "harvelt_demo/bench_set.hpp"

#include <string>

#include "harvelt_demo/demo_posts.hpp"
#include "harvelt_demo/fido_msg.hpp"
#include "harvelt_demo/jam_base.hpp"
#include "harvelt_demo/out_file.hpp"
#include "harvelt_demo/post_text.hpp"
#include "harvelt_demo/random_text.hpp"

namespace harvelt_demo {

namespace fs = std::filesystem;

namespace {

// Fixed, so that runs with the same sizes give the same posts.
constexpr uint64_t kSeed = 0x5441474C494E4553ull;
constexpr FidoAddress kUplink{2, 480, 23, 0};
constexpr std::string_view kOrigin = "Benchmark Bay BBS";

// The paths must match the directories that writeBench passes to the two area writers.
constexpr std::string_view kAreaList =
    "% Benchmark host: one *.MSG area, one JAM base\r\n"
    "mail/bench BENCH_MSG MSG\r\n"
    "jam/bench BENCH_JAM JAM\r\n";

constexpr std::string_view kConfig = "; HARVELT.CFG for the benchmark: all defaults\r\n";

// A post with its own storage; `view()` lends it to the text builder.
struct GeneratedPost {
  std::string from, to, subject, quoteInitials, quote, body, tag;
  CivilTime written;

  // The views point into this object, so it must outlive the result. The last value, false, means
  // not deleted; writeJamArea draws that flag itself.
  DemoPost view() const {
    return DemoPost{from, to, subject, written, quoteInitials, quote, body, tag, false};
  }
};

GeneratedPost randomPost(Rng& rng, uint32_t index) {
  GeneratedPost p;
  p.from = personName(rng);
  p.to = rng.chance(40) ? "All" : personName(rng);
  p.subject = sentence(rng).substr(0, 40);
  // Braces evaluate from left to right, which keeps the order of the draws fixed. Index 1 gives
  // 1996, 2 gives 1997 and 3 gives 1995; days stop at 28 to suit every month.
  p.written = CivilTime{1995 + static_cast<int>(index % 3), 1 + static_cast<int>(rng.below(12)),
                        1 + static_cast<int>(rng.below(28)), static_cast<int>(rng.below(24)),
                        static_cast<int>(rng.below(60)), static_cast<int>(rng.below(60))};
  // Filled initials also mark the post as a reply for benchContext. About 42 posts in 100 get
  // them: 60 are personal, and 70% of those quote.
  if (p.to != "All" && rng.chance(70)) {
    p.quoteInitials = initials(p.to);
    p.quote = paragraph(rng, 120 + rng.below(200));
  }
  p.body = paragraph(rng, 800 + rng.below(500));
  if (rng.chance(85)) p.tag = tagLine(rng);
  return p;
}

PostContext benchContext(Rng& rng, uint32_t serial, bool isReply) {
  PostContext ctx;
  ctx.author = FidoAddress{2, kUplink.net, kUplink.node, static_cast<uint16_t>(1 + rng.below(30))};
  ctx.msgId = formatAddress(ctx.author) + " " + msgIdSerial(serial);
  // Serials start at 1, so the subtraction cannot wrap.
  if (isReply) ctx.replyId = formatAddress(kUplink) + " " + msgIdSerial(serial - 1);
  ctx.origin = kOrigin;
  ctx.uplink = kUplink;
  return ctx;
}

void writeMsgArea(const fs::path& dir, uint32_t count, Rng& rng) {
  fs::create_directories(dir);
  for (uint32_t i = 1; i <= count; ++i) {
    GeneratedPost p = randomPost(rng, i);
    PostContext ctx = benchContext(rng, i, !p.quoteInitials.empty());
    StoredMessageHeader h = storedHeaderFor(p.view(), ctx);
    h.dest = kUplink;
    h.attributes = 0x0004;  // received
    writeWholeFile(dir / (std::to_string(i) + ".MSG"),
                   storedMessage(h, postText(p.view(), ctx, Storage::Msg)));
  }
}

void writeJamArea(const fs::path& base, uint32_t count, Rng& rng) {
  fs::create_directories(base.parent_path());
  // A fixed creation date, not the clock, keeps the base reproducible.
  JamWriter jam(base, unixSeconds(CivilTime{1995, 1, 1, 0, 0, 0}));
  for (uint32_t i = 1; i <= count; ++i) {
    GeneratedPost p = randomPost(rng, i);
    PostContext ctx = benchContext(rng, i, !p.quoteInitials.empty());
    JamMessage m = jamMessageFor(p.view(), ctx);
    m.seenBy = "480/23 100 200";
    m.path = "480/23";
    m.attributes = jam_attr::kTypeEcho;
    // About one message in 100 is flagged deleted; it is still written, but not counted as active.
    if (rng.chance(1)) m.attributes |= jam_attr::kDeleted;
    jam.add(m);
  }
  jam.finish();
}

}  // namespace

void writeBench(const fs::path& dir, const BenchSize& size) {
  fs::path host = dir / "host";
  fs::path prog = dir / "prog";
  fs::create_directories(host);
  fs::create_directories(prog);
  writeWholeFile(host / "QV.BBS", kAreaList);
  writeWholeFile(prog / "HARVELT.CFG", kConfig);
  Rng rng(kSeed);
  writeMsgArea(host / "mail" / "bench", size.msgs, rng);
  writeJamArea(host / "jam" / "bench", size.jam, rng);
}

}  // namespace harvelt_demo
