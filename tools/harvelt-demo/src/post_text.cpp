/*
 * Turns a demo post and its context into the text and header data of two storage forms. postText()
 * lays out quote, body, tag line, tear line and origin in a fixed order, and adds control lines to
 * the text for Storage::Msg only. jamMessageFor() carries the message, reply and program ids in
 * fields of their own, which is why it asks for the text with Storage::Jam.
 */
#include "harvelt_demo/post_text.hpp"

#include <cstdio>

#include "harvelt_demo/message_text.hpp"

namespace harvelt_demo {

// The sum wraps at 32 bits, so the result is eight hex digits: counter 0 gives 31c4a000 and 1
// gives 31c53e37. The multiplier is odd, so no two counters share a serial.
std::string msgIdSerial(uint32_t counter) {
  char buf[16];
  // A fixed scramble so that serials look like the time-based ones of real readers.
  std::snprintf(buf, sizeof buf, "%08x", 0x31c4a000u + counter * 0x9e37u);
  return buf;
}

std::string postText(const DemoPost& post, const PostContext& ctx, Storage storage) {
  MessageText t;
  if (storage == Storage::Msg) {
    if (!ctx.echomail) {
      // INTL names both nodes without points; the point goes into FMPT.
      FidoAddress to = ctx.uplink, from = ctx.author;
      to.point = from.point = 0;
      t.kludge("INTL " + formatAddress(to) + " " + formatAddress(from));
      // An author at 2:480/23.7 appears as 2:480/23 in INTL and adds "FMPT 7"; point 0 adds no
      // line.
      if (ctx.author.point != 0) t.kludge("FMPT " + std::to_string(ctx.author.point));
    }
    t.kludge("MSGID: " + ctx.msgId);
    if (!ctx.replyId.empty()) t.kludge("REPLY: " + ctx.replyId);
    t.kludge("PID: " + std::string(kPid));
  }
  if (!post.quoteInitials.empty()) {
    t.line(" * Replying to a message of " + std::string(post.to) + ":").blank();
    t.quoted(post.quoteInitials, post.quote).blank();
  }
  t.lines(post.body);
  if (!post.tagLine.empty()) t.blank().line(post.tagLine);
  t.tear(kTearProgram);
  if (ctx.echomail) {
    t.origin(ctx.origin, formatAddress(ctx.author));
    // The origin line goes into both forms, the SEEN-BY and PATH lines only into the Msg text.
    if (storage == Storage::Msg) {
      t.line("SEEN-BY: " + std::to_string(ctx.uplink.net) + "/" + std::to_string(ctx.uplink.node) +
             " 100 200 " + std::to_string(ctx.author.node));
      t.kludge("PATH: " + std::to_string(ctx.uplink.net) + "/" + std::to_string(ctx.uplink.node));
    }
  }
  return t.text();
}

StoredMessageHeader storedHeaderFor(const DemoPost& post, const PostContext& ctx) {
  StoredMessageHeader h;
  h.from = post.from;
  h.to = post.to;
  h.subject = post.subject;
  h.written = post.written;
  h.orig = ctx.author;
  return h;
}

JamMessage jamMessageFor(const DemoPost& post, const PostContext& ctx) {
  JamMessage m;
  m.from = post.from;
  m.to = post.to;
  m.subject = post.subject;
  m.origAddress = formatAddress(ctx.author);
  m.msgId = ctx.msgId;
  m.replyId = ctx.replyId;
  m.pid = kPid;
  m.dateWritten = unixSeconds(post.written);
  m.text = postText(post, ctx, Storage::Jam);
  return m;
}

}  // namespace harvelt_demo
